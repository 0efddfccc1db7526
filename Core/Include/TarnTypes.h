#pragma once

#include "QuillTypes.h"

class IQuillClassificationConfig;

/// 0 budget audit, 1 estimate audit, 2 settlement audit.
using TarnProductType = QuillModule;

/// How the submitted side came into an audit; stored with the project and not interpreted by the builders.
using TarnTransData = qint32;
constexpr TarnTransData kTransFromOpenUnit = 1;
constexpr TarnTransData kDefaultTransData = 2;

using ITarnClassificationConfig = IQuillClassificationConfig;

/// The name of a field's submitted twin.
inline QString ssName(const QString& field)
{
    return c_sSSPrefix + field;
}

/// The field of an audit model's table that holds the ID of a row's submitted partner.
inline QString linkFieldOf(const VelaTable& table)
{
    return ssName(table.schema().primaryKey());
}
