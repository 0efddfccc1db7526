/*
 * Builds the small two-database schema that the tests fill, and gives them short ways to add a
 * row, list IDs and catch the message of a refused action. Constructing a SmallModel only declares
 * tables; rows come from add(). The table handles stand beside their model, so a test can inherit
 * the struct as its fixture or make further models that share nothing with the first.
 */
#pragma once

#include "TestSupport.h"
#include "VelaModelFile.h"
#include "VelaScopes.h"
#include "VelaView.h"

#include <QVariantMap>

using Ids = std::vector<int>;

/// Items in a tree that own details, audit rows and nested notes; details refer to resources.
struct SmallModel
{
    SmallModel()
    {
        using enum VelaFieldKind;
        using enum VelaDataType;
        // Later schema changes need a scope of their own, because this one ends with the
        // constructor.
        const VelaModeScope schemaMode(model, VelaMode::Schema);
        const VelaDatabase business = model.addDatabase("Business", "业务");

        // The prefix joins the name, so masters refer to this table as FBFXItem.
        items = business.addTable("Item", VelaTableKind::Rows, "FBFX");
        const VelaTableSchema item = items.schema();
        item.addField(Key, "ItemID");
        item.addField(ForeignKey, "PID").setMaster("FBFXItem", true);
        item.addField(Data, "Code", Text);
        item.addField(Data, "Type", Enum);
        item.addField(Data, "Done", Boolean);
        item.addField(Data, "Rate", Float);
        item.addField(Formula, "Quantity", Float);
        item.addField(Calculated, "Amount", Float).setDefaultExpr("FRound(Quantity * Rate, 2)");
        const VelaTableSchema note = item.addField(NestedTable, "Notes").nestedSchema();
        note.addField(Key, "NoteID");
        note.addField(ForeignKey, "PID").setMaster("FBFXItem_Notes", true);
        note.addField(Data, "Rate", Float);

        resources = business.addTable("Resource");
        resources.schema().addField(Key, "ResID");
        resources.schema().addField(Data, "Rate", Float).setDefaultExpr("1.5");

        details = business.addTable("Detail");
        details.schema().addField(Key, "DetailID");
        details.schema().addField(ForeignKey, "ItemID").setMaster("FBFXItem", true);
        details.schema().addField(ForeignKey, "ResID").setMaster("Resource", false);

        option = business.addTable("Option", VelaTableKind::Property);
        option.schema().addField(Data, "Digits").setDefaultExpr("2");

        audit = model.addDatabase("Auditing").addTable("Item", VelaTableKind::Rows, "FBFX");
        audit.schema().addField(Key, "AudiID");
        // The Auditing database holds a table with the same full name, so this master has to name
        // its database as well.
        audit.schema().addField(ForeignKey, "ItemID").setMaster("FBFXItem", true, "Business");
        audit.schema().addField(Data, "Quantity", Float);
        audit.schema().addField(Data, "Code", Text);
    }

    VelaModel model = VelaModel::create();
    VelaTable items, resources, details, option, audit;
};

inline VelaRecord add(const VelaTable& table, const QVariantMap& values = {})
{
    // Values go in before the append, so insert handlers already see them. The map yields them in
    // the order of field names, not as the caller wrote them.
    VelaRecord record = table.newRecord();
    for (auto value = values.begin(); value != values.end(); ++value)
        record.setValue(value.key(), value.value());
    table.append(record);
    return record;
}

inline Ids idsOf(const VelaRecordList& records)
{
    Ids ids;
    for (const VelaRecord& record : records)
        ids.push_back(record.id());
    return ids;
}

template <typename Action>
std::string refusalOf(Action&& action)
{
    return failureOf<VelaException>(std::forward<Action>(action));
}
