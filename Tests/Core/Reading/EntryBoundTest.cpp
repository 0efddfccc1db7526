#include "IQuillProjectWriter.h"
#include "NimbZipFile.h"
#include "QuillDescription.h"
#include "ReaderFixture.h"
#include "TestLimits.h"

#include <QJsonArray>

using testing::AllOf;
using testing::HasSubstr;

namespace {

/// The package limit, and with it every bound on entries, lowered for the test's life, so that a package at a bound
/// is quick to make and to read. A plain project's bound is then (460 - headroom) / 3 = 120: low enough to reach with
/// real units, and high enough that a compare of two sides of units could not write one more entry for each unit
/// that it adds than it does.
class LoweredEntryLimit : public PackageLimits
{
public:
    static constexpr int kLimit = 460;
    static constexpr int kPlainBound = (kLimit - QuillFileExtUtils::kEntryHeadroom) / 3;
    static_assert(kPlainBound == 120);

    LoweredEntryLimit() : PackageLimits([](NimbZipFile::Limits& limits) { limits.entries = kLimit; }) {}
};

/// Entries that a package of these units holds besides their model files: the overview, the bid's model, its
/// configuration model and ini file, the function data and the index model.
constexpr int kProjectEntries = 6;

/// `file` with empty model files added until it holds `entries` entries. They lie among the model files, which an
/// audit holds twice: in its own folder and in the editor's copy.
QString paddedTo(const QString& file, int entries)
{
    const QString folder = unpacked(file);
    const QString empty = makeWorkingFolder() + "empty";
    writeFile(empty, {});
    NimbZipFile package;
    package.addFolder(folder);
    for (int index = package.count(); index < entries; ++index)
        package.addFile(QStringLiteral("VelaFiles/Pad/%1.VELA").arg(index), empty);
    const QString padded = makeWorkingFolder() + extractFileName(file);
    package.saveToFile(padded);
    return padded;
}

/// A project of `count` one-item units of `amount` each, whose names begin with `side`, so that no unit of one side
/// pairs with a unit of the other.
QString projectOfUnitsNamed(const QString& side, int count, double amount, const QString& fileName)
{
    QJsonObject description = projectOf(QVector<QJsonObject>(count, oneItemUnit(amount)).toList());
    QJsonObject bid = description["bid"].toObject();
    QJsonObject business = bid[dbnBusinessDB].toObject();
    QJsonArray nodes = business[ptnBidNode].toArray();
    for (auto node : nodes) {
        QJsonObject row = node.toObject();
        if (row["NodeType"].toInt() == static_cast<int>(NodeType::Unit))
            row["NodeName"] = side + row["NodeName"].toString();
        node = row;
    }
    business[ptnBidNode] = nodes;
    bid[dbnBusinessDB] = business;
    description["bid"] = bid;
    return packed(description, fileName);
}

class EntryBound : public ReaderFixture
{
protected:
    void read(const QString& file, QuillReadFlags flags = kUpgradeAndShow)
    {
        renewReader();
        bool upgraded = false;
        reader().read(file, outPointer(provider), error, upgraded, flags);
    }

    void compare(const QString& submitted, const QString& approved)
    {
        renewReader();
        bool upgraded = false;
        bool accepted = true;
        reader().readContrast(submitted, approved, outPointer(provider), error, upgraded, nullptr, accepted,
                              {.upgrade = true});
        ASSERT_TRUE(accepted);
    }

    /// Writes what was read as the program does, and reads it back as `show` does.
    void writeAndReadBack()
    {
        const QString audit = makeWorkingFolder() + "audit.tarn6";
        const std::unique_ptr<IQuillBidProjectWriter> writer(facade.createBidProjectWriter());
        writer->writeBidProject(audit, provider.get(), {}, {}, reader().getNewFuncDataModel(), {}, {});
        read(audit, {});
    }

    /// That `action` refuses `file` as it is read, in one line that names it, and leaves nothing to write.
    void expectRefused(const std::function<void()>& action, const QString& file, const char* cause)
    {
        const std::string failure = failureOf(action);
        EXPECT_THAT(failure, AllOf(HasSubstr(file.toStdString()), HasSubstr(cause)));
        EXPECT_EQ(std::ranges::count(failure, '\n'), 0) << failure;
        EXPECT_FALSE(provider);
    }

    double rootAmount(const QString& field)
    {
        return businessTable(reader().getBidModel(), ptnBidNode).findByID(0).asFloat(field);
    }

    const LoweredEntryLimit lowered;
    std::unique_ptr<IQuillBidDataProvider> provider;
};

TEST_F(EntryBound, APackageWhoseOutputCouldNotBeWrittenIsRefusedAsItIsReadNamingIt)
{
    constexpr int kPlainBound = LoweredEntryLimit::kPlainBound;
    const QString approved = packed(sample("approved"), "approved.quill6");
    const QString submitted = packed(sample("submitted"), "submitted.quill6");
    const QString plain = paddedTo(submitted, kPlainBound + 1);
    expectRefused([&] { read(plain); }, plain, "too many entries: 121, where this kind of project may hold 120");
    expectRefused([&] { compare(plain, approved); }, plain, "too many entries");
    expectRefused([&] { compare(approved, plain); }, plain, "too many entries");
    expectRefused([&] { QuillDescription::dump(plain); }, plain, "too many entries");
    const QString old = paddedTo(packed(sample("generation4"), "generation4.tarn4"), kPlainBound + 1);
    expectRefused([&] { read(old); }, old, "too many entries");

    // At the bound the audit is written and reads back.
    read(paddedTo(submitted, kPlainBound));
    writeAndReadBack();
    EXPECT_DOUBLE_EQ(rootAmount(pfn_SS_Amount), 3'481'260.37);
}

TEST_F(EntryBound, TwoSidesAtTheBoundWithNoUnitInCommonAreComparedIntoAnAuditThatCanBeWritten)
{
    // Each side all units: the approved side's kept, the submitted side's each added to them and copied into the
    // editor folder.
    constexpr int kUnits = LoweredEntryLimit::kPlainBound - kProjectEntries;
    const QString submitted = projectOfUnitsNamed("送审", kUnits, 10, "submitted.quill6");
    const QString approved = projectOfUnitsNamed("审定", kUnits, 1, "approved.quill6");
    ASSERT_EQ(filesBelow(unpacked(submitted)).size(), LoweredEntryLimit::kPlainBound);
    ASSERT_EQ(filesBelow(unpacked(approved)).size(), LoweredEntryLimit::kPlainBound);

    compare(submitted, approved);
    writeAndReadBack();
    EXPECT_EQ(rootAmount(pfn_SS_Amount), 10 * kUnits);
    EXPECT_EQ(rootAmount(pfnAmount), kUnits);
    EXPECT_EQ(
        businessTable(reader().getBidModel(), ptnBidNode).findAll(pfnNodeType, static_cast<int>(NodeType::Unit)).size(),
        2 * kUnits);
}

} // namespace
