#pragma once

#include "ITarnJSService.h"
#include "JorvProjectServices.h"
#include "TarnAuditJobProjectService.h"
#include "TarnJSFuncDataService.h"

/// What the settlement audit's units within and outside the contract share.
template <typename Base>
class TarnJSJobProjectService : public TarnAuditJobProjectService<Base>
{
public:
    using TarnAuditJobProjectService<Base>::TarnAuditJobProjectService;

    int getProjectType() override { return c_nTarnJSProjType; }

    IQuillFuncDataService* getFuncDataService() override
    {
        return ensureSubService<TarnJSFuncDataService>(this->m_funcDataService, this->m_regionFacade, this);
    }

    VelaModel getAttachedModel() override { return m_attachedModel; }
    void setAttachedModel(VelaModel model) override { m_attachedModel = std::move(model); }

protected:
    /// Only a unit of a bid has one. See TarnSSEditModel::ofJob() for `fileType`.
    VelaModel editorModel(std::optional<NodeType> fileType)
    {
        return this->getBidProjectService() ? this->m_editorModel.ofJob(*this, fileType) : VelaModel();
    }

    /// `vatFields` count only in a unit that deducts input VAT resource by resource.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the second counts only under a condition
    void watchAlso(const QStringList& fields, const QStringList& vatFields)
    {
        constexpr int kVATByResource = 3;
        this->m_watchedFields += fields;
        if (this->getJobInfo()->getVATMode() == kVATByResource)
            this->m_watchedFields += vatFields;
    }

private:
    VelaModel m_attachedModel;
};
