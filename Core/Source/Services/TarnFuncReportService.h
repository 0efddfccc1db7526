/*
 * Declares the report service that audit modules derive from; the product given at construction
 * decides which report attributes are worked out.
 */
#pragma once

#include "QuillFuncDataService.h"
#include "TarnTypes.h"

/// The report steps of all audit modules.
class TarnFuncReportService : public QuillBaseFuncReportService
{
public:
    TarnFuncReportService(IQuillProjectService* project, TarnProductType product);

    void importJobReport(VelaRecord node) override;
    void importJobReportOfNode(IQuillService* service, VelaRecord node) override;
    // Unlike importJobReportOfNode(), takes `node` as it is, without a lookup by ID.
    void importBidReport(VelaRecord node) override;
    void fillAllBidNodeReports(VelaRecord node, IQuillProgressForm* progressForm) override;
    void fillReportAttributes(VelaRecord node, VelaModel model) override;
    // `names` has no effect here: the attributes are filled as a whole, from the project's model.
    void fillReportAttributesOfNode(VelaRecord node, QStringList names) override;

protected:
    /// Empty for an empty node.
    VelaRecord findFuncDataNode(const VelaRecord& node) const;

private:
    TarnProductType m_product;
};
