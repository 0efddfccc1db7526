#include "TarnJobModelBuilder.h"

#include "ITarnContextService.h"
#include "ITarnNewJobService.h"
#include "JorvSummaryUtls.h"
#include "QuillBidSyncUtils.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnModelBuilder.h"
#include "TarnReportUtils.h"
#include "TarnUpdateDataCopyExecutor.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

#include <QScopeGuard>

namespace {

// Where a plain form's bar stands after each side of the copy.
constexpr int kApprovedCopyPercent = 70;
constexpr int kSubmittedCopyPercent = 100;

/// `IndexType` of the rows of `AuditingIndexInfo` that show a unit's submitted and its approved cost.
namespace AuditIndexType {
constexpr int SubmittedCost = 1001;
constexpr int ApprovedCost = 1003;
} // namespace AuditIndexType

const QStringList kColouredTables{ptnFBFXBQItemTitle,      ptnFBFXNormItemTitle, ptnFBFXBQItem,  ptnFBFXNormItem,
                                  ptnCSXMMeasureItemTitle, ptnCSXMMeasureItem,   ptnCSXMNormItem};
const QStringList kPreDeletableTables{ptnFBFXBQItem,      ptnFBFXNormItem, ptnFBFXLMMDetail,
                                      ptnCSXMMeasureItem, ptnCSXMNormItem, ptnCSXMLMMDetail};
const QStringList kViewFilters{pfnFilterResourceCondition, pfnFBFXFilterCondition, pfnCSXMFilterCondition};
const QStringList kLocks{pfnBQLocked, pfnIsUpdateBQOrMeause};

VelaRecordList rowsWithField(const VelaTable& table, const QString& field)
{
    return table.hasField(field) ? table.records() : VelaRecordList();
}

void clearBackgroundColours(const VelaModel& model)
{
    setIfPresent(optionsOf(model), pfnBGColor, {});
    for (const QString& name : kColouredTables) {
        for (const VelaRecord& row : rowsWithField(businessTable(model, name), pfnBGColor)) {
            if (!row.asString(pfnBGColor).isEmpty())
                row.setAsString(pfnBGColor, QLatin1String(""));
        }
    }
}

void clearViewFilters(const VelaRecord& options)
{
    setIfPresent(options, pfnJustShowMainBQItem, false);
    for (const QString& filter : kViewFilters)
        setIfPresent(options, filter, QLatin1String(""));
}

void clearPreDeletedMarks(const VelaModel& model)
{
    for (const QString& name : kPreDeletableTables) {
        const VelaTable table = businessTable(model, name);
        for (const VelaRecord& row : rowsWithField(table, pfnIsPreDeleted)) {
            if (!row.asBoolean(pfnIsPreDeleted))
                continue;
            row.setAsBoolean(pfnIsPreDeleted, false);
            if (table.name() == ptnLMMDetail)
                setIfPresent(row, pfnFactor1, 0.0);
        }
    }
}

void releaseLocks(const VelaRecord& options)
{
    for (const QString& lock : kLocks) {
        if (valueIfPresent(options, lock).toBool())
            options.setAsBoolean(lock, false);
    }
}

} // namespace

TarnJobModelBuilder::TarnJobModelBuilder(ITarnNewJobService* hookHost, IQuillContextService* context,
                                         TarnProductType product, TarnTransData transData, const QString& transText,
                                         IQuillProgressForm* progressForm, VelaModel funcData)
    : m_product(product), m_funcData(std::move(funcData)), m_hookHost(hookHost), m_context(context),
      m_progressForm(progressForm), m_transData(transData), m_transText(transText)
{}

ITarnContextService* TarnJobModelBuilder::getTarnContextService() const
{
    return dynamic_cast<ITarnContextService*>(m_context);
}

VelaModel TarnJobModelBuilder::buildModel(VelaModel& source, const TarnJobBuildOptions& options)
{
    if (!source)
        source = QuillShareVelaUtils::loadVelaModel(options.path, kLoadSource);
    refuseTrialBillStyle(source);
    refuseParentCycles(source);
    VelaModel model = loadTemplateModel(source, options.templateForEditing);
    refuseLostRows(source, model, options.copySS);
    if (m_hookHost)
        m_hookHost->onBeforeBuildJobModel(m_node, source, model, m_product);

    const auto releaseSource = qScopeGuard([&] { source = {}; });
    copyBothSides(model, source, options.copySS);
    dealAuditingIndexInfo(model);
    if (options.fireAfterHook && m_hookHost)
        m_hookHost->onAfterBuildJobModel(m_node, source, model, m_product);
    return model;
}

void TarnJobModelBuilder::copyBothSides(const VelaModel& model, VelaModel& source, bool copySS)
{
    {
        const VelaModeScope bulk(model, VelaMode::Bulk);
        if (m_progressForm)
            m_progressForm->beginProgress(QStringLiteral("单位开始拷贝审定"));
        TarnUpdateDataCopyExecutor(TarnUpdateDataCopyExecutor::notOfApprovedSide(copySS), m_progressForm,
                                   TarnUpdateDataCopyExecutor::kFormProgress)
            .copyModelData(source, model, kApprovedCopyPercent);
        importJSGrossRateTypeDict(model);
        if (m_progressForm)
            m_progressForm->updateProgress(QStringLiteral("单位拷贝审定完成，开始拷贝送审"), kApprovedCopyPercent);
        afterCopySDData(model);
        if (copySS)
            copySSData(model, source);
    }
    if (m_progressForm) {
        m_progressForm->updateProgress(QStringLiteral("单位拷贝送审完成"), kSubmittedCopyPercent);
        m_progressForm->endProgress();
    }
}

