/*
 * Upgrades a unit of the old generation: loads it, converts it to a new model, saves that, and
 * then warns of rates that have changed. convert() does the main work: it builds m_newProjModel,
 * brings in the editor copy, marks audited-out rows and passes resources and cost indexes on to
 * the bid. The mutex is taken step by step, and these locks must not nest, as a QMutex is not
 * recursive.
 */
#include "TarnOldJobUpdateService.h"

#include "IQuillContextService.h"
#include "NimbStrUtils.h"
#include "QuillBaseJobProjectReader.h"
#include "QuillBidSyncUtils.h"
#include "TarnBidSyncUtils.h"
#include "TarnModelBuilder.h"
#include "TarnOldEditorFolder.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnOldModelUpdateIsRealDelHandler.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

#include <QMutex>

namespace {

const QString c_sMsgLockedNormUnlockOnUpgrade =
    QStringLiteral("单位工程中存在锁定组价的定额，升级后会自动解锁，金额可能发生变化");
const QString c_sMsgMeasureNotActualOnUpgrade =
    QStringLiteral("单位工程中存在没有勾选按实计算的措施项，升级后会按实计算，金额可能发生变化");
const QString kRateLocked = QStringLiteral("_RateLocked");
constexpr double kRateTolerance = 1e-12;

bool hadLockedRate(const VelaRecord& normItem)
{
    // A row without the lock mark counts as not locked, since toBool() of an invalid QVariant is
    // false.
    return normItem.hasField(pfn_Rate) && valueIfPresent(normItem, kRateLocked).toBool();
}

} // namespace

bool TarnOldJobUpdateService::updateJob(QuillUpdateKind kind, QMutex* mutex, QString&)
{
    setUpdateType(QuillUpdateType::OldGeneration);
    requireConsent(m_provider);
    loadIfEmpty(m_oldProjModel, m_provider->getJobVelaFile());
    loadIfEmpty(m_oldFuncDataModel, m_provider->getFuncDataFile());

    const bool needed = checkNeedUpdate(m_oldProjModel, mutex);
    if (needed) {
        convert(kind, mutex);
        // convert() has committed its changes and released the mutex by now; saveRebuiltUnit()
        // takes the mutex again itself.
        saveRebuiltUnit(m_newProjModel, mutex);
        addLockedRateWarning(mutex);
        addDynamicCalcWarning(mutex);
    } else {
        // A unit that is up to date is handed on as it is, so m_newProjModel is set on both paths.
        m_newProjModel = m_oldProjModel;
    }
    if (!m_newFuncDataModel) {
        m_newFuncDataModel = m_oldFuncDataModel;
        m_newFuncDataModel.fetchCommand();
    }
    return needed;
}

void TarnOldJobUpdateService::convert(QuillUpdateKind kind, QMutex* mutex)
{
    if (IQuillBeforeServiceUpdatePlugin* plugin = getBeforeServiceUpdatePlugin())
        plugin->doBeforeUpdate(m_in.reference, QuillUpdateKind::Unit);
    VelaModel source = m_oldProjModel;
    m_newProjModel = execJobTarn4OldModelToNewModelBuilder(
        m_context, source, m_in.reference, m_in.product, m_node, m_in.transData, m_progressForm,
        m_newFuncDataModel ? m_newFuncDataModel : m_oldFuncDataModel);

    const VelaLoadStateScope loading(m_newProjModel);
    // If a later step throws, commit() at the end is not reached. This scope is declared after the
    // load scope and so ends before it.
    VelaUpdateScope update(m_newProjModel);
    runUpdatePipeline(kind);
    // Before the bid takes its copies of the resources, so that they have the marks too.
    TarnOldModelUpdateIsRealDelHandler(m_oldProjModel, m_newProjModel).execute();
    if (m_node) {
        // The node is a row of the bid, which other units write to as well, so these steps need
        // the mutex. The long conversion above runs without it.
        const QMutexLocker lock(mutex);
        syncResourceToBid();
        syncCostIndexToBid();
        QuillBidSyncUtils::syncCostIndex(m_newProjModel, m_node);
    }
    update.commit();
}

void TarnOldJobUpdateService::runUpdatePipeline(QuillUpdateKind kind)
{
    const QuillUpdateProgressScope progress(*this, c_sUpdateProgressTitle);
    doBeforeUpdate(m_provider, m_in.reference, m_newProjModel, kind);
    moveEditorFolder();
    // The argument is evaluated first, so the editor copy is merged before the after-update steps
    // run. The folder is moved before that, because loadEditorModel() reads the editor's files.
    doAfterModelUpdate(updateEditorJobModel(), kind);
}

