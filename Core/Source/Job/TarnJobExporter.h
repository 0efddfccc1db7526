#pragma once

#include "ITarnProjectService.h"

/// Gives the folder of a unit that is being saved out what an audit project has beside its models: the editor copy
/// and the basis, both cut down to this unit. The unit's own project is only read; whatever cannot be copied throws.
class TarnJobExporter
{
public:
    TarnJobExporter(IQuillJobProjectService& job, IQuillJobDataProvider& target);

    void addAuditFiles() const;

private:
    void copySSEditFilesForJob() const;
    void cloneFuncDataForJob(const QString& unitFile, int partnerID) const;
    static void deleteOtherModelFilesForJob(const QString& folder, const QString& unitFile);
    static void reduceConfigIniForJob(const QString& folder, int partnerID);
    void copyAuditingBasisForJob() const;

    const VelaRecord m_node;
    const QString m_sourceModels;
    const QString m_targetModels;
    const QString m_targetModelName;
};
