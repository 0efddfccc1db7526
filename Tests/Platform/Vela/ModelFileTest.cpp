/*
 * Saves a small model to bytes or to a file, loads it again and compares, first with sound content
 * and then with content that was cut or altered. Damage may end in an error or in the same model,
 * but not in a different one passed off as sound. A load into a given model keeps the rows it
 * could read. The last tests compare a scan for a database name, which takes only the bytes, with
 * what a loaded model finds. Some of them take off the file's outer frame and put it back, so that
 * a change reaches the reader of the content.
 */
#include "ModelFrames.h"
#include "NimbFileUtils.h"
#include "SmallModel.h"

using testing::HasSubstr;

namespace {

struct VelaFiles : testing::Test, SmallModel
{
    // Values that are easily lost on the way: ids out of order, an id of 0, the smallest int, a
    // sum that is not exactly 0.3, and an empty text beside texts left null. Row 0 belongs to row
    // 9, and the audit row refers to row 0.
    VelaFiles()
    {
        add(items, {{"ItemID", 9}, {"Code", code}, {"Type", INT_MIN}, {"Rate", 0.1 + 0.2}, {"Done", false}});
        const VelaRecord item = add(items, {{"ItemID", 0}, {"PID", 9}, {"Code", ""}});
        item.setExpression("Quantity", "Total * 2");
        add(item.asTable("Notes"), {{"Rate", 4}});
        add(audit, {{"ItemID", 0}, {"Code", code}});
        model.setVariable("Total", "1.25");
    }

