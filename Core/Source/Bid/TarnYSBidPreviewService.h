#pragma once

#include "ITarnService.h"
#include "QuillPreviewService.h"

class TarnYSBidCostService : public QuillBidCostService
{
public:
    using QuillBidCostService::QuillBidCostService;

    QString getBidCostAnalysisVelaFilePath() override;

protected:
    /// The file below the audit product's regional model-file folder when it is there, else below its core one (a
    /// region folder holds only what differs, and many regions have none), else the framework's template.
    QString regionalTemplateOrDefault(const QString& relativePath);
};

/// Supplies the audit columns of a cost preview; see QuillCellPluginScope.
class TarnBidCostCellPlugin : public IQuillDataSourceassignValueToCellPlugin
{
public:
    TarnBidCostCellPlugin(IQuillBidProjectService* bid, bool isBudget) : m_bid(bid), m_isBudget(isBudget) {}
    // Values of `isBudget`.
    static constexpr bool kBudget = true;
    static constexpr bool kSettlement = false;

    void assignValueToCell(int column, VelaRecord row, QVariant& value, VelaGridDataSource* grid) override;

protected:
    /// The project's own node, unless overridden.
    virtual VelaRecord previewedNode() const;

private:
    IQuillBidProjectService* m_bid;
    bool m_isBudget;
};

class TarnYSBidPreviewService : public QuillBidPreviewService, public ITarnYSBidPreviewServie
{
public:
    explicit TarnYSBidPreviewService(IQuillBidProjectService* bid);

    void LoadBidPreviewData() override;
    void setBidNodeRecord(VelaRecord node) override { m_node = std::move(node); }
    const VelaRecord& getBidNodeRecord() const { return m_node; }
    QString getPreviewTemplatePath() override;

protected:
    bool checkNodeType(NodeType listed) override;
    std::unique_ptr<VelaGridDataSource> getGridDataSourceModel(const NimbVector<VelaView>& views,
                                                               const QString& templatePath) override;

private:
    NodeType previewedType() const { return m_node ? nodeType(m_node) : NodeType::Project; }
};
