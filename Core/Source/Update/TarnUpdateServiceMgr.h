#pragma once

#include "QuillUpdateServiceMgr.h"
#include "TarnBaseUpdateService.h"

/// Picks the upgrade service of an audit project by the generation of its file. A file of no audit generation, and a
/// bid without an old-file set, are a QuillException.
class TarnUpdateServiceMgr : public QuillUpdateServiceMgr
{
public:
    /// `reference` is the model as the file held it. Either list of plug-in libraries may be null.
    TarnUpdateServiceMgr(IQuillContextService* context, NimbPluginFacades* auditPluginFacades,
                         IQuillDataProvider* provider, TarnProductType product, const QString& path,
                         VelaModel reference, TarnTransData transData, NimbPluginFacades* plainPluginFacades);

    /// A copy of the bid's model files, taken before anything was done to them; borrowed.
    void setOldFileSet(IQuillBidDataProvider* oldFileSet) { m_oldFileSet = oldFileSet; }

protected:
    IQuillUpdateService* createJobUpdateService() override;
    IQuillUpdateService* createBidUpdateService() override;

private:
    bool isGeneration4() const;

    TarnUpdateInputs m_inputs;
    QString m_path;
    IQuillBidDataProvider* m_oldFileSet = nullptr;
};
