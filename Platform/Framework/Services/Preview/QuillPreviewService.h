#pragma once

// The framework's base classes of what a project shows: its information (QuillProjectInfoService), the bid's cost
// (QuillBidCostService) and the previews of a bid and of a unit, with the base they share.

#include "IQuillServiceContainer.h"
#include "QuillBuilderPreviewFile.h"
#include "QuillRegionPlugin.h"
#include "VelaGridDataSource.h"

class QuillProjectInfoService : public IQuillProjectInfoService
{
public:
    explicit QuillProjectInfoService(IQuillProjectService* project) : m_project(project) {}

    QuillProjectInfo getProjectInfo() override;

private:
    IQuillProjectService* m_project;
};

class QuillBidCostService : public QuillSubService, public IQuillBidCostService
{
public:
    using QuillSubService::QuillSubService;

    VelaModel getBidCostModel() override { return m_model; }
    void LoadBidCostAnalysisData() override;
    QString getBidCostAnalysisVelaFilePath() override;

private:
    VelaModel m_model;
};

class QuillBasePrevicewService : public QuillSubService
{
public:
    using QuillSubService::QuillSubService;

protected:
    /// The region's, or one that lists all nodes but the editor units.
    IQuillPreviewServicePlugin* getServicePlugin() const;

    std::unique_ptr<QuillBuilderPreviewFile> m_previewFile = std::make_unique<QuillBuilderPreviewFile>();
};

class QuillBidPreviewService : public QuillBasePrevicewService, public virtual IQuillBidPreviewService
{
public:
    explicit QuillBidPreviewService(IQuillBidProjectService* bid) : QuillBasePrevicewService(bid), m_bid(bid) {}

    void init(IQuillBidCostService* cost, IQuillProjectInfoService* projectInfo);

    void LoadBidPreviewData() override;
    const QuillProjectInfo& getProjectInfo() override { return m_info; }
    const QuillPreviewGrid& getCostGrid() override { return m_grid; }
    void doSavePreview() override;

    QuillBuilderPreviewFile* getPreviewFile() const { return m_previewFile.get(); }

protected:
    virtual void LoadBidProjectInfoData();
    virtual void LoadBidCostData();
    /// Whether the cost grid lists nodes of this type.
    virtual bool checkNodeType(NodeType listed) = 0;
    virtual std::unique_ptr<VelaGridDataSource> getGridDataSourceModel(const NimbVector<VelaView>& views,
                                                                       const QString& templatePath);
    virtual QString getPreviewTemplatePath() = 0;

    IQuillBidProjectService* const m_bid;
    /// The node whose preview is made.
    VelaRecord m_node;

private:
    IQuillBidCostService* m_cost = nullptr;
    IQuillProjectInfoService* m_projectInfo = nullptr;
    QuillProjectInfo m_info;
    QuillPreviewGrid m_grid;
};

class QuillJobPreviewService : public QuillBasePrevicewService, public IQuillJobPreviewService
{
public:
    explicit QuillJobPreviewService(IQuillJobProjectService* job) : QuillBasePrevicewService(job), m_job(job) {}

    void doSavePreview() override;

private:
    IQuillJobProjectService* m_job;
};
