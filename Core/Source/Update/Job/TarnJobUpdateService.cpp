/*
 * Holds the steps that unit upgrades share: deciding by a template hash whether a unit must be
 * rebuilt, saving it, and finding its editor copy. checkNeedUpdate() must run before
 * saveRebuiltUnit(), because it leaves in m_hash the value that is stored after the save.
 */
#include "TarnJobUpdateService.h"

#include "IQuillContextService.h"
#include "NimbStrUtils.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"
#include "TarnSSEditFileUtils.h"
#include "TarnUtils.h"

#include <QMutex>

TarnJobUpdateService::TarnJobUpdateService(TarnUpdateInputs inputs, IQuillJobDataProvider* provider, VelaRecord node)
    : TarnBaseUpdateService(std::move(inputs)), m_provider(provider), m_node(std::move(node))
{}

void TarnJobUpdateService::doRegistCommonPluginsBeforeRigons()
{
    // The list gets the address of a member, so the service must stay in place for as long as the
    // list is used.
    getAfterUpdatePlugins()->append(&m_measureItemPlugin);
}

bool TarnJobUpdateService::checkNeedUpdate(const VelaModel& oldModel, QMutex* mutex)
{
    const QMutexLocker lock(mutex);
    const ITarnClassificationConfig* config = TarnUtils::getJobClassificationConfig(oldModel, m_context, m_in.product);
    if (!config)
        throw QuillException(QStringLiteral("Can not find ClassificationConfig"));
    m_hash = config->getIdentHash(m_provider->getTemplateHashIdent(), kTemplateHash);
    return !oldModel.find(dbnAuditingDB) || !sameText(m_provider->getIdentValue(c_sINTarnHash), m_hash);
}

void TarnJobUpdateService::saveRebuiltUnit(const VelaModel& unit, QMutex* mutex)
{
    // An upgrade is not for the user to undo.
    unit.fetchCommand();
    // If the save throws, the old hash stays, and the next check still asks for the upgrade.
    QuillVelaUtils::saveModelToFile(unit, m_provider->getJobVelaFile());
    const QMutexLocker lock(mutex);
    m_provider->setIdentValue(c_sINTarnHash, m_hash);
}

VelaModel TarnJobUpdateService::loadEditorModel(NodeType namedAs) const
{
    const QVariant partner = valueIfPresent(m_node, pfn_SS_BidNodeID);
    // A unit of a bid without a partner ID must stop here, as toInt() would give 0 and a file name
    // would be built from that.
    if (m_node && !partner.isValid())
        return {};
    const QString name = m_node ? getNodeModelFileName(namedAs, partner.toInt()) : CJobFileName;
    return QuillShareVelaUtils::loadIfExists(TarnSSEditFileUtils::editorModelsOf(m_provider->getVelaFilesPath()) + name,
                                             kLoadEditorCopy);
}
