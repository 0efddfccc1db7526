/*
 * Hands the project services' calls on to the region's plug-in, asking it at the time of the call
 * for the interface that declares the method. Without that interface, arguments passed by
 * reference keep the caller's value, a template name comes back empty and a request to create an
 * editor answers false.
 */
#include "TarnProjectServicePlugins.h"

void TarnProjectServicePlugin::isNeedCacheField(const QString& table, const QString& field, bool& need)
{
    if (auto* region = m_region.as<ITarnProjectServicePlugin>())
        region->isNeedCacheField(table, field, need);
}

QString TarnBidProjectServicePlugin::getPreviewTemplate(NodeType type)
{
    auto* region = m_region.as<IQuillBidProjectServicePlugin>();
    return region ? region->getPreviewTemplate(type) : QString();
}

void TarnYSBidProjectServicePlugin::adjustBuildingEditorTemplate(QString& name)
{
    if (auto* region = m_region.as<ITarnYSBidProjectServicePlugin>())
        region->adjustBuildingEditorTemplate(name);
}

void TarnYSBidProjectServicePlugin::doAfterRestoreDeletedRecords(VelaModel deleted)
{
    if (auto* region = m_region.as<ITarnYSBidProjectServicePlugin>())
        region->doAfterRestoreDeletedRecords(std::move(deleted));
}

bool TarnYSBidProjectServicePlugin::createSSEditBuildingEditor(VelaRecord editorNode, IQuillBidDataProvider* provider,
                                                               const QString& file, IQuillJobDataProvider* prices)
{
    auto* region = m_region.as<ITarnYSBidProjectServicePlugin>();
    // False can mean either that the region's plug-in lacks the interface or that it declined, and
    // the caller can't tell which.
    return region && region->createSSEditBuildingEditor(std::move(editorNode), provider, file, prices);
}

void TarnJobProjectServicePlugin::doAfterRestoreDeletedRecord(VelaRecord record)
{
    if (auto* region = m_region.as<ITarnJobProjectServicePlugin>())
        region->doAfterRestoreDeletedRecord(std::move(record));
}
