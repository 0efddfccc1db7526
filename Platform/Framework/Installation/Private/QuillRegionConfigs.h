#pragma once

#include "IQuillContextService.h"
#include "NimbIniFile.h"

#include <map>

/// The classifications of an installation's Classifications.ini, as one region sees them.
class QuillRegionConfigs final : public IQuillRegionConfigs
{
public:
    QuillRegionConfigs(const QString& installPath, const QString& region);
    ~QuillRegionConfigs() override;

    bool isEmpty() const { return m_classifications.empty(); }

    QList<IQuillClassificationConfig*> getClassifications(int bidType) override;
    IQuillClassificationConfig* findClassification(int bidType, const QString& id, const QString& displayID) override;
    IQuillClassificationConfig* getPlainConfig(QuillModule module, int generation) override;
    IQuillClassificationConfig* getAuditConfig(QuillModule module, int generation) override;

private:
    class Classification;

    IQuillClassificationConfig* find(const QString& id) const;

    const QString m_installPath;
    const QString m_region;
    const NimbIniFile m_ini;
    std::map<QString, std::unique_ptr<IQuillClassificationConfig>> m_classifications;
};
