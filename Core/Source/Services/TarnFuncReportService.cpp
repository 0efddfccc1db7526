/*
 * Brings job and bid reports into the function data and fills the report attributes of its nodes.
 * Project nodes and function data nodes are separate records with the same ID, and
 * findFuncDataNode() leads from one to the other.
 */
#include "TarnFuncReportService.h"

#include "IQuillProgressForm.h"
#include "IQuillService.h"
#include "TarnReportUtils.h"

TarnFuncReportService::TarnFuncReportService(IQuillProjectService* project, TarnProductType product)
    : QuillBaseFuncReportService(project), m_product(product)
{}

void TarnFuncReportService::importJobReport(VelaRecord node)
{
    TarnReportUtils::importJobReport(getFuncDataSerivce()->getFuncDataModel(), node);
}

void TarnFuncReportService::importJobReportOfNode(IQuillService* service, VelaRecord node)
{
    // Writes to the function data of the given service's project, but looks the node up in this
    // service's own.
    TarnReportUtils::importJobReport(service->getProjectService()->getFuncDataService()->getFuncDataModel(),
                                     findFuncDataNode(node));
}

void TarnFuncReportService::importBidReport(VelaRecord node)
{
    TarnReportUtils::importBidReport(getFuncDataSerivce()->getFuncDataModel(), node);
}

void TarnFuncReportService::fillAllBidNodeReports(VelaRecord node, IQuillProgressForm* progressForm)
{
    const VelaTable nodes = node.table();
    for (int i = 0; i < nodes.recordCount(); ++i) {
        // Counts the nodes already done: with four nodes it shows 0, 25, 50 and 75.
        if (progressForm)
            progressForm->updateProgress(c_sOnLoadingReport, i * 100 / nodes.recordCount());
        fillOneBidNodeReport(nodes.record(i));
    }
}

void TarnFuncReportService::fillReportAttributes(VelaRecord node, VelaModel model)
{
    // A model without databases gives an empty option table instead of a call to database(0).
    const VelaPropTable options(model.databaseCount() ? model.database(0).findTable(ptnOption) : VelaTable());
    setIfPresent(findFuncDataNode(node), pfnReportAttributes,
                 TarnFuncDataModelUtils::getReportAttributes(m_product, options, node));
}

void TarnFuncReportService::fillReportAttributesOfNode(VelaRecord node, QStringList)
{
    // A virtual call, so a subclass's way of choosing the node applies here too.
    fillReportAttributes(std::move(node), m_project->getProjModel());
}

VelaRecord TarnFuncReportService::findFuncDataNode(const VelaRecord& node) const
{
    return node ? getFuncDataSerivce()->getFuncBidService()->findBidNode(node.id()) : VelaRecord();
}
