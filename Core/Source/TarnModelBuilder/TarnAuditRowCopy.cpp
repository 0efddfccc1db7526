#include "TarnAuditRowCopy.h"

#include "NimbStrUtils.h"
#include "QuillNames.h"
#include "QuillVelaUtils.h"

TarnAuditRowCopy::TarnAuditRowCopy(VelaTable source, VelaTable target)
    : m_source(std::move(source)), m_target(std::move(target))
{
    for (const VelaFieldSchema& field : m_target.schema().fieldSchemas()) {
        const VelaFieldKind kind = field.fieldKind();
        const VelaFieldSchema old = m_source.schema().findFieldSchema(field.fieldName());
        if (old && kind != VelaFieldKind::Key && kind != VelaFieldKind::Calculated &&
            kind != VelaFieldKind::NestedTable)
            (old.dataType() == field.dataType() ? m_sameType : m_converted).push_back({field.index(), old.index()});
    }
}

void TarnAuditRowCopy::append(const VelaRecord& row) const
{
    if (m_target.findByID(row.id()))
        return;
    const VelaRecord copy = m_target.newRecord();
    copy.setID(row.id());
    copy.copyFrom(row, m_sameType);
    for (const VelaFieldCopy& move : m_converted) {
        const VelaField target = copy.field(move.target);
        const QString text = row.asString(move.source);
        if (!sameText(target.fieldName(), pfnCostRatio))
            copyOldValue(target, row.field(move.source));
        else if (!text.isEmpty())
            target.setValue(strToFloatDef(text, 0));
    }
    m_target.append(copy);
}

void TarnAuditRowCopy::appendAll() const
{
    for (const VelaRecord& row : m_source.records())
        append(row);
}

void copyOldValue(const VelaField& target, const VelaField& source)
{
    if (!source.isNull() && source.schema().dataType() == VelaDataType::Float &&
        target.schema().dataType() == VelaDataType::Integer)
        target.setValue(source.asInteger());
    else
        QuillShareVelaUtils::copyFieldValue(target, source);
}
