/*
 * Passes the stages of an upgrade on to the plug-ins registered for them. The four lists are
 * private, and the getters in the header hand out pointers to them for filling, so a plug-in takes
 * part in a stage only once it stands in that stage's list. `requireConsent` turns a refusal into
 * an exception, which keeps its caller from going on.
 */
#include "TarnBaseUpdateService.h"

#include "QuillException.h"
#include "QuillVelaUtils.h"

// The base class is initialised before the members, so it reads the context and the plug-in list
// before `inputs` is moved from.
TarnBaseUpdateService::TarnBaseUpdateService(TarnUpdateInputs inputs)
    : QuillBaseUpdateService(inputs.context, inputs.auditPluginFacades, QuillUpdateType::CurrentGeneration),
      m_in(std::move(inputs))
{}

void TarnBaseUpdateService::doBeforeModelUpdate(IQuillDataProvider* provider, const VelaRecord& node,
                                                const VelaModel& oldModel, const VelaModel& reference)
{
    forEachGrowing(m_beforeModelUpdate,
                   [&](auto* plugin) { plugin->doBeforeModelUpdate(provider, node, oldModel, reference); });
}

void TarnBaseUpdateService::queryCanUpdate(IQuillDataProvider* provider, bool& ok, QString& message)
{
    // The size is read again in each round, so a plug-in added during the query can still be
    // asked.
    for (int i = 0; i < m_canUpdate.size(); ++i) {
        m_canUpdate.at(i)->queryCanUpdate(provider, ok, message);
        if (ok)
            return;
    }
}

void TarnBaseUpdateService::fireAfterModelUpdatePlugins(IQuillDataProvider* provider, const VelaRecord& node,
                                                        const VelaModel& upgraded, const VelaModel& editor,
                                                        const VelaModel& reference)
{
    forEachGrowing(m_afterModelUpdate,
                   [&](auto* plugin) { plugin->doAfterModelUpdate(provider, node, upgraded, editor, reference); });
}

void TarnBaseUpdateService::fireAfterUpdatePlugins(IQuillDataProvider* provider, const VelaRecord& node,
                                                   const VelaModel& upgraded, const VelaModel& editor,
                                                   const VelaModel& reference)
{
    forEachGrowing(m_afterUpdate,
                   [&](auto* plugin) { plugin->doAfterUpdate(provider, node, upgraded, editor, reference); });
}

void TarnBaseUpdateService::requireConsent(IQuillDataProvider* provider)
{
    // Starts as consent, so an empty list lets the upgrade go ahead.
    bool ok = true;
    QString message;
    queryCanUpdate(provider, ok, message);
    if (!ok)
        throw QuillException(message, QuillException::kUpgradeRefused);
}

void loadIfEmpty(VelaModel& model, const QString& file)
{
    // A model that was handed over is kept, and the file is not read.
    if (!model)
        model = QuillShareVelaUtils::loadVelaModel(file, kLoadForEditing);
}
