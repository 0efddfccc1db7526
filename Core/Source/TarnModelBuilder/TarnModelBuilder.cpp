/*
 * Runs the conversions that turn plain or older cost projects into audit models, and holds the
 * checks that refuse a source whose data an audit could not keep. Each `exec` entry packs its
 * arguments into a builder, runs it once and lets it go, so nothing is remembered between calls.
 * The two entries that write a bid, `execBidModelBuilder` and `execBidCompareModelBuilder`, share
 * `loadFuncData` before the build and `saveAuditBid` after it; the others leave saving to their
 * caller. The checks change nothing and report by throwing `QuillException`, so they belong before
 * the step that they guard.
 */
#include "TarnModelBuilder.h"

#include "IQuillContextService.h"
#include "IQuillDataProvider.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"
#include "TarnAuditModelBuilderEX.h"
#include "TarnBasisfileUtils.h"
#include "TarnBidCompareModelBuilder.h"
#include "TarnContrastAuditModelBuilder.h"
#include "TarnOldModelToNewModelBuilders.h"
#include "TarnUpdateDataCopyExecutor.h"
#include "TarnUtils.h"
#include "VelaView.h"

namespace {

constexpr int kTrialBillStyle = 4;
// Names the bare bool at the `buildModel` calls that make the submitted side in every case;
// `execBidOldModelToNewModelBuilder` works its own value out instead.
constexpr bool kCopySubmittedSide = true;

// A filled handle is kept, so changes that the caller has not saved survive. An empty one is
// filled through the reference, which gives the caller the same model that the builder and
// `saveAuditBid` use.
void loadFuncData(VelaModel& funcData, const IQuillBidDataProvider* provider)
{
    if (!funcData)
        funcData = QuillShareVelaUtils::loadVelaModel(provider->getFuncDataFile(), kLoadForEditing);
}

// Copies files, not models: only what is on disk at the time of the call gets into the editor
// folder. The model files and the index files end up side by side in that one folder.
void makeEditorCopy(IQuillBidDataProvider* provider, TarnProductType product)
{
    // The names below are appended without a separator, so this path has to end with one. The
    // overview file is fetched from the folder above it.
    const QString modelFolder = provider->getVelaFilesPath();
    const QString editorFolder = includeTrailingPathDelimiter(modelFolder + c_sEditorSHFile);
    QuillFileUtils::copyDirectory(modelFolder, editorFolder);
    QuillFileUtils::copyDirectory(provider->getIndexDataProvider()->getIndexPath(), editorFolder);
    constexpr bool kKeepExisting = false;
    copyFile(modelFolder + QLatin1String("../") + c_sOverViewFileName, editorFolder + c_sOverViewFileName,
             kKeepExisting);
    if (product == TarnProductType::Settlement)
        TarnBasisfileUtils::copyEditorBasis(provider->getWorkPath(), editorFolder);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a model and its function data, never the two sides
void saveAuditBid(const VelaModel& bid, const VelaModel& funcData, const QString& projectName,
                  const TarnBidBuildInputs& inputs)
{
    // The order matters. The project name is set before the save, or it would be missing from the
    // bid file. The read-only model is closed once the file has its new content, and the
    // configuration is looked up from the finished audit bid, so that the stored hash belongs to
    // what was saved.
    IQuillBidDataProvider* provider = inputs.provider;
    TarnUtils::setProjectName(projectName, bid);
    TarnUtils::clearDesktopInfo(funcData, provider->getFuncDataFile());
    QuillVelaUtils::saveModelToFile(bid, provider->getBidFile());
    provider->closeReadOnlyBidModel();
    const auto* config = TarnUtils::getBidClassificationConfig(bid, inputs.context, inputs.product, provider);
    provider->setIdentValue(c_sINTarnBidHashValue, config->getIdentHash(identBidHash, kTemplateHash));
}

} // namespace

void refuseTrialBillStyle(const VelaModel& model)
{
    // `toInt` gives 0 for a value that is no number, so such a style passes; 4 alone is refused.
    if (valueIfPresent(optionsOf(model), pfnBQEstiStyle).toInt() == kTrialBillStyle)
        throw QuillException(
            QStringLiteral("当前工程为21清单体验版工程，暂不支持在结算审核模块中编辑，敬请期待正式版！"));
}

// Only tables with a `PID` field can form a tree, so the others are skipped. The ordered rows are
// thrown away: the walk is made because it fails on a cycle.
void refuseParentCycles(const VelaModel& model)
{
    for (const VelaTable& table : model.find(dbnBusinessDB).tables()) {
        if (table.hasField(pfnPID))
            recordsInTreeOrder(table);
    }
}

// Looks at two item tables only, and empty ones do not count: a unit with 0 rows in both passes
// whatever the template holds. `refuseRowsWithoutTable` is the check over all databases.
void refuseLossyCopy(const VelaModel& source, const VelaModel& auditUnit)
{
    for (const QString& name : {ptnFBFXBQItem, ptnFBFXNormItemTitle}) {
        if (businessTable(source, name).recordCount() > 0 && !businessTable(auditUnit, name))
            throw QuillException(QStringLiteral("审核工程中没有存放单位工程 %1 行的表：两者的计价方式不同").arg(name));
    }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): what is copied, then where to, as in every copy
void refuseRowsWithoutTable(const VelaModel& source, const VelaModel& target, const QStringList& takenElsewhere)
{
    // Names are gathered over the whole model before anything is thrown, so one message lists
    // every table at risk and not just the first.
    QStringList lost;
    for (const VelaDatabase& database : source.databases()) {
        if (takenElsewhere.contains(database.name(), Qt::CaseInsensitive))
            continue;
        // The target may lack the whole database. `place` is then empty, and each table with rows
        // counts as lost. With 3 rows in one table and 0 in another, only the first is named,
        // since an empty table loses nothing.
        const VelaDatabase place = target.find(database.name());
        for (const VelaTable& table : database.tables()) {
            if (table.recordCount() > 0 && !takenElsewhere.contains(table.fullName(), Qt::CaseInsensitive) &&
                !(place && place.findTable(table.fullName())))
                lost << table.fullName();
        }
    }
    if (!lost.isEmpty())
        throw QuillException(
            QStringLiteral("单位工程的 %1 表有数据，审核工程中却没有存放它们的表：这些行会丢失").arg(lost.join(u'、')));
}

// Not symmetric for values outside the three pricings, because any `firstPricing` other than bill
// is taken as norm: (2, 3) and (2, 0) give true, (3, 1) and (0, 2) give false. Callers that may
// hold a 0 have to sort it out first, as `refuseDifferentPricing` does with `isPricing`.
bool isSameEstiType(int pricing, int firstPricing)
{
    return firstPricing == EstiType::Bill ? pricing == EstiType::Bill
                                          : pricing == EstiType::Norm || pricing == EstiType::NormAllIn;
}

namespace {

bool isPricing(int pricing)
{
    return pricing == EstiType::Bill || pricing == EstiType::Norm || pricing == EstiType::NormAllIn;
}

// Both norm pricings get the same wording, so the number is added to tell a 2 from a 3. A unit
// without a name is called by its side alone, without empty quotation marks.
QString unitText(const QString& side, const QString& name, int pricing)
{
    const QString way = pricing == EstiType::Bill ? QStringLiteral("清单计价") : QStringLiteral("定额计价");
    const QString unit = name.isEmpty() ? side : QStringLiteral("%1“%2”").arg(side, name);
    return QStringLiteral("%1为%2（EstiType %3）").arg(unit, way).arg(pricing);
}

} // namespace

// Returns quietly when either side has no known pricing, before `isSameEstiType` could misread it:
// submitted 1 against approved 0 passes, 2 against 3 passes, 1 against 2 throws.
void refuseDifferentPricing(const TarnSides<QString>& names, const TarnSides<int>& pricings)
{
    if (!isPricing(pricings.submitted) || !isPricing(pricings.approved) ||
        isSameEstiType(pricings.submitted, pricings.approved))
        return;
    throw QuillException(QStringLiteral("%1，%2：计价方式不同的单位工程不能对比审核")
                             .arg(unitText(QStringLiteral("送审单位工程"), names.submitted, pricings.submitted),
                                  unitText(QStringLiteral("审定单位工程"), names.approved, pricings.approved)));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a path and a template name
VelaModel loadAuditTemplate(const QString& path, const QString& wanted, bool forEditing)
{
    // Tested before loading so that the user reads which template is not installed, and where it
    // was expected, instead of a general loading error.
    if (!fileExists(path))
        throw QuillException(QStringLiteral("没有安装%1的审核模板：%2").arg(wanted, path).trimmed());
    return QuillShareVelaUtils::loadVelaModel(path, {.forEditing = forEditing});
}

// The provider's bid file is both input and output. The plain bid is read from it or written to
// it, copied to the editor folder, and at the end replaced by the audit bid, so the steps cannot
// change places.
void execBidModelBuilder(VelaModel& bidModel, VelaModel& funcData, IQuillBidDataProvider* provider,
                         ITarnNewJobService* hookHost, IQuillContextService* context, TarnProductType product,
                         const QString& projectName, TarnTransData transData, const QString& transText,
                         IQuillProgressForm* progressForm)
{
    // A model handed in may be ahead of its file. Saving it first lets `makeEditorCopy`, which
    // sees only files, take the caller's current state.
    if (bidModel)
        QuillVelaUtils::saveModelToFile(bidModel, provider->getBidFile());
    else
        bidModel = QuillShareVelaUtils::loadVelaModel(provider->getBidFile(), kLoadForEditing);
    // Comes before the editor folder is made, so a refused project gets none. A model that was
    // handed in has already been saved by then.
    refuseTrialBillStyle(bidModel);
    // Has to precede `saveAuditBid`, which writes over the plain bid file.
    makeEditorCopy(provider, product);
    loadFuncData(funcData, provider);

    const TarnBidBuildInputs inputs{hookHost,  context,   provider,     bidModel, product,
                                    transData, transText, progressForm, funcData};
    bidModel = TarnBidModelBuilder(inputs).buildModel(kCopySubmittedSide);
    saveAuditBid(bidModel, funcData, projectName, inputs);
}

void execBidCompareModelBuilder(ITarnNewJobService* hookHost, IQuillServiceFacade*, VelaModel& out, VelaModel& funcData,
                                // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
                                VelaModel submitted, VelaModel approved, IQuillBidDataProvider* approvedProvider,
                                IQuillBidDataProvider* submittedProvider, IQuillContextService* context,
                                TarnProductType product, const QString& projectName, TarnTransData transData,
                                ITarnBidMatchForm* matchForm, IQuillProgressForm* progressForm)
{
    // Held until the function returns or throws, so it also covers the hash that `saveAuditBid`
    // stores through the approved provider.
    const QuillIniFileUpdateLocker lock(approvedProvider->getBidConfigIni());
    loadFuncData(funcData, approvedProvider);
    // The approved project takes the place of the plain one: its model and its provider go into
    // the inputs, and `saveAuditBid` therefore writes the result over the approved bid file. The
    // submitted model and provider reach the builder separately. All four must be passed with
    // care, since a swapped pair still compiles.
    const TarnBidBuildInputs inputs{hookHost,  context, approvedProvider, approved, product,
                                    transData, {},      progressForm,     funcData};
    out = TarnBidCompareModelBuilder(inputs, submitted, submittedProvider, matchForm).buildModel(kCopySubmittedSide);
    saveAuditBid(out, funcData, projectName, inputs);
}

// Takes no part of the first provider; the second one goes to the builder. The hook host is null,
// so no plug-in hooks can be fired through it, and the new model is returned unsaved.
VelaModel execBidTarn4OldModelToNewModelBuilder(IQuillContextService* context, IQuillBidDataProvider*,
                                                // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
                                                IQuillBidDataProvider* provider, VelaModel source, VelaModel oldModel,
                                                TarnProductType product, TarnTransData transData,
                                                IQuillProgressForm* progressForm, VelaModel funcData)
{
    const TarnBidBuildInputs inputs{nullptr, context, provider, source, product, transData, {}, progressForm, funcData};
    return TarnBidTarn4OldModelToNewModelBuilder(inputs, oldModel).buildModel(kCopySubmittedSide);
}

VelaModel execBidOldModelToNewModelBuilder(IQuillContextService* context, IQuillBidDataProvider*,
                                           // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
                                           IQuillBidDataProvider* provider, VelaModel source, VelaModel oldModel,
                                           TarnProductType product, TarnTransData transData,
                                           IQuillProgressForm* progressForm, VelaModel funcData)
{
    // A source that has its twins brings them along in the copy of its tables.
    const bool copySS = !businessTable(source, ptnBidNode).hasField(pfn_SS_Amount);
    // With the submitted amount field present in the source's node table `copySS` is false, and
    // without it true. The test is made on the source, not on `oldModel`.
    const TarnBidBuildInputs inputs{nullptr, context, provider, source, product, transData, {}, progressForm, funcData};
    return TarnBidOldModelToNewModelBuilder(inputs, oldModel).buildModel(copySS);
}

VelaModel execJobTarn4OldModelToNewModelBuilder(IQuillContextService* context, VelaModel& source, VelaModel oldModel,
                                                TarnProductType product, VelaRecord node, TarnTransData transData,
                                                IQuillProgressForm* progressForm, VelaModel funcData)
{
    // The empty options keep their defaults: both sides are built, the template is opened for
    // editing, and `path` stays empty. With no file to fall back on, `source` must hold the unit
    // on entry.
    TarnJobTarn4OldModelToNewModelBuilder builder(context, oldModel, product, transData, progressForm, funcData);
    // Set before `buildModel`, which takes no node of its own. An empty record stands for a
    // stand-alone unit.
    builder.setBidNodeRecord(node);
    return builder.buildModel(source, {});
}

VelaModel execJobOldModelToNewModelBuilder(IQuillContextService* context, VelaModel& source, VelaModel oldModel,
                                           TarnProductType product, VelaRecord node, TarnTransData transData,
                                           IQuillProgressForm* progressForm)
{
    TarnJobOldModelToNewModelBuilder builder(context, oldModel, product, transData, progressForm);
    builder.setBidNodeRecord(node);
    // A source with an audit database already carries its submitted side, so `copySS` is false; a
    // source without one gets true. This fits `notOfApprovedSide`, which leaves the audit database
    // out of the copy only when `copySS` is true.
    return builder.buildModel(source, {.copySS = !source.find(dbnAuditingDB)});
}

void execUpdateDataCopyExecutor(VelaModel oldModel, VelaModel newModel, const QStringList& excludedTables,
                                IQuillProgressForm* progressForm, double weight, bool useAuditProgress)
{
    TarnUpdateDataCopyExecutor(excludedTables, progressForm, useAuditProgress)
        .copyModelData(oldModel, newModel, weight);
}

// The merged audit stays in `approved`: nothing is returned or saved here, so the caller has to
// write that model out.
void execContrastAuditModelBuilder(VelaModel approved, VelaModel& submitted, IQuillContextService* context,
                                   ITarnNewJobService* hookHost, TarnProductType product, const QString& submittedPath)
{
    TarnContrastAuditModelBuilder(context, hookHost, product).buildContrastModel(approved, submitted, submittedPath);
}

void execAuditModelBuilderEX(VelaModel target, VelaModel& source, IQuillContextService* context)
{
    TarnAuditModelBuilderEX(target, context).buildSSData(source);
}
