/*
 * Settlement variant of the report service, which looks nodes up again before the shared code uses
 * them.
 */
#include "TarnJSFuncDataService.h"

TarnJSFuncReportService::TarnJSFuncReportService(IQuillProjectService* project)
    : TarnFuncReportService(project, TarnProductType::Settlement)
{}

void TarnJSFuncReportService::importJobReportOfNode(IQuillService*, VelaRecord node)
{
    // An empty node imports nothing.
    if (node)
        importJobReport(findFuncDataNode(node));
}

void TarnJSFuncReportService::fillReportAttributes(VelaRecord node, VelaModel model)
{
    VelaTable nodes = businessTable(model, ptnBidNode);
    if (!nodes)
        nodes = businessTable(m_project->getProjModel(), ptnBidNode);
    // A unit's own service knows of no tree.
    const VelaRecord current = node ? nodes.findByID(node.id()) : VelaRecord();
    // Only the node may be replaced; the options still come from the `model` passed in.
    TarnFuncReportService::fillReportAttributes(current ? current : node, std::move(model));
}
