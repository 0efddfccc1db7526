#include "Commands.h"
#include "NimbStrUtils.h"
#include "Project.h"
#include "ProjectFiles.h"
#include "QuillBidSyncUtils.h"
#include "QuillVelaUtils.h"
#include "TextTable.h"
#include "VelaNumbers.h"
#include "VelaView.h"

namespace {

constexpr bool kRight = true;
constexpr bool kNoUpgrade = false;
constexpr int kMaxFormulaLength = 80;

struct Section
{
    QString titles;
    QString items;
};

/// The tables whose top-level items make a unit's total. A unit has one of the first two.
const Section kSections[] = {
    {ptnFBFXBQItemTitle, ptnFBFXBQItem},
    {ptnFBFXNormItemTitle, ptnFBFXNormItem},
    {ptnCSXMMeasureItemTitle, ptnCSXMMeasureItem},
    {ptnOtherItemTitle, ptnOtherItem},
};

const QList<TextTable::Column> kAmountColumns = {
    {"Submitted", kRight}, {"Approved", kRight}, {"Difference", kRight}, {}};

constexpr int kCents = 2;

/// Rounded half away from zero as the formulas round the totals, not by where a binary fraction happens to lie.
QString money(const QVariant& amount)
{
    if (!amount.isValid())
        return {};
    const QString text = QString::number(velaRound(amount.toDouble(), kCents), 'f', kCents);
    return text == "-0.00" ? text.mid(1) : text;
}

QString quantity(const QVariant& value)
{
    return value.isValid() ? QString::number(value.toDouble(), 'g', 12) : QString();
}

QStringList amountCells(const QVariant& submitted, const QVariant& approved)
{
    return {money(submitted), money(approved), money(approved.toDouble() - submitted.toDouble())};
}

QStringList amountCells(const VelaRecord& row)
{
    return amountCells(valueIfPresent(row, pfn_SS_Amount), valueIfPresent(row, pfnAmount))
           << (valueIfPresent(row, pfnIsRealDel).toBool() ? QStringLiteral("audited-out") : QString());
}

/// The approved text, else the submitted one.
QString textOf(const VelaRecord& row, const QString& field)
{
    const QString approved = valueIfPresent(row, field).toString();
    return approved.isEmpty() ? valueIfPresent(row, ssName(field)).toString() : approved;
}

/// Visits the rows below `parent` in tree order, each with the indentation of its level.
template <typename Visit>
void walk(const VelaRowNode& parent, Visit visit)
{
    std::vector<std::pair<const VelaRowNode*, int>> pending{{&parent, -1}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        if (node != &parent)
            visit(node->record, QString(2 * level, u' '));
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.emplace_back(*child, level + 1);
    }
}

TextTable treeOf(const VelaModel& bid)
{
    TextTable table(QList<TextTable::Column>{{"ID", kRight}, {"Name"}} + kAmountColumns);
    const VelaDataSource nodes({businessTable(bid, ptnBidNode).createStaticView()});
    walk(nodes.rootRowNode(), [&](const VelaRecord& node, const QString& indent) {
        table.addRow(QStringList{intToStr(node.id()), indent + textOf(node, pfnNodeName)} + amountCells(node));
    });
    return table;
}

void addSection(TextTable& table, const VelaTable& titles, const VelaTable& items)
{
    if (!titles || items.recordCount() == 0)
        return;
    table.addRow({{}, u'[' + items.fullName() + u']'});
    const VelaDataSource rows({titles.createStaticView(), items.createStaticView()});
    walk(rows.rootRowNode(), [&](const VelaRecord& row, const QString& indent) {
        const QString description = indent + textOf(row, pfnDescription);
        if (row.table() == titles)
            return table.addRow({{}, textOf(row, pfnCode), description});
        table.addRow(QStringList{intToStr(row.id()), textOf(row, pfnCode), description, textOf(row, pfnUnit),
                                 quantity(valueIfPresent(row, pfn_SS_Quantity)),
                                 quantity(valueIfPresent(row, pfnQuantity))} +
                     amountCells(row));
    });
}

TextTable itemsOf(const VelaModel& unit)
{
    const QList<TextTable::Column> itemColumns = {
        {"ID", kRight}, {"Code"}, {"Description"}, {"Unit"}, {"Subm. qty", kRight}, {"Appr. qty", kRight}};
    TextTable table(itemColumns + kAmountColumns);
    for (const Section& section : kSections)
        addSection(table, businessTable(unit, section.titles), businessTable(unit, section.items));
    table.addRow(QStringList{{}, {}, "Total", {}, {}, {}} +
                 amountCells(QuillShareJobInfoUtils::getTotal(unit, pfn_SS_Amount),
                             QuillShareJobInfoUtils::getTotal(unit, pfnAmount)));
    return table;
}

constexpr int kMaxWarnings = 20;

/// Such a formula keeps the value that it was saved with, which may be out of date: the reader is told where.
void warnOfInvalidFormulas(const VelaModel& model)
{
    const QList<QuillInvalidFormula> invalid = QuillVelaUtils::invalidFormulas(model);
    for (const QuillInvalidFormula& formula : invalid.mid(0, kMaxWarnings))
        printMessage(
            QStringLiteral("warning: table %1, row %2, field %3: the formula \"%4\" cannot be evaluated, so its "
                           "stored value is shown")
                .arg(formula.table)
                .arg(formula.row)
                .arg(formula.field, formula.expression.left(kMaxFormulaLength)));
    if (invalid.size() > kMaxWarnings)
        printMessage(
            QStringLiteral("warning: %1 more formulas cannot be evaluated").arg(invalid.size() - kMaxWarnings));
}

TextTable shownModel(const VelaModel& model, bool isUnit)
{
    warnOfInvalidFormulas(model);
    return isUnit ? itemsOf(model) : treeOf(model);
}

TextTable tableOf(const Project& project, std::optional<int> unit)
{
    if (!unit)
        return shownModel(project.model(), project.isStandAlone());
    const int id = project.unitNode(*unit).id();
    return shownModel(
        QuillShareVelaUtils::loadVelaModel(project.bidProvider()->findJobFileInfo(id)->getFilePath(), kLoadSource),
        true);
}

} // namespace

ExitStatus show(const Arguments& arguments)
{
    // Looking is the same in every module, so the project's own serves unless one is named.
    Project project(arguments, arguments.module ? checkAuditInputOfModule(arguments) : checkAuditInput(arguments));
    project.read(kNoUpgrade);
    printResult(tableOf(project, arguments.unit).toUtf8());
    return ExitStatus::Done;
}
