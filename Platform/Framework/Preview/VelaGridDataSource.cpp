#include "VelaGridDataSource.h"

#include "NimbIniFile.h"
#include "QuillException.h"

NimbGridSetting NimbGridSetting::load(const QString& path)
{
    NimbGridSetting setting;
    for (const auto& [identity, caption] : NimbIniFile(path).readSectionValues(QStringLiteral("Columns")))
        setting.m_columns.append({identity, caption});
    if (setting.m_columns.count() == 1)
        throw QuillException(QStringLiteral("%1: the grid template is missing or has no columns").arg(path));
    return setting;
}
