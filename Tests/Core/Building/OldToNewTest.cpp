/*
 * Rebuilds audits whose tables have passed through a plain model and checks that the submitted
 * side returns from the old audit. One test does so for each unit of a settlement, the other for a
 * bid. Both first make an audit by compare, then strip a copy, rebuild it and compare the result
 * with the old one.
 */
#include "BuildFixture.h"
#include "TestServices.h"

namespace {

/// An audit whose approved side has come through a plain template, which has dropped all that only an audit has.
class OldToNew : public BuildFixture
{
protected:
    // Copies into the given plain model and returns it; the audit itself keeps its submitted side.
    static VelaModel throughPlain(const VelaModel& audit, const VelaModel& plain)
    {
        QuillVelaUtils::copyModelTables(audit, plain);
        return plain;
    }
};

} // namespace

TEST_F(OldToNew, AUnitGetsItsSubmittedSideBackFromTheOldAudit)
{
    product = TarnProductType::Settlement;
    compare(sample("settlement-submitted"), sample("settlement-approved"));
    for (const VelaRecord& node : nodes().findAll(pfnNodeType, int(NodeType::Unit))) {
        const VelaModel old = unitOf(node);
        // A value set by hand after the compare can reach the new unit only from the old model;
        // the same goes for the link added below.
        optionsOf(old, ptnJS_Option).setAsFloat(pfn_SS_JS_ContractAmount, 77);
        const VelaTable links = businessTable(old, ptnAuditingLink);
        links.append(links.newRecord());
        // The template depends on whether the unit lies within the contract.
        const QString ident = node.asInteger(pfnJS_HTType) == kWithinContract ? identHTNBQEsti : identHTWBQEsti;
        VelaModel source = throughPlain(old, plainModel(ident, {}, product));

        const VelaModel unit =
            execJobOldModelToNewModelBuilder(&context, source, old, product, node, kDefaultTransData, nullptr);

        // The builder takes the source over: the caller's handle is empty afterwards.
        EXPECT_FALSE(source);
        EXPECT_EQ(submittedSideOf(unit), submittedSideOf(old));
        EXPECT_EQ(totalsOf(unit), totalsOf(node));
        EXPECT_EQ(rowsOf(businessTable(unit, ptnFBFXBQItem), {pfnIsRealDel}),
                  rowsOf(businessTable(old, ptnFBFXBQItem), {pfnIsRealDel}));
        EXPECT_EQ(optionsOf(unit, ptnJS_Option).asFloat(pfn_SS_JS_ContractAmount), 77);
        EXPECT_EQ(businessTable(unit, ptnAuditingLink).recordCount(), links.recordCount());
    }
}

TEST_F(OldToNew, ABidGetsItsSubmittedSideBackAndAMissingOptionFromItsEditorCopy)
{
    compare(projectOf({oneItemUnit(1), oneItemUnit(2)}, {{"TaxMethod", 1}}), projectOf({oneItemUnit(10)}));
    // With the option gone from the old audit as well, the 1 has to come from funcData.
    optionsOf(bid).setIsNull(pfn_SS_TaxMethod);

    const VelaModel rebuilt =
        execBidOldModelToNewModelBuilder(&context, nullptr, &provider, throughPlain(bid, plainModel(identBidFile)), bid,
                                         product, kDefaultTransData, nullptr, funcData);

    const QStringList fields{pfnNodeName, pfnAmount, pfn_SS_Amount, pfn_SS_BidNodeID};
    EXPECT_EQ(rowsOf(businessTable(rebuilt, ptnBidNode), fields), rowsOf(nodes(), fields));
    // Totals count in hundredths, approved first: 10 becomes 1000, and 1 + 2 becomes 300.
    EXPECT_EQ(totalsOf(businessTable(rebuilt, ptnSummary).locate(pfnSummaryItemType, SummaryItemType::Total)),
              Totals(1000, 300));
    EXPECT_EQ(optionsOf(rebuilt).asInteger(pfn_SS_TaxMethod), 1);
}
