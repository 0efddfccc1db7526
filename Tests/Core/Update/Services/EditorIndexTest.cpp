/*
 * Builds the index of an editor project from a saved bid file, reads it back from disk and checks
 * which nodes it lists, in what order, and that a second build leaves it alone.
 */
#include "QuillBidDataProvider.h"
#include "TarnEditorIndexBuilder.h"
#include "TestPackages.h"
#include "TestServices.h"
#include "VelaModelFile.h"

using testing::ElementsAre;

namespace {

TEST(EditorIndex, ListsEditorUnitsRightBehindTheirParentAndNothingOutsideTheContractOnce)
{
    TestContext context;
    const QString folder = makeWorkingFolder();
    forceDirectories(folder + "VelaFiles");
    // Node 1 is stored after its children, so the order of the index cannot simply be that of the
    // file.
    VelaModelFile::save(plainModel(identBidFile, json(R"({"BidNode": [{"BidNodeID": 0, "NodeType": 0},
        {"BidNodeID": 2, "PID": 1, "NodeType": 4}, {"BidNodeID": 3, "PID": 1, "NodeType": 2, "JS_HTType": 0},
        {"BidNodeID": 4, "PID": 1, "NodeType": 2, "JS_HTType": 1}, {"BidNodeID": 5, "PID": 1, "NodeType": 4},
        {"BidNodeID": 1, "PID": 0, "NodeType": 1}]})"),
                                   QuillModule::Settlement),
                        folder + "VelaFiles/Bid.VELA");
    const auto build = [&](int dictionary) {
        QuillBidDataProvider editor;
        editor.getIndexDataProvider()->init(&context);
        const VelaDatabase tables = editor.getIndexDataProvider()->getIndexModel().database(0);
        VelaPropTable(tables.findTable(ptnOption)).setAsInteger(pfnCalcInfoDictID, dictionary);
        TarnEditorIndexBuilder(folder, context).initIndexBidNodeTbl(editor);
        const VelaModel index = VelaModelFile::load(folder + "Index/Quill5IndexModel.VELA");
        return rowsOf(index.database(0).findTable(ptnBidNode), {pfnBidNodeID, pfnCalcInfoDictID});
    };
    // The second build passes 8 but must still read 7, because an existing index is kept. Nodes 5
    // and 2 each go directly behind parent 1, so the later one stands first; node 4, with
    // JS_HTType 1, is left out.
    for (const int dictionary : {7, 8})
        EXPECT_THAT(build(dictionary), ElementsAre("0|7", "1|7", "5|7", "2|7", "3|7"));
    EXPECT_THAT(filesBelow(folder + "Index"), ElementsAre("IndexTpl.VELA", "Quill5IndexModel.VELA"));
}

} // namespace