    // A leading byte order mark, a character outside the basic plane and a zero in the middle, at
    // which a C string would end.
    const QString code = QString(QChar::ByteOrderMark) + "平整场地😀" + QChar(0) + "x";
    const QString path = makeWorkingFolder() + "单位.VELA";
};

TEST_F(VelaFiles, KeepSchemasValuesNullsAndOrder)
{
    const VelaFieldSchema type = items.schema().findFieldSchema("Type");
    type.setCaptions({{1, "清单"}});
    type.setReadOnly(true);
    VelaModelFile::save(model, path);
    const VelaModel loaded = VelaModelFile::load(path);

    // The table is found with the colon in its name too.
    const VelaTable table = loaded.findTable("Business", "FBFX:Item");
    EXPECT_EQ(idsOf(table.records()), (Ids{9, 0}));
    for (const VelaRecord& item : items.records()) {
        // Compares expressions, so that a formula is checked as its text and not as its result.
        for (const char* field : {"PID", "Code", "Type", "Done", "Rate", "Quantity", "Amount"})
            EXPECT_EQ(table.findByID(item.id()).expression(field), item.expression(field)) << field;
    }
    // The variable came along as well: 1.25 * 2 = 2.5.
    EXPECT_EQ(table.record(1).asFloat("Quantity"), 2.5);
    EXPECT_EQ(table.record(1).asTable("Notes").record(0).asFloat("Rate"), 4);
    EXPECT_EQ(table.schema().findFieldSchema("Type").captions().at(0).caption, "清单");
    EXPECT_TRUE(table.schema().findFieldSchema("Type").isReadOnly());
    // Loading leaves no command that could be undone.
    EXPECT_FALSE(loaded.fetchCommand());
    // Saving the loaded model gives the same bytes, so nothing was lost or put in another order.
    EXPECT_EQ(VelaModelFile::toBytes(loaded), readFile(path));

    // Deleting row 9 takes its child, row 0, and with it the audit row in the other database, so
    // references between databases work after a load.
    table.record(0).Delete();
    EXPECT_EQ(loaded.findTable("Auditing", "FBFXItem").recordCount(), 0);
}

TEST_F(VelaFiles, AnyCutOrFlippedBitGivesAnErrorOrTheSameContent)
{
    // Each shorter length is tried, from nothing to one byte less than the whole. The outcome of a
    // cut is not compared.
    const QByteArray sound = VelaModelFile::toBytes(model);
    for (int size = 0; size < sound.size(); ++size)
        refusalOf([&] { VelaModelFile::fromBytes(sound.left(size)); });
    for (int bit = 0; bit < sound.size() * 8; ++bit) {
        QByteArray damaged = sound;
        // The remainder is taken first, then the shift, then the exclusive or: bit 10 flips the
        // value 4 in byte 1.
        damaged[bit / 8] = static_cast<char>(sound[bit / 8] ^ 1 << bit % 8);
        VelaModel loaded;
        try {
            loaded = VelaModelFile::fromBytes(damaged);
        } catch (const VelaException&) {
            continue;
        }
        EXPECT_EQ(VelaModelFile::toBytes(loaded), sound) << bit;
    }
}

TEST_F(VelaFiles, FailuresNameTheFile)
{
    EXPECT_THAT(refusalOf([&] { VelaModelFile::load(path); }), HasSubstr("单位.VELA"));
    // From here on `path` is a file, so the save further down cannot make a folder of that name.
    writeFile(path, "plain text");
    EXPECT_THAT(refusalOf([&] { VelaModelFile::load(path); }), HasSubstr("单位.VELA: it is no model file"));
    // A failure to write is the disk's, and says why.
    EXPECT_THAT(failureOf<NimbWriteFailure>([&] { VelaModelFile::save(model, path + "/below"); }),
                HasSubstr("单位.VELA/: cannot create the folder: File exists"));
}

TEST_F(VelaFiles, FailedLoadKeepsWhatWasRead)
{
    add(items, {{"Code", "last"}, {"Rate", 1.5}});
    const QByteArray content = unframed(VelaModelFile::toBytes(model));
    // Cuts just behind the text "last", whose length is the 4, so the third row has its Code but
    // not its Rate. The new frame fits the shortened content, and the damage shows only when the
    // rows are read.
    writeFile(path, framed(content.left(content.indexOf("last") + 4)));

    const VelaModel partial = VelaModel::create();
    EXPECT_THAT(refusalOf([&] { VelaModelFile::loadInto(partial, path); }), HasSubstr("damaged"));
    const VelaTable table = partial.findTable("Business", "FBFXItem");
    ASSERT_EQ(table.recordCount(), 3);
    EXPECT_FALSE(table.record(1).isInvalid("Rate"));
    // The PID was left null and is not in doubt, while the Rate was lost in the cut and is marked
    // invalid.
    EXPECT_FALSE(table.record(2).isInvalid("PID"));
    EXPECT_TRUE(table.record(2).isInvalid("Rate"));
}

TEST_F(VelaFiles, TellWhetherTheyHoldADatabaseAsAModelFindsIt)
{
    // Uses the word for a table, a field, a value and a variable, but its database is called
    // Business. A scan that merely looked for the text would be misled.
    const VelaModel plain = VelaModel::create();
    {
        const VelaModeScope schemaMode(plain, VelaMode::Schema);
        const VelaTable table = plain.addDatabase("Business", "Auditing").addTable("Auditing");
        table.schema().addField(VelaFieldKind::Key, "AuditingID");
        table.schema().addField(VelaFieldKind::Data, "Auditing", VelaDataType::Text);
    }
    add(plain.findTable("Business", "Auditing"), {{"Auditing", "Auditing"}});
    plain.setVariable("AUDITING", "1");

    // Each call alters the same row and returns a copy of the bytes, so the earlier results stay
    // as they were.
    const auto withCode = [&](const QString& code) {
        items.record(0).setAsString("Code", code);
        return VelaModelFile::toBytes(model);
    };
    // A text given before the database stands for its name by number.
    const QByteArray named = withCode("Auditing");
    const QByteArray otherCase = withCode("auditing");
    // A database whose rows are all gone still counts as held.
    audit.records().at(0).Delete();
    const QByteArray noRows = VelaModelFile::toBytes(model);
    // Far more than is unpacked at a time, of which a text may lie across two pieces.
    for (int i = 0; i < 20'000; ++i)
        add(items, {{"Code", QString::number(i).repeated(3)}});
    const QByteArray large = VelaModelFile::toBytes(model);

    // Names match whatever their case but only as a whole, so "Audit" and "Auditings" are not
    // found.
    const struct
    {
        QByteArray bytes;
        const char* name;
        bool holds;
    } cases[] = {
        {named, "Auditing", true},
        {named, "AUDITING", true},
        {otherCase, "Auditing", true},
        {noRows, "Auditing", true},
        {named, "Business", true},
        {named, "Audit", false},
        {named, "Auditings", false},
        {named, "业务", false},
        {VelaModelFile::toBytes(plain), "Auditing", false},
        {VelaModelFile::toBytes(plain), "business", true},
        {large, "Auditing", true},
    };
    for (const auto& [bytes, name, holds] : cases) {
        EXPECT_EQ(VelaModelFile::holdsDatabase(bytes, name), holds) << name;
        // The loaded model is asked the same question, so the expected answers are checked as well
        // as the scan.
        EXPECT_EQ(bool(VelaModelFile::fromBytes(bytes).find(name)), holds) << name;
    }

    VelaModelFile::save(model, path);
    EXPECT_TRUE(VelaModelFile::holdsDatabase(path, "Auditing"));
    writeFile(path, "plain text");
    EXPECT_THAT(refusalOf([&] { VelaModelFile::holdsDatabase(path, "Auditing"); }),
                HasSubstr("单位.VELA: it is no model file"));
}

/// Wherever a load of altered content gives a model, the scan finds what the model holds.
TEST_F(VelaFiles, AScanAgreesWithTheLoadOfAnyContentThatLoads)
{
    // Puts the database's name into a value of the first row, so that the altered bits also fall
    // on a text of the same spelling.
    items.record(0).setAsString("Code", "Auditing");
    const QByteArray sound = unframed(VelaModelFile::toBytes(model));
    int loaded = 0;
    for (int bit = 0; bit < sound.size() * 8; ++bit) {
        QByteArray altered = sound;
        altered[bit / 8] = static_cast<char>(sound[bit / 8] ^ 1 << bit % 8);
        // The frame is made anew around each altered content, so that it fits what it holds.
        const QByteArray frame = framed(altered);
        VelaModel model;
        try {
            model = VelaModelFile::fromBytes(frame);
        } catch (const VelaException&) {
            continue;
        }
        ++loaded;
        for (const char* name : {"Auditing", "Business"})
            EXPECT_EQ(VelaModelFile::holdsDatabase(frame, name), bool(model.find(name))) << bit << ' ' << name;
    }
    // Without a single load the comparison would not have run, and the test would pass without
    // having shown anything.
    EXPECT_GT(loaded, 0);
}

} // namespace