void TarnOldJobUpdateService::doAfterModelUpdate(const VelaModel& editor, QuillUpdateKind kind)
{
    doAfterUpdate(m_in.reference, m_newProjModel, kind);
    fireAfterUpdatePlugins(m_provider, m_node, m_newProjModel, editor, m_in.reference);
}

void TarnOldJobUpdateService::moveEditorFolder()
{
    const TarnOldEditorFolder folder(*m_provider);
    // Only a stand-alone unit that still has an old editor folder goes past this point.
    if (m_node || !folder.exists())
        return;
    QuillBaseJobProjectReader reader(m_context, m_in.plainPluginFacades);
    reader.setOnOpenProjectFilePlugin(this);
    QString error;
    reader.read(TarnUtils::zipSSFile(folder.path()), error, {.forEditing = true, .upgrade = true}, {}, nullptr);
    folder.installUpgradedCopy(reader.getJobDataProvider());
    folder.remove();
}

VelaModel TarnOldJobUpdateService::updateEditorJobModel()
{
    VelaModel editor = loadEditorModel(NodeType::Unit);
    TarnOldModelUpdateHandler(m_in.reference, m_newProjModel, editor, this, m_context->getInstallPath()).execute();
    return editor;
}

void TarnOldJobUpdateService::syncResourceToBid() const
{
    QString fields;
    TarnBidSyncUtils::addSSSysncRegionFields(m_node.model(), fields);
    TarnBidSyncUtils::syncResourcesToBid(m_node, m_newProjModel);
}

void TarnOldJobUpdateService::syncCostIndexToBid() const
{
    // Without that column the node keeps the cost list that it has.
    if (businessTable(m_newProjModel, ptnCostIndex).hasField(pfn_SS_Value))
        m_node.setAsString(pfn_SS_CostList, QuillBidSyncUtils::costListOf(m_newProjModel, pfn_SS_Value));
}

void TarnOldJobUpdateService::addLockedRateWarning(QMutex* mutex) const
{
    if (QuillShareJobInfoUtils::getEstiType(m_newProjModel) == EstiType::NormAllIn)
        warnOfChangedRates(c_sMsgLockedNormUnlockOnUpgrade, ptnFBFXNormItem, hadLockedRate, mutex);
}

void TarnOldJobUpdateService::addDynamicCalcWarning(QMutex* mutex) const
{
    // The lambda captures nothing, so that it converts to the function pointer that
    // warnOfChangedRates() takes. It can call isNonActualMeasureItem() only because that is
    // static.
    const auto hadFixedRate = [](const VelaRecord& measureItem) {
        if (!measureItem.hasField(pfnDynamicCalc))
            return false;
        // A stored rate is enough by itself. Without one, the item counts only if DynamicCalc is
        // off, its style is Norms and it is not a quantifiable bill.
        return valueIfPresent(measureItem, pfn_Rate).isValid() ||
               (!measureItem.asBoolean(pfnDynamicCalc) && isNonActualMeasureItem(measureItem));
    };
    warnOfChangedRates(c_sMsgMeasureNotActualOnUpgrade, ptnCSXMMeasureItem, hadFixedRate, mutex);
}

bool TarnOldJobUpdateService::isNonActualMeasureItem(const VelaRecord& measureItem)
{
    return valueIfPresent(measureItem, pfnEstiStyle).toInt() == EstiStyle::Norms &&
           !valueIfPresent(measureItem, pfnIsQuantifiableBill).toBool();
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a message and the table that it names
void TarnOldJobUpdateService::warnOfChangedRates(const QString& text, const QString& tableName,
                                                 bool (*isAffected)(const VelaRecord&), QMutex* mutex) const
{
    const VelaTable oldRows = businessTable(m_in.reference, tableName);
    // Rows are matched by ID, and isAffected judges the reference row, not the new one. For an
    // affected row, a rate going from 10 to 10.5 counts and one that stays at 10 does not. A row
    // that the reference model lacks does not count.
    const auto hasChanged = [&](const VelaRecord& row) {
        const VelaRecord old = oldRows.findByID(row.id());
        return old && isAffected(old) && !sameValue(row.asFloat(pfnRate), old.asFloat(pfnRate), kRateTolerance);
    };
    if (!m_updateErrMsgs || std::ranges::none_of(businessTable(m_newProjModel, tableName).records(), hasChanged))
        return;
    // One lock spans the lookup and the append, so two units upgraded at once cannot both find the
    // text missing: ten affected units add it to m_updateErrMsgs once. m_upgradeWarnings gets the
    // node too, so there each unit reports for itself.
    const QMutexLocker lock(mutex);
    if (m_upgradeWarnings)
        m_upgradeWarnings->add(text, node());
    else if (!m_updateErrMsgs->contains(text))
        m_updateErrMsgs->append(text);
}
