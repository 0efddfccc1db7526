#include "TarnBidUpdateHandler.h"

#include "TarnNewUpdateUtils.h"
#include "TarnUtils.h"

TarnBidUpdateHandler::TarnBidUpdateHandler(VelaModel oldModel, VelaModel newModel, VelaModel submitted)
    : m_oldModel(std::move(oldModel)), m_newModel(std::move(newModel)), m_submitted(std::move(submitted))
{}

void TarnBidUpdateHandler::execute() const
{
    dealTableSSFields(ptnOption);
    dealTableSSFields(ptnJS_Option);
    TarnNewUpdateUtils::dealAnalyseReport(m_oldModel, m_newModel);
}

void TarnBidUpdateHandler::dealTableSSFields(const QString& tableName) const
{
    const VelaTable oldTable = businessTable(m_oldModel, tableName);
    const VelaTable newTable = businessTable(m_newModel, tableName);
    if (!oldTable || !newTable)
        return;
    QStringList fields = TarnUtils::getSSFieldList(newTable);
    if (tableName == ptnOption)
        fields.append(pfnAuditingProjType);
    TarnUtils::dealUpdateFromSS(oldTable, newTable, fields);
    if (!fields.isEmpty() && m_submitted)
        TarnUtils::dealUpdateFromSD(businessTable(m_submitted, tableName), newTable, fields);
}
