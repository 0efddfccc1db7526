#include "TarnOldModelToNewModelBuilders.h"

#include "IQuillDataProvider.h"
#include "QuillVelaUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnBidUpdateHandler.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnModelBuilder.h"
#include "TarnNewAuditModelBuilder.h"
#include "TarnNewUpdateUtils.h"
#include "TarnReportUtils.h"
#include "TarnSSEditFileUtils.h"
#include "TarnUtils.h"

namespace {

using Source = TarnNewAuditModelBuilder::Source;

const QStringList kWholeTables{ptnAuditingLink, ptnContractBQItem, ptnFilterCondition, ptnDeltaSummaryMacro};
const QStringList kSettlementOptionTwins{pfn_SS_JS_UnifiedAdjust,
                                         pfn_SS_JS_InputMethodID,
                                         pfn_SS_JS_LaborBalanceStyle,
                                         pfn_SS_JS_MaterialBalanceStyle,
                                         pfn_SS_JS_MachineBalanceStyle,
                                         pfn_SS_JS_RGPointAdjustStyle,
                                         pfn_SS_JS_GXPointAdjustStyle,
                                         pfn_SS_JS_CLPointAdjustStyle,
                                         pfn_SS_JS_ZGPointAdjustStyle,
                                         pfn_SS_JS_ContractAmount,
                                         pfn_SS_JS_EquipmentCurPeriodLaborBlance};

} // namespace

TarnBidOldModelToNewModelBuilder::TarnBidOldModelToNewModelBuilder(TarnBidBuildInputs inputs, VelaModel oldModel)
    : TarnBidModelBuilder(std::move(inputs)), m_oldModel(std::move(oldModel))
{}

VelaModel TarnBidOldModelToNewModelBuilder::buildModel(bool copySS)
{
    copyBidModelData(copySS);
    m_model.fetchCommand();
    return m_model;
}

void TarnBidOldModelToNewModelBuilder::copySSData(const VelaModel& model, const VelaModel&)
{
    TarnUtils::setProjTransData(m_in.transData, m_in.product, model, {});
    TarnNewAuditModelBuilder().copyModelData(m_oldModel, model, Source::Current);
    TarnBidUpdateHandler(m_oldModel, model, loadSSEditBidModel()).execute();
}

VelaModel TarnBidOldModelToNewModelBuilder::loadSSEditBidModel() const
{
    const QString editorFolder = TarnSSEditFileUtils::getSSEditFilePath(m_in.provider->getVelaFilesPath());
    return QuillShareVelaUtils::loadIfExists(TarnSSEditFileUtils::getSSEditVelaFilesPath(editorFolder) + CBidFile,
                                             kLoadSource);
}

void TarnBidTarn4OldModelToNewModelBuilder::copySSData(const VelaModel& model, const VelaModel&)
{
    TarnUtils::setProjTransData(m_in.transData, m_in.product, model, {});
    TarnNewAuditModelBuilder().copyModelData(m_oldModel, model, Source::Generation4);
}

TarnJobOldModelToNewModelBuilder::TarnJobOldModelToNewModelBuilder(IQuillContextService* context, VelaModel oldModel,
                                                                   TarnProductType product, TarnTransData transData,
                                                                   IQuillProgressForm* progressForm, VelaModel funcData)
    : TarnJobModelBuilder(nullptr, context, product, transData, {}, progressForm, std::move(funcData)),
      m_oldModel(std::move(oldModel))
{}

void TarnJobOldModelToNewModelBuilder::afterCopySDData(const VelaModel& model)
{
    TarnJSHTWdoSummaryJCData::execute(businessTable(model, ptnSummary));
}

void TarnJobOldModelToNewModelBuilder::copySSData(const VelaModel& model, VelaModel& source)
{
    TarnUtils::setProjTransData(m_transData, m_product, model, {});
    TarnNewAuditModelBuilder().copyModelData(m_oldModel, model, Source::Current);
    TarnUtils::dealOptionData(m_oldModel, model, TarnUtils::kFromAuditModel);
    TarnUtils::dealPeriodInfo(m_oldModel, model);
    TarnNewUpdateUtils::dealAnalyseReport(m_oldModel, model);
    TarnUtils::dealInputVATFactorData(m_oldModel, model, TarnUtils::kFromAuditModel);
    copyWholeTables(m_oldModel, model);
    copyJSOptionSSFields(m_oldModel, model);
    if (TarnDynamicCalcUtils::isNeedCopySDInfo(m_oldModel))
        TarnDynamicCalcUtils::copySDPrefixFromSDModel(model, source);
    source = {};
}

bool TarnJobOldModelToNewModelBuilder::isWithinContract(const VelaModel& source) const
{
    return m_node ? TarnJobModelBuilder::isWithinContract(source)
                  : TarnAuditingDBHTUtils::getjobJSHTType(source) == kWithinContract;
}

void TarnJobOldModelToNewModelBuilder::refuseLostRows(const VelaModel& source, const VelaModel& model, bool) const
{
    refuseLossyCopy(source, model);
}

void TarnJobOldModelToNewModelBuilder::copyWholeTables(const VelaModel& oldModel, const VelaModel& newModel)
{
    for (const QString& name : kWholeTables)
        QuillVelaUtils::replaceRows(businessTable(newModel, name), businessTable(oldModel, name));
}

void TarnJobOldModelToNewModelBuilder::copyJSOptionSSFields(const VelaModel& oldModel, const VelaModel& newModel)
{
    const VelaPropTable oldOptions = optionsOf(oldModel, ptnJS_Option);
    const VelaPropTable newOptions = optionsOf(newModel, ptnJS_Option);
    for (const QString& field : kSettlementOptionTwins)
        QuillShareVelaUtils::copyFieldValue(newOptions, oldOptions, field, field);
}

void TarnJobTarn4OldModelToNewModelBuilder::afterCopySDData(const VelaModel& model)
{
    if (!m_funcData)
        return;
    if (const VelaTable folders = businessTable(m_funcData, ptnReportFolder); folders && !m_node)
        folders.clear();
    TarnReportUtils::importDynamicReport(getTarnContextService(), m_funcData, model, m_node, TarnProductType::Budget);
}

void TarnJobTarn4OldModelToNewModelBuilder::copySSData(const VelaModel& model, VelaModel& source)
{
    TarnUtils::setProjTransData(m_transData, m_product, model, {});
    TarnNewAuditModelBuilder().copyModelData(m_oldModel, model, Source::Generation4);
    TarnDynamicCalcUtils::dealDynamicCalcTarn4toTarn5(m_oldModel, model);
    source = {};
}
