#include "ModelLayout.h"
#include "QuillNames.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QMap<QString, std::pair<VelaFieldKind, VelaDataType>> kFieldTypes = {
    {"text", {VelaFieldKind::Data, VelaDataType::Text}},
    {"memo", {VelaFieldKind::Memo, VelaDataType::LongText}},
    {"int", {VelaFieldKind::Data, VelaDataType::Integer}},
    {"enum", {VelaFieldKind::Data, VelaDataType::Enum}},
    {"float", {VelaFieldKind::Data, VelaDataType::Float}},
    {"bool", {VelaFieldKind::Data, VelaDataType::Boolean}},
    {"formula", {VelaFieldKind::Formula, VelaDataType::Float}},
    {"text-formula", {VelaFieldKind::TextFormula, VelaDataType::Text}},
    {"bool-formula", {VelaFieldKind::Formula, VelaDataType::Boolean}},
};

const QMap<QString, FieldLayout::Side> kSides = {
    {"own", FieldLayout::Side::Own},
    {"submitted", FieldLayout::Side::Submitted},
    {"audit-row", FieldLayout::Side::AuditRow},
};

FieldLayout foreignKey(const QString& name, const QString& master, bool owns)
{
    return {.name = name, .kind = VelaFieldKind::ForeignKey, .masterTable = master, .isOwnedByMaster = owns};
}

void readFields(const Statement& statement, TableLayout& table)
{
    QStringList words = QStringList{statement.keyword} + statement.words();
    FieldLayout field;
    if (kSides.contains(words.value(0)))
        field.side = kSides[words.takeFirst()];
    field.isRequired = words.removeOne("required");
    const bool isCalculated = words.removeOne("calculated");

    if (words.size() < 2 || !kFieldTypes.contains(words[0]))
        statement.fail("expected a type and field names");
    std::tie(field.kind, field.type) = kFieldTypes[words.takeFirst()];
    if (isCalculated)
        field.kind = VelaFieldKind::Calculated;
    field.expression = statement.expression();

    for (const QString& caption : words.filter(":")) {
        field.captions.append({caption.section(':', 0, 0).toInt(), caption.section(':', 1)});
        words.removeOne(caption);
    }
    for (const QString& name : words) {
        field.name = name;
        table.fields.push_back(field);
    }
}

QJsonObject readRow(const Statement& statement)
{
    QJsonParseError error{};
    const QJsonDocument row = QJsonDocument::fromJson(statement.text.toUtf8(), &error);
    if (!row.isObject())
        statement.fail("bad row: " + error.errorString());
    return row.object();
}

class LayoutReader
{
public:
    LayoutReader(const TemplateSource& source, const Traits& traits) : m_source(source), m_traits(traits) {}

    ModelLayout readModel(const Statement& model) const
    {
        ModelLayout layout;
        for (const Statement& statement : m_source.expand(model, m_traits)) {
            if (statement.keyword == "database") {
                layout.databases.push_back({statement.word(0), {}});
            } else if (statement.keyword == "variable") {
                layout.variables.insert(statement.word(0), statement.expression());
            } else if (statement.keyword == "table" && !layout.databases.empty()) {
                for (const QString& name : statement.words())
                    layout.databases.back().tables.push_back(readTable(statement, name, {}));
            } else {
                statement.fail("expected a database, a table of one, or a variable");
            }
        }
        return layout;
    }

private:
    TableLayout readTable(const Statement& declaration, const QString& name, const QString& ownerPrefix) const
    {
        TableLayout table;
        table.nameSpace = name.section(':', -2, -2);
        table.name = name.section(':', -1);
        table.fullName = ownerPrefix + table.nameSpace + table.name;
        table.fields.push_back({.name = table.name + "ID", .kind = VelaFieldKind::Key});

        for (const Statement& statement : m_source.expand(declaration, m_traits))
            readMember(statement, table);
        if (table.kind == VelaTableKind::Property)
            table.fields.erase(table.fields.begin());
        return table;
    }

    void readMember(const Statement& statement, TableLayout& table) const
    {
        const QString& keyword = statement.keyword;
        if (keyword == "key")
            table.fields.front().name = statement.word(0);
        else if (keyword == "property")
            table.kind = VelaTableKind::Property;
        else if (keyword == "second-name")
            table.secondName = statement.word(0);
        else if (keyword == "twins")
            table.hasTwins = true;
        else if (keyword == "audited")
            table.hasTwins = table.isAudited = true;
        else if (keyword == "copied")
            table.isCopied = true;
        else if (keyword == "lacks")
            table.lackingFields += statement.words();
        else if (keyword == "row")
            table.rows.append(readRow(statement));
        else if (keyword == "tree")
            table.fields.push_back(foreignKey(statement.words().value(0, pfnPID), table.fullName, true));
        else if (keyword == "owner" || keyword == "refers")
            table.fields.push_back(foreignKey(statement.word(0), statement.word(1), keyword == "owner"));
        else if (keyword == "nested")
            table.fields.push_back(readNested(statement, table));
        else
            readFields(statement, table);
    }

    FieldLayout readNested(const Statement& statement, const TableLayout& owner) const
    {
        const QString name = statement.word(0);
        return {.name = name,
                .kind = VelaFieldKind::NestedTable,
                .nested = std::make_shared<TableLayout>(readTable(statement, name, owner.fullName + '_'))};
    }

    const TemplateSource& m_source;
    const Traits& m_traits;
};

} // namespace

ModelLayout readLayout(const TemplateSource& source, const Statement& model, const Traits& traits)
{
    return LayoutReader(source, traits).readModel(model);
}