bool TarnJobModelBuilder::isWithinContract(const VelaModel&) const
{
    return m_node.hasField(pfnJS_HTType) && m_node.asInteger(pfnJS_HTType) == kWithinContract;
}

QString TarnJobModelBuilder::getTemplateIdent(const VelaModel& source) const
{
    if (m_product == TarnProductType::Settlement)
        return isWithinContract(source) ? identHTNBQEsti : identHTWBQEsti;
    return QuillShareJobInfoUtils::getTemplateIdent(source);
}

QString TarnJobModelBuilder::getTemplateFileName(const VelaModel& source) const
{
    if (m_node && nodeType(m_node) != NodeType::Unit)
        return TarnUtils::getEditorTplFileName(m_node, source, m_product, m_context);
    const ITarnClassificationConfig* config = TarnUtils::getJobClassificationConfig(source, m_context, m_product);
    return config ? config->getIdentHash(getTemplateIdent(source), kTemplateFileName) : QString();
}

VelaModel TarnJobModelBuilder::loadTemplateModel(const VelaModel& source, bool forEditing) const
{
    const QString wanted = QStringLiteral("计价方式 EstiType 为 %1 的单位工程（“%2”）")
                               .arg(QuillShareJobInfoUtils::getEstiType(source))
                               .arg(getTemplateIdent(source));
    return loadAuditTemplate(getTemplateFileName(source), wanted, forEditing);
}

// The copy goes table by table through the template, and passes over a table that the template lacks.
void TarnJobModelBuilder::refuseLostRows(const VelaModel& source, const VelaModel& model, bool copySS) const
{
    refuseRowsWithoutTable(source, model, TarnUpdateDataCopyExecutor::notOfApprovedSide(copySS));
}

void TarnJobModelBuilder::afterCopySDData(const VelaModel& model)
{
    clearBackgroundColours(model);
    clearViewFilters(optionsOf(model));
    clearPreDeletedMarks(model);
    TarnUtils::setOptionTblValue(model);
    releaseLocks(optionsOf(model));
    if (m_funcData) {
        if (const VelaTable folders = businessTable(m_funcData, ptnReportFolder))
            folders.clear();
        TarnReportUtils::importDynamicReport(getTarnContextService(), m_funcData, model, m_node, m_product);
    }
}

void TarnJobModelBuilder::copySSData(const VelaModel& model, VelaModel& source)
{
    TarnUtils::setProjTransData(m_transData, m_product, model, m_transText);
    execAuditModelBuilderEX(model, source, m_context);
}

void TarnJobModelBuilder::importJSGrossRateTypeDict(const VelaModel& model) const
{
    const VelaPropTable options = optionsOf(model);
    if (!options.hasField(pfnJS_ResCanAdjust) || options.asBoolean(pfnJS_ResCanAdjust))
        return;
    const QString region = m_context->getRegionName();
    JorvSummaryUtls::importGrossRateTypeDict(
        QuillInstallPathUtils::getSornCoreVelaPath(m_context->getInstallPath(), region) + c_sJSGSXX, model);
}

// A Shanghai settlement has no total row: its total is the settled cost less the owner's materials and their tax.
void TarnJobModelBuilder::dealAuditingIndexInfo(const VelaModel& model)
{
    const VelaPropTable options = optionsOf(model);
    const VelaTable summary = businessTable(model, ptnSummary);
    const VelaTable indexes = businessTable(model, ptnAuditingIndexInfo);
    if (valueIfPresent(options, pfnRegion).toString() != QLatin1String("ShangHai") || !summary ||
        valueIfPresent(options, pfnAuditingProductType).toInt() != static_cast<int>(TarnProductType::Settlement))
        return;

    const QString formula = QStringLiteral("FloatToStr(FRound((Summary.%1Amount[%1GrossRateTypeID = 2000001].SUM - "
                                           "Summary.%1Amount[%1GrossRateTypeID = 2004010].SUM - "
                                           "Summary.%1Amount[%1GrossRateTypeID = 2000900].SUM), 2))");
    const std::pair<int, QString> totalIndexes[] = {{AuditIndexType::SubmittedCost, c_sSSPrefix},
                                                    {AuditIndexType::ApprovedCost, {}}};
    for (const auto& [indexType, prefix] : totalIndexes) {
        const VelaRecord index = indexes.locate(pfnIndexType, indexType);
        if (index && !summary.locate(prefix + pfnGrossRateTypeID, kTotalGrossRateType))
            index.setExpression(pfnIndex, formula.arg(prefix));
    }
}

TarnDBJobModelBuilder::TarnDBJobModelBuilder(ITarnNewJobService* hookHost, IQuillContextService* context,
                                             TarnProductType product, TarnTransData transData,
                                             IQuillProgressForm* progressForm, VelaModel funcData)
    : TarnJobModelBuilder(hookHost, context, product, transData, {}, progressForm, std::move(funcData))
{}

void TarnDBJobModelBuilder::copySSData(const VelaModel& model, VelaModel& source)
{
    model.setMode(VelaMode::Normal);
    setIfPresent(optionsOf(model), pfnAuditingProjType, kComparedAudit);
    TarnUtils::setProjTransData(m_transData, m_product, model, {});
    TarnDynamicCalcUtils::copySDPrefixFromSDModel(model, source);
    TarnDynamicCalcUtils::batchSetLockRate(model, source, TarnDynamicCalcUtils::kLockAsApproved);
}
