/*
 * Chooses the upgrade service for a unit or a bid by the kind of file at `m_path`. Both creating
 * methods ask `isGeneration4`, which also refuses a file of a kind that it does not know, and both
 * hand the shared inputs to the service. A bid's service needs the old-file set as well, so
 * `setOldFileSet` must be called before one is created.
 */
#include "TarnUpdateServiceMgr.h"

#include "QuillException.h"
#include "TarnNewJobUpdateService.h"
#include "TarnOldBidUpdateService.h"
#include "TarnOldJobUpdateService.h"

namespace {

// A smart pointer holds the service until its plug-ins are loaded, so an exception from
// `loadPlugins` destroys it; after that the raw pointer leaves it to the caller.
template <typename Service, typename... Arguments>
IQuillUpdateService* createLoaded(Arguments&&... arguments)
{
    auto service = std::make_unique<Service>(std::forward<Arguments>(arguments)...);
    service->loadPlugins();
    return service.release();
}

} // namespace

TarnUpdateServiceMgr::TarnUpdateServiceMgr(IQuillContextService* context, NimbPluginFacades* auditPluginFacades,
                                           IQuillDataProvider* provider, TarnProductType product, const QString& path,
                                           VelaModel reference, TarnTransData transData,
                                           NimbPluginFacades* plainPluginFacades)
    : QuillUpdateServiceMgr(context, auditPluginFacades, provider),
      m_inputs{context, auditPluginFacades, plainPluginFacades, product, transData, std::move(reference)}, m_path(path)
{}

IQuillUpdateService* TarnUpdateServiceMgr::createJobUpdateService()
{
    if (isGeneration4())
        return createLoaded<TarnOldJobUpdateService>(m_inputs, getJobDataProvider());
    return createLoaded<TarnNewJobUpdateService>(m_inputs, getJobDataProvider());
}

IQuillUpdateService* TarnUpdateServiceMgr::createBidUpdateService()
{
    // Asked first, so a file of an unsupported kind is reported as such even when the old-file set
    // is missing too.
    const bool generation4 = isGeneration4();
    if (!m_oldFileSet)
        throw QuillException(m_path + QStringLiteral("：升级时没有保留旧文件的副本"));
    if (generation4)
        return createLoaded<TarnOldBidUpdateService>(m_inputs, getBidDataProvider(), m_oldFileSet);
    return createLoaded<TarnNewBidUpdateService>(m_inputs, getBidDataProvider(), m_oldFileSet);
}

bool TarnUpdateServiceMgr::isGeneration4() const
{
    if (QuillFileExtUtils::isTarn6File(m_path) || QuillFileExtUtils::isTarn5File(m_path))
        return false;
    if (QuillFileExtUtils::isTarn4File(m_path))
        return true;
    throw QuillException(m_path + QStringLiteral("：不是可以升级的审核工程版本"));
}
