#pragma once

// The framework's own upgrade: the rows of a model are carried, table by table and field by field, into the current
// plain template. With the update type of generation 4 every model is, else only the stale ones. A model's hash is
// stored once its file is saved.

#include "QuillBaseUpdateService.h"
#include "QuillProjectTemplates.h"

class QuillPlainUpdateService : public QuillBaseUpdateService
{
protected:
    QuillPlainUpdateService(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                            IQuillDataProvider& provider);

    bool isOldGeneration() const { return getUpdateType() == QuillUpdateType::OldGeneration; }
    /// Makes the new project model from the old one.
    void carryProjModel(const QString& ident, QuillUpdateKind kind);
    /// Carries and saves the function data and the configuration.
    void carrySideModels();

    const QuillProjectTemplates m_templates;

private:
    VelaModel carryFile(const QString& file, const QString& ident, VelaModel oldModel) const;

    IQuillDataProvider& m_project;
};

class QuillJobUpdateService : public QuillPlainUpdateService
{
public:
    /// `node` is empty for a stand-alone unit.
    QuillJobUpdateService(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                          IQuillJobDataProvider& provider, VelaRecord node = {});

    bool updateJob(QuillUpdateKind kind, QMutex* mutex, QString& message) override;

private:
    QString templateIdent(QuillUpdateKind kind) const;

    IQuillJobDataProvider& m_provider;
    const VelaRecord m_node;
};

class QuillBidUpdateService : public QuillPlainUpdateService
{
public:
    QuillBidUpdateService(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                          IQuillBidDataProvider& provider);

    bool updateBid() override;

private:
    void askPlugins();
    void carryBidModel();
    bool updateNodeFiles();
    bool updateNodeFile(const VelaRecord& node);

    IQuillBidDataProvider& m_provider;
};
