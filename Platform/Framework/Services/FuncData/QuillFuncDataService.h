#pragma once

// The framework's base classes of the function data: the copy of it for some nodes (QuillCloneFuncDataProvider), the
// report service (QuillBaseFuncReportService) and the function-data service (QuillBaseFuncDataService).

#include "IQuillServiceContainer.h"
#include "QuillRegionPlugin.h"

class QuillCloneFuncDataProvider
{
public:
    /// A copy of the function data with only the listed nodes, as roots, and without the other nodes' reports.
    static VelaModel execute(const VelaModel& funcData, const QList<int>& nodeIDs);
};

/// Which reports a node gets is the product's to say.
class QuillBaseFuncReportService : public QuillSubService, public IQuillFuncReportService
{
public:
    using QuillSubService::QuillSubService;

    void fillOneBidNodeReport(VelaRecord node) override;

protected:
    IQuillFuncDataService* getFuncDataSerivce() const { return m_project->getFuncDataService(); }
};

class QuillBaseFuncDataService : public QuillSubService, public IQuillFuncDataService, private IQuillFuncBidService
{
public:
    using QuillSubService::QuillSubService;

    VelaModel getFuncDataModel() override { return m_model; }
    void setFuncDataModel(VelaModel funcData) override { m_model = std::move(funcData); }
    VelaModel getCloneSingleJobFuncDataModel(int nodeID) override;
    IQuillFuncBidService* getFuncBidService() override { return this; }

protected:
    template <typename Service>
    IQuillFuncReportService* ensureReportService()
    {
        return ensureSubService<Service>(m_reportService, m_regionFacade, m_project);
    }

private:
    VelaRecord findBidNode(int nodeID) override;
    void syncBidNodes(const VelaTable& nodes) override;

    VelaModel m_model;
    std::unique_ptr<QuillBaseFuncReportService> m_reportService;
};
