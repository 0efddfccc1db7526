#include "QuillBaseUpdateService.h"

#include "IQuillProgressForm.h"

QuillBaseUpdateService::QuillBaseUpdateService(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                                               QuillUpdateType type)
    : m_context(context), m_pluginFacades(pluginFacades), m_updateType(type)
{}

void QuillBaseUpdateService::loadPlugins()
{
    if (std::exchange(m_pluginsLoaded, true))
        return;
    doRegistCommonPluginsBeforeRigons();
    m_plugins.load(m_pluginFacades, this);
}

void QuillBaseUpdateService::setBidNodeTypeByUpdateType(QuillUpdateKind kind)
{
    switch (kind) {
    case QuillUpdateKind::Unit:
        return setBidNodeType(NodeType::Unit);
    case QuillUpdateKind::Bid:
        return setBidNodeType(NodeType::Project);
    case QuillUpdateKind::BidEditor:
        return setBidNodeType(NodeType::BidEditor);
    case QuillUpdateKind::BuildingEditor:
        return setBidNodeType(NodeType::BuildingEditor);
    }
}

void QuillBaseUpdateService::doBeginProgress(const QString& title)
{
    if (m_progressForm && m_progressForm->currentPercentage() == IQuillProgressForm::kNotShown) {
        m_progressForm->beginProgress(title);
        m_beganProgress = true;
    }
}

void QuillBaseUpdateService::doUpdateProgress(const QString& text, int percentage)
{
    if (m_progressForm)
        m_progressForm->updateProgress(text, percentage);
}

void QuillBaseUpdateService::doEndProgress()
{
    if (std::exchange(m_beganProgress, false) && m_progressForm)
        m_progressForm->endProgress();
}

void QuillBaseUpdateService::doBeforeUpdate(IQuillDataProvider* provider, const VelaModel& oldModel,
                                            const VelaModel& newModel, QuillUpdateKind kind)
{
    forEachGrowing(m_stepPlugins, [&](auto* plugin) { plugin->beforeUpdate(provider, oldModel, newModel, kind); });
}

void QuillBaseUpdateService::doAfterUpdate(const VelaModel& oldModel, const VelaModel& newModel, QuillUpdateKind kind)
{
    forEachGrowing(m_stepPlugins, [&](auto* plugin) { plugin->afterUpdate(oldModel, newModel, kind); });
}

void QuillBaseUpdateService::doBeforeBidUpdate(IQuillRegionConfigs* regionConfigs,
                                               IQuillClassificationConfig* classification,
                                               IQuillBidDataProvider* provider, QuillBidType bidType)
{
    forEachGrowing(m_stepPlugins,
                   [&](auto* plugin) { plugin->beforeBidUpdate(regionConfigs, classification, provider, bidType); });
}

void QuillBaseUpdateService::doAfterBidUpdate(IQuillBidDataProvider* provider, const VelaModel& newBid,
                                              QuillBidType bidType, const VelaModel& oldBid)
{
    forEachGrowing(m_stepPlugins, [&](auto* plugin) { plugin->afterBidUpdate(provider, newBid, bidType, oldBid); });
}

bool QuillBaseUpdateModelHandler::execute()
{
    m_result = false;
    prepare();
    if (isUpToDate()) {
        keepOldModel();
    } else {
        beforeUpdate();
        m_result = updateModel();
        afterUpdate();
    }
    finish();
    return m_result;
}

void QuillBaseUpdateModelHandler::keepOldModel()
{
    m_newModel = m_oldModel;
    m_service->setNewProjModel(m_newModel);
}
