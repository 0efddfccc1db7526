/*
 * Saves one unit of an open audit through saveToJob and opens the resulting file as an audit of
 * its own. The tests then compare totals, basis documents, price texts and the submitted side's
 * editor copy with the audit it came from. Helpers write the export, view the reopened project as
 * a job, and read folders into maps for comparison. The source must be fully set up before saving,
 * since the checks look both at what reached the file and at what stayed unchanged behind.
 */
#include "QuillProjectTemplates.h"
#include "ServiceFixture.h"
#include "TestBasis.h"

namespace {

class Export : public ServiceFixture
{
protected:
    // The empty default model exports the unit as it stands; a filled one supplies the rows to
    // save instead.
    static QString exported(IQuillJobProjectService& unit, bool keepPassword = true, const VelaModel& model = {})
    {
        QString file = makeWorkingFolder() + "unit.tarn6";
        unit.saveToJob(file, keepPassword, model);
        return file;
    }

    static IQuillJobProjectService& jobOf(const OpenAudit& alone)
    {
        // Casting to a reference throws std::bad_cast if the reopened project is not a job
        // project, so callers never hold a null.
        return dynamic_cast<IQuillJobProjectService&>(alone.project());
    }

    static QMap<QString, QByteArray> contentOf(const QString& folder)
    {
        // Keys are paths relative to the folder, so two snapshots are equal when the same files
        // hold the same bytes.
        QMap<QString, QByteArray> content;
        for (const QString& file : filesBelow(folder))
            content.insert(file, readFile(folder + file));
        return content;
    }
};

TEST_F(Export, AUnitOpensAsAnAuditOfItsOwnWithOnlyWhatIsItsOwn)
{
    constexpr int kNode = 7;
    const OpenAudit audit = samplePair();
    IQuillBidDataProvider* provider = audit.bid().getBidDataProvider();
    // a.pdf is one document used by nodes 7 and 2, while b.pdf belongs to node 2 alone. Exporting
    // node 7 must therefore carry a.pdf with a single use and drop b.pdf.
    addBasis(provider->getVelaFilesPath(), {{"a.pdf", "a", kNode}, {"a.pdf", "a", kUnit}, {"b.pdf", "b", kUnit}});
    ITarnJobProjectService& unit = audit.unit(kNode);
    provider->getInfoPricesProvider()->setInfoPrices(kNode, unit.getJobInfo()->getInfoPricesKey(), {}, "十二月");
    // Taken after the basis and the price text are in place, so any later difference comes from
    // the export itself.
    const auto source = contentOf(provider->getWorkPath());

    const QString file = exported(unit);

    EXPECT_TRUE(contentOf(provider->getWorkPath()) == source);
    const OpenAudit alone(facade, file);
    IQuillJobDataProvider& target = *jobOf(alone).getJobProvider();
    EXPECT_EQ(totalsOf(alone.project().getProjModel()), totalsOf(audit.node(kNode)));
    // The editor copy holds the submitted side as its own main amounts, so its first total is
    // compared with the second total of the audit's node.
    EXPECT_EQ(totalsOf(alone.project().getSSEditModel()).first, totalsOf(audit.node(kNode)).second);
    // Inside a stand-alone unit the use by node 7 is rewritten to node -1.
    EXPECT_EQ(basisOf(target.getVelaFilesPath()), QStringList{"a.pdf|a|-1"});
    EXPECT_EQ(target.getInfoPricesProvider()->getInfoPricesText(jobOf(alone).getID(),
                                                                jobOf(alone).getJobInfo()->getInfoPricesKey()),
              "十二月");
    EXPECT_FALSE(QuillProjectTemplates(&context, target.getWorkPath()).isUnitStale(target));
    EXPECT_EQ(
        rowsOf(businessTable(alone.project().getFuncDataService()->getFuncDataModel(), ptnBidNode), {pfnBidNodeID}),
        QStringList{"7"});

    const QString editor = target.getVelaFilesPath() + "EditorSHFile/";
    EXPECT_EQ(filesBelow(editor), (QStringList{"Overview.ini", "VelaFiles/Config.VELA", "VelaFiles/Config.ini",
                                               "VelaFiles/FuncData.VELA", "VelaFiles/Quill.VELA"}));
    const QuillIniFile ini(editor + "VelaFiles/Config.ini");
    EXPECT_EQ(ini.readSections(), QStringList{c_sSNTemplate});
    EXPECT_EQ(ini.readString(c_sSNTemplate, "TemplateHashIdent"), identBQEsti);
    // The editor copy keeps the submitted side's own numbering: the unit that is node 7 in the
    // audit is node 6 there.
    EXPECT_EQ(rowsOf(businessTable(QuillShareVelaUtils::loadVelaModel(editor + "VelaFiles/FuncData.VELA", kLoadPlain),
                                   ptnBidNode),
                     {pfnBidNodeID}),
              QStringList{"6"});

    EXPECT_EQ(filesBelow(unpacked(exported(jobOf(alone)))), filesBelow(unpacked(file))) << "saved under another name";
}

TEST_F(Export, LeavesOutAMissingSubmittedSideAndOnceABasisThatIsSwitchedOff)
{
    constexpr int kOnlyApproved = 6;
    const OpenAudit audit = samplePair();
    const QString models = audit.bid().getBidDataProvider()->getVelaFilesPath();
    addBasis(models, {{"a.pdf", "a", kOnlyApproved}});
    // The option holds for one export: the first file below has no basis, and the second, saved
    // without setting anything again, has it.
    TarnBasisfileUtils::setOption(models, TarnBasisfileUtils::kWithoutBasis);

    const QStringList files = filesBelow(unpacked(exported(audit.unit(kOnlyApproved))));
    EXPECT_EQ(files.filter(c_sEditorSHFile) + files.filter(c_sSHBasisFile), QStringList());
    EXPECT_EQ(basisOf(unpacked(exported(audit.unit(kOnlyApproved))) + "VelaFiles/"), QStringList{"a.pdf|a|-1"});
}

TEST_F(Export, KeepsThePasswordOnlyWhenAskedAndNeverInTheClear)
{
    const QByteArray password = "s3cret-word";
    const OpenAudit audit = smallAudit();
    audit.bid().getBidDataProvider()->setPassWord(password);

    const QString locked = exported(audit.unit(kUnit));
    EXPECT_THROW(OpenAudit(facade, locked), NimbException);
    EXPECT_EQ(totalsOf(OpenAudit(facade, locked, password).project().getProjModel()), Totals(111000, 111000));
    EXPECT_FALSE(readFile(locked).contains(password));
    // Iterating a QMap yields its values, so each content is the bytes of one unpacked file.
    for (const QByteArray& content : contentOf(unpacked(locked, password)))
        EXPECT_FALSE(content.contains(password));

    // A clone keeps the unit's own rows untouched. Item 1 drops from 10 to 0, so 1110 becomes
    // 1100, or 110000 in hundredths, while the submitted total stays at 111000. Opening without a
    // password also shows that false left it out.
    const VelaModel changed = audit.unit(kUnit).getProjModel().clone();
    businessTable(changed, ptnFBFXBQItem).findByID(1).setAsFloat(pfnAmount, 0);
    EXPECT_EQ(totalsOf(OpenAudit(facade, exported(audit.unit(kUnit), false, changed)).project().getProjModel()),
              Totals(110000, 111000));
}

TEST_F(Export, ASubmittedSideThatCannotBePutInPlaceIsAnError)
{
    const OpenAudit audit = smallAudit();
    // Writing a file below Quill.VELA turns that name into a folder, so no model file can take its
    // place.
    writeFile(audit.bid().getBidDataProvider()->getVelaFilesPath() + "EditorSHFile/VelaFiles/Quill.VELA/in the way",
              "x");
    const QString file = makeWorkingFolder() + "unit.tarn6";

    EXPECT_THROW(audit.unit(kUnit).saveToJob(file, true, {}), NimbException);
    // A failed save must not leave a file behind that looks like a finished export.
    EXPECT_FALSE(fileExists(file));
}

TEST_F(Export, AStandAlonePairMergesToTheSameRowsAsInsideProjects)
{
    const auto unitOf = [](const char* name) { return standAlone(sample(name)["units"].toObject()["2"].toObject()); };
    const OpenAudit alone(facade, {plain(unitOf("submitted")), plain(unitOf("approved"))});
    const OpenAudit audit = samplePair();

    EXPECT_EQ(submittedSideOf(alone.project().getProjModel()), submittedSideOf(audit.unit(kUnit).getProjModel()));
    for (const QString& name : {ptnFBFXBQItem, ptnFBFXNormItem, ptnFBFXLMMDetail, ptnCSXMMeasureItem, ptnOtherItem}) {
        // The primary key is among the fields, so both merges must give the rows the same IDs, not
        // just equal amounts.
        const QStringList fields = {alone.table(name).schema().primaryKey(), pfnIsRealDel, pfnQuantity, pfnAmount};
        EXPECT_EQ(rowsOf(alone.table(name), fields), rowsOf(tableOf(audit.unit(kUnit), name), fields));
    }
}

} // namespace
