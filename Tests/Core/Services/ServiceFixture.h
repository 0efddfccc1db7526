/*
 * Provides the common ground for tests of the service layer: a facade with a context and a plugin
 * list, sample units with known totals, and short ways to open audits from them. JSON descriptions
 * are packed into files, and the facade opens those as audits. Region plugins added to the list
 * must be there before an audit is opened, because its services are created then. Record helpers
 * work directly on the tables of a project's model.
 */
#pragma once

#include "QuillCommandScope.h"
#include "QuillException.h"
#include "TarnYSServiceFacade.h"
#include "TestPackages.h"
#include "TestServices.h"

#include <QJsonArray>

/// A region that makes a `Plugin` for each project service. All of them share the library's one `state`.
template <typename Plugin>
struct TestRegion : INimbBizServiveRegionPluginFacade
{
    // The cast serves as a type test: services that are not project services get no plugin.
    INimbServicePlugin* createServicePlugin(INimbService* service, INimbService*) override
    {
        return dynamic_cast<IQuillProjectService*>(service) ? new Loaded(state) : nullptr;
    }

    struct Loaded : Plugin, INimbServicePlugin
    {
        // Stores the address rather than a copy, so a test can change the region's state after
        // loading and the plugins see it at their next call. The region must therefore outlive
        // them. Without `this->`, the name would resolve to the enclosing region's member, as
        // Plugin is a dependent base.
        explicit Loaded(typename Plugin::State& shared) { this->state = &shared; }
        void load() override {}
        void unload() override {}
    };
    typename Plugin::State state;
};

class ServiceFixture : public testing::Test
{
protected:
    // Node ID of the first unit in the small audits and of a unit that both samples have; a second
    // small unit gets 3, and node 0 carries the totals.
    static constexpr int kUnit = 2;

    /// Two titles, the first with a sub-title; 1110 in all.
    static QJsonObject smallUnit()
    {
        // Item amounts are quantity times rate: 10 * 1 + 4 * 25 + 2 * 500 = 1110. The norm items
        // of item 2 add up to its 100 (80 + 20), and the resource quantities to their details,
        // such as 2 + 6 = 8 for R1. Tests rely on these sums, so a changed number has to be
        // followed through all of them.
        return json(R"({"BusinessDB": {
            "Option": [{"EstiType": 1}],
            "FBFXBQItemTitle": [{"BQItemTitleID": 1, "Description": "基础"}, {"BQItemTitleID": 2, "PID": 1, "Description": "垫层"},
                                {"BQItemTitleID": 3, "Description": "主体"}],
            "FBFXBQItem": [
              {"BQItemID": 1, "BQItemTitleID": 1, "Code": "A", "Description": "挖土", "Unit": "m3", "Quantity": 10, "Rate": 1, "Amount": 10},
              {"BQItemID": 2, "BQItemTitleID": 2, "Code": "B", "Description": "垫层", "Unit": "m3", "Quantity": 4, "Rate": 25, "Amount": 100,
               "Spec": "C15", "QuantityExpr": {"formula": "2 * 2"}, "BQItemType": 3, "AddiCode": "补1"},
              {"BQItemID": 3, "BQItemTitleID": 3, "Code": "C", "Description": "梁", "Unit": "m3", "Quantity": 2, "Rate": 500, "Amount": 1000}],
            "FBFXNormItem": [
              {"NormItemID": 1, "BQItemID": 2, "Code": "N1", "Description": "浇筑", "Quantity": 4, "Rate": 20, "Amount": 80, "NormItemType": 2},
              {"NormItemID": 2, "BQItemID": 2, "Code": "N2", "Description": "养护", "Quantity": 4, "Rate": 5, "Amount": 20},
              {"NormItemID": 3, "BQItemID": 3, "Code": "N3", "Description": "现浇梁", "Quantity": 2, "Rate": 500, "Amount": 1000}],
            "FBFXLMMDetail": [
              {"LMMDetailID": 1, "NormItemID": 1, "ResID": 1, "Quantity": 2, "Factor1": 1},
              {"LMMDetailID": 2, "NormItemID": 1, "ResID": 2, "Quantity": 4, "Factor1": 1},
              {"LMMDetailID": 3, "NormItemID": 3, "ResID": 1, "Quantity": 6},
              {"LMMDetailID": 4, "NormItemID": 3, "ResID": 3, "Quantity": 1}],
            "Resource": [{"ResID": 1, "Code": "R1", "Description": "人工", "Quantity": 8, "MarketRate": 100},
                         {"ResID": 2, "Code": "R2", "Description": "混凝土", "Quantity": 4, "MarketRate": 400},
                         {"ResID": 3, "Code": "R3", "Description": "钢筋", "Quantity": 1, "MarketRate": 4000}]}})");
    }

    static QString plain(const QJsonObject& description) { return packed(description, "plain.quill6"); }
    OpenAudit auditOf(const QJsonObject& description) { return {facade, plain(description)}; }
    OpenAudit smallAudit() { return auditOf(projectOf({smallUnit()})); }
    // The submitted package comes first and the approved one second; the order decides which side
    // is which.
    OpenAudit samplePair() { return {facade, {plain(sample("submitted")), plain(sample("approved"))}}; }

    /// A row as an auditor would add it, at the end unless a position is given.
    static VelaRecord addRow(const VelaTable& table, const QVariantMap& values, int position = -1)
    {
        VelaRecord row = table.newRecord();
        for (auto value = values.begin(); value != values.end(); ++value)
            row.setValue(value.key(), value.value());
        // A negative position becomes the record count, which is one past the last row and so
        // appends.
        table.insert(position < 0 ? table.recordCount() : position, row);
        return row;
    }

    static VelaTable tableOf(IQuillProjectService& project, const QString& name)
    {
        return businessTable(project.getProjModel(), name);
    }

    // Declared before the facade, which receives the addresses of the context and the plugin list:
    // members are built in this order and destroyed in reverse, so both pointers stay valid for
    // the facade's whole life.
    TestContext context;
    NimbPluginFacades plugins;
    TarnYSServiceFacade facade{&context, &plugins};
};
