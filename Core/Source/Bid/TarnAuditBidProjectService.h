#pragma once

#include "QuillBaseBidProjectService.h"
#include "TarnAuditingDBUtils.h"
#include "TarnBidSyncUtils.h"
#include "TarnCommandBracket.h"
#include "TarnSSEditModel.h"
#include "TarnServiceTriggers.h"

/// What the bid project services of all audit modules do beside the framework's work.
class TarnAuditBidSteps
{
public:
    TarnAuditBidSteps(ITarnBidProjectService& bid, TarnProductType product) : m_bid(bid), m_product(product) {}

    QString editorFolder() const;
    VelaModel editorModel() { return m_editorModel.ofBid(m_bid); }
    /// Of the bid and of its open units.
    void resetEditorModels();
    IQuillClassificationConfig* editorBidInfo();

    void deletePartners(const VelaRecordList& nodes, const VelaRecord& building);
    void deleteAuditingBasisOfJob(int nodeID);
    /// Takes the basis documents of the unit into the bid's, as documents of `node`.
    void importJobBasisFile(IQuillJobService* job, const VelaRecord& node, int sourceNodeID);
    /// Where a unit that becomes a node's own comes from.
    enum class UnitSource { OtherBid, StandAlone };
    /// Gives `node` the basis documents and the submitted-side file of a unit that is about to become its own.
    void importSubmittedSide(IQuillJobService* job, const VelaRecord& node, UnitSource source, int sourceNodeID);
    /// Notes in the unit's provider that its model stems from the installed audit template.
    void storeClassificationHash(IQuillJobService* job) const;
    /// The same for the unit of `node` that was copied from `job`, which may still belong to another project: that
    /// one's provider is left as it is.
    void storeClassificationHash(IQuillJobService* job, const VelaRecord& node) const;

    /// The first unit of a compared audit that has just been made, unless the user has turned that off.
    VelaRecord firstUnitToReview(const VelaTable& nodes) const;

private:
    ITarnBidProjectService& m_bid;
    const TarnProductType m_product;
    TarnSSEditModel m_editorModel;
    IQuillClassificationConfig* m_editorBidInfo = nullptr;
};

/// A framework bid project service with the command bracket and the editor copy of an audit.
template <typename Base, TarnProductType Product>
class TarnAuditBidProjectService : public TarnBracketedProjectService<Base>, public virtual ITarnBidProjectService
{
public:
    TarnAuditBidProjectService(IQuillServiceFacade* facade, IQuillContextService* context, IQuillService* bidService,
                               INimbBizServiveRegionPluginFacade* regionFacade)
        : TarnBracketedProjectService<Base>(facade, context, bidService, regionFacade)
    {}

    void beforeDeleteJob(VelaRecord node) override { m_steps.deletePartners({node}, {}); }

    void deleteJobItemData(int nodeID) override
    {
        Base::deleteJobItemData(nodeID);
        m_steps.deleteAuditingBasisOfJob(nodeID);
    }

    void restoreDeletedRecords() override
    {
        const VelaModel project = this->getProjModel();
        if (!project)
            return;
        restoreCachedRows();
        this->m_bracket.completeUndoStep();
        if (!m_commandFetched) {
            project.fetchCommand();
            m_commandFetched = true;
        }
    }

    VelaModel getSSEditModel() override { return m_steps.editorModel(); }
    void resetSSEditModel() override { m_steps.resetEditorModels(); }
    void setCommandFetched(bool fetched) override { m_commandFetched = fetched; }
    IQuillClassificationConfig* getSSEditBidInfo() override { return m_steps.editorBidInfo(); }

    ITarnBidProjectServicePlugin* getTarnBidProjectServicePlugin() override
    {
        return this->template pluginAs<ITarnBidProjectServicePlugin>();
    }

protected:
    virtual void restoreCachedRows() { this->m_bracket.restore(); }

    void beforeDeleteBuilding(const VelaRecordList& records, VelaRecord building) override
    {
        Base::beforeDeleteBuilding(records, building);
        m_steps.deletePartners(records, building);
    }

    QuillBidServiceTrigger* createBidServiceTrigger() override { return new TarnBidServiceTrigger(this); }

    VelaRecord getCurrentItemJobBidNode(VelaTable nodes) override
    {
        VelaRecord current = Base::getCurrentItemJobBidNode(nodes);
        return current ? current : m_steps.firstUnitToReview(nodes);
    }

    void syncSummaryRow(const VelaRecord& node) override
    {
        Base::syncSummaryRow(node);
        TarnBidSyncUtils::setSummarySSBaseAmount(node);
    }

    bool isResourceLeftOut(const VelaRecord& resource) override { return TarnResourceUtils::isEmptyRecord(resource); }

    void storeJobClassificationHash(IQuillJobService* job)
    {
        const std::scoped_lock<Base> locked(*this);
        m_steps.storeClassificationHash(job);
    }

    void storeJobClassificationHash(IQuillJobService* job, const VelaRecord& node)
    {
        const std::scoped_lock<Base> locked(*this);
        m_steps.storeClassificationHash(job, node);
    }

    TarnAuditBidSteps m_steps{*this, Product};

private:
    bool m_commandFetched = true;
};
