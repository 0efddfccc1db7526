#include "QuillPricingUtils.h"

#include "QuillTypes.h"

#include <QRegularExpression>

namespace {

QString describeCode(const QString& code, const VelaTable& table)
{
    const std::pair<VelaTable, QString> places[] = {
        {table, pfnCostCode}, {table, pfnCode}, {businessTable(table.model(), ptnCostIndex), pfnCode}};
    for (const auto& [rows, field] : places) {
        const VelaRecord row = rows.hasField(field) ? rows.locate(field, code) : VelaRecord();
        if (QString description = valueIfPresent(row, pfnDescription).toString(); !description.isEmpty())
            return description;
    }
    return code;
}

} // namespace

QString QuillRateDetailStringParser::translate(const QString& formula, const VelaTable& table)
{
    if (!table)
        return formula;
    static thread_local const QRegularExpression codes(QStringLiteral(R"(\b[A-Za-z_]\w*)"));
    QString words;
    int position = 0;
    for (auto matches = codes.globalMatch(formula); matches.hasNext();) {
        const QRegularExpressionMatch code = matches.next();
        words += formula.mid(position, code.capturedStart() - position) + describeCode(code.captured(), table);
        position = code.capturedEnd();
    }
    return words + formula.mid(position);
}

bool QuillMeasureItemUtils::isQuantifiableBillBQItem(const VelaRecord& measureItem)
{
    return valueIfPresent(measureItem, pfnIsQuantifiableBill).toBool();
}

double QuillShareStrUtils::getUnitBasicFactor(const QString& unit)
{
    static thread_local const QRegularExpression leadingNumber(QStringLiteral(R"(^\s*(\d+(\.\d+)?))"));
    const double factor = leadingNumber.match(unit).captured(1).toDouble();
    return factor > 0 ? factor : 1;
}
