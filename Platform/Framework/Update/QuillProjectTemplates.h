#pragma once

#include "IQuillContextService.h"
#include "IQuillDataProvider.h"

/// The installed templates of the product and the region of one project folder, and whether the project's models were
/// made from them. Templates that are not installed are a QuillException.
class QuillProjectTemplates
{
public:
    QuillProjectTemplates(IQuillContextService* context, const QString& workPath);

    const QuillProjectOverview& overview() const { return m_overview; }
    IQuillRegionConfigs* regionConfigs() const { return m_regionConfigs; }
    IQuillClassificationConfig* plainConfig() const;

    /// They go by the stored hashes: an audit project's by those of its audit templates. A node without a file does not
    /// count.
    bool isProjectStale(IQuillBidDataProvider& bid) const;
    bool isBidStale(const IQuillBidDataProvider& bid) const;
    bool isUnitStale(const IQuillJobDataProvider& unit) const;

    bool hasPlainTemplate(const QString& ident) const;
    VelaModel newPlainModel(const QString& ident) const;
    /// Notes that the provider's model was made from the ident's plain template.
    void storeHash(IQuillDataProvider& provider, const QString& ident) const;
    /// Gives a project that has lost its function data the template's.
    void provideFuncData(const IQuillDataProvider& provider) const;

private:
    bool isStale(const IQuillDataProvider& provider, const QString& ident, const QString& auditHashKey) const;
    QString plainTemplateFile(const QString& ident) const;

    QuillProjectOverview m_overview;
    IQuillRegionConfigs* m_regionConfigs;
};
