/*
 * Builds a project file from a JSON description: installed templates are loaded, filled from the
 * description, checked, saved into a provider's work folder and then archived by that provider.
 * ProjectPacker writes one side of the project, and an audit uses a second, plain packer for its
 * editor copy. The bid is filled and checked before its units, because each unit looks up its node
 * there, and saved after them, because they carry their totals into it. A Place is handed down
 * through the calls so that a failure can name the spot in the description.
 */
#include "NimbStrUtils.h"
#include "QuillBidDataProvider.h"
#include "QuillBidSyncUtils.h"
#include "QuillDescription.h"
#include "QuillDescriptionKeys.h"
#include "QuillDescriptionPlace.h"
#include "QuillInstallPathUtils.h"
#include "QuillJobDataProvider.h"
#include "QuillVelaUtils.h"
#include "VelaScopes.h"

#include <cmath>

namespace {

namespace Key = DescriptionKey;
using Place = QuillDescriptionPlace;

const QString kIndexTemplate = QStringLiteral("Model/IndexTpl.VELA");
constexpr int kOwnIDInEditor = -1; ///< in generation 4, a node's link to the editor's node of the same ID
constexpr int kBDSNodeSource = 1;  ///< `NodeSource` of a unit whose file has the name `CBDSFileName`

/// Names in a description are looked up as the engine looks them up: without regard to case.
QJsonValue memberOf(const QJsonValue& value, const QString& name)
{
    // A value that is no object converts to an empty one, so lookups can be chained through
    // missing levels and simply end as Undefined.
    const QJsonObject object = value.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (entry.key().compare(name, Qt::CaseInsensitive) == 0)
            return entry.value();
    }
    return QJsonValue::Undefined;
}

QJsonValue describedOption(const QJsonValue& unit, const QString& field)
{
    // Only the first record of the option table is consulted. An absent or empty table gives
    // Undefined.
    return memberOf(memberOf(memberOf(unit, dbnBusinessDB), ptnOption).toArray().at(0), field);
}

bool isPricing(int estiType)
{
    // EstiType::NoModel is not among these, so callers that accept it must test for it separately.
    return estiType == EstiType::Bill || estiType == EstiType::Norm || estiType == EstiType::NormAllIn;
}

/// What the unit's options say, else what its node says, else what its tables show.
int estiTypeOf(const QJsonValue& unit, const VelaRecord& node, const Place& place)
{
    // A stated type that is not a number is passed over here, and the node is asked next.
    if (const QJsonValue stated = describedOption(unit, pfnEstiType); stated.isDouble()) {
        if (!isPricing(stated.toInt())) {
            const Place options(place, dbnBusinessDB), record(options, ptnOption), option(record, 0);
            Place(option, pfnEstiType).fail("a unit with a model is priced by bill (1) or by norm (2, 3)");
        }
        return stated.toInt();
    }
    // A node that holds 0 counts as stating nothing, so the tables decide.
    if (const int stated = valueIfPresent(node, pfnEstiType).toInt())
        return stated;
    // The presence of the array is enough, even with no rows in it: the unit is then priced by
    // norm, otherwise by bill.
    return memberOf(memberOf(unit, dbnBusinessDB), ptnFBFXNormItemTitle).isArray() ? EstiType::Norm : EstiType::Bill;
}

/// What reading the project would refuse of its nodes: a tree has one root, and every other node lies in a building
/// or in the project.
void checkNodes(const VelaTable& nodes, const Place& bid)
{
    const Place database(bid, dbnBusinessDB);
    const Place place(database, ptnBidNode);
    if (!findNode(nodes, NodeType::Project))
        place.fail("the bid has no root node: none has NodeType 0");
    const VelaRecordList records = nodes.records();
    VelaRecord root;
    for (int i = 0; i < records.count(); ++i) {
        const VelaRecord& node = records[i];
        const Place row(place, i);
        const NodeType type = nodeType(node);
        // A missing pricing type is accepted, because carryTotals() fills it in from the finished
        // unit.
        if (ownsModelFile(type) && !node.isNull(pfnEstiType) && node.asInteger(pfnEstiType) != EstiType::NoModel &&
            !isPricing(node.asInteger(pfnEstiType)))
            Place(row, pfnEstiType).fail("a unit has no model (0) or is priced by bill (1) or by norm (2, 3)");
        if (type == NodeType::Project) {
            // The record stays empty until the first project node is met, so a later one is
            // refused with the ID of the first.
            if (root)
                row.fail(QStringLiteral("a second root: node %1 is the project already").arg(root.id()));
            root = node;
            continue;
        }
        // The parent must exist and must not own a model file itself, which refuses a unit placed
        // under another unit.
        const VelaRecord parent = node.masterRecord(pfnPID);
        if (!parent || ownsModelFile(nodeType(parent)))
            Place(row, pfnPID)
                .fail(QStringLiteral("node %1 lies in no building and not in the project").arg(node.id()));
    }
}

int nodeIDOf(const QString& key, const Place& place)
{
    const int id = key.toInt();
    // Converting back and comparing refuses every spelling but the plain one: "07" gives 7 and
    // "abc" gives 0, and neither matches its key. Two keys therefore cannot name the same node.
    if (QString::number(id) != key)
        place.fail("expected a BidNodeID");
    return id;
}

void checkKeys(const QJsonObject& project, const QStringList& allowed, const Place& place)
{
    // Unlike names inside a model, these keys must match in case too.
    for (const QString& key : project.keys()) {
        if (!allowed.contains(key))
            Place(place, key).fail("unknown key here; expected one of " + allowed.join(", "));
    }
}

/// The engine rounds the 15 decimal digits that a double is good for (FRound), so a figure keeps its cents up to 13
/// whole digits; RMBNum, which writes amounts in capitals, takes 16. A number as large is refused at once rather than
/// by a later command, and a total that grows so large is refused as well.
constexpr double kLargestNumber = 1e13;

/// What a figure too large is: one that the description gives or a formula works out, or one that the bid carries up
/// from its units, which may add up to more than any of them holds.
enum class Figure { Given, Carried };

/// Reads each formula and calculated field as the commands after pack would: a formula that depends on itself, or a
/// result too large for a number, is refused here, and so is any number beyond what the engine carries.
void checkValues(const VelaTable& table, const Place& place, Figure figure)
{
    const QList<VelaFieldSchema> fields = table.schema().fieldSchemas();
    const VelaRecordList records = table.records();
    for (int i = 0; i < records.count(); ++i) {
        const Place row(place, i);
        for (const VelaFieldSchema& field : fields) {
            // A nested table has no value of its own to test. Its rows are checked by recursion,
            // with the place extended so that a failure names the outer row as well.
            if (field.fieldKind() == VelaFieldKind::NestedTable) {
                checkValues(records[i].asTable(field.index()), Place(row, field.fieldName()), figure);
                continue;
            }
            const bool isFloat = field.dataType() == VelaDataType::Float;
            // Formulas and calculated fields of other types are still read, because the reading
            // itself may fail. Plain fields that are not floats have nothing to check.
            if (!isFloat && !field.isFormula() && field.fieldKind() != VelaFieldKind::Calculated)
                continue;
            QVariant value;
            try {
                value = records[i].value(field.index());
            } catch (const VelaException& failure) {
                Place(row, field.fieldName()).fail(failure.message());
            }
            // The comparison is negated so that NaN, which compares false with everything, is
            // refused along with infinity. Exactly 1e13 is refused, 9999999999999.99 passes, and a
            // field without a value is skipped.
            if (isFloat && value.isValid() && !(std::abs(value.toDouble()) < kLargestNumber)) {
                const QString what =
                    figure == Figure::Carried ? QStringLiteral("its units add up to %1, which") : QStringLiteral("%1");
                Place(row, field.fieldName())
                    .fail(what.arg(floatToStr(value.toDouble())) +
                          QStringLiteral(" is too large: the engine carries figures below 1e13 in size"));
            }
        }
    }
}

void checkValues(const VelaModel& model, const Place& place, Figure figure = Figure::Given)
{
    for (const VelaDatabase& database : model.databases()) {
        const Place databasePlace(place, database.name());
        for (const VelaTable& table : database.tables())
            checkValues(table, Place(databasePlace, table.fullName()), figure);
    }
}

/// Gives an auxiliary model's `BidNode` table the bid's nodes.
void mirrorNodes(const VelaRecordList& nodes, const VelaModel& model)
{
    // The scope object is named so that it lasts until the function returns and so covers the
    // append.
    const VelaModeScope bulkMode(model, VelaMode::Bulk);
    model.database(0).findTable(ptnBidNode).appendFrom(nodes);
}

/// Writes the models of one side of a project, all of one kind, into a project folder.
class ProjectPacker
{
public:
    ProjectPacker(IQuillContextService& context, const QuillFileKind& kind, const QString& region)
        : m_context(context), m_kind(kind), m_region(region)
    {
        // An empty region falls back to that of the context for finding the templates, while
        // m_region keeps the empty text as it was given.
        const QString installed = QuillStrUtils::getEnglishRegion(region.isEmpty() ? context.getRegionName() : region);
        if (IQuillRegionConfigs* configs = context.getRegionConfigs(installed)) {
            m_plain = configs->getPlainConfig(kind.module, kind.generation);
            // Outside an audit both pointers are the same configuration, so the rest of the class
            // need not tell the cases apart when it loads a template.
            m_templates = kind.isAudit ? configs->getAuditConfig(kind.module, kind.generation) : m_plain;
        }
        if (!m_plain || !m_templates)
            throw QuillException(QStringLiteral("%1 has no templates of generation %2 for this module")
                                     .arg(context.getInstallPath(), QString::number(kind.generation)));
    }

    // Writes one complete side. The nodes returned by the bid step feed the auxiliary models and
    // the links of the editor copy, so those steps have to follow it.
    void pack(const QJsonObject& project, const QuillProjectFolder& folder, const Place& place) const
    {
        // The unit key decides the form. With it present, a bid, units or index key beside it is
        // refused as unknown.
        const bool isStandAlone = project.contains(Key::Unit);
        QStringList keys = isStandAlone ? QStringList{Key::Unit} : QStringList{Key::Bid, Key::Units, Key::Index};
        keys += {Key::Region, Key::FuncData, Key::Config};
        if (m_kind.isAudit)
            keys += {Key::Editor, Key::Basis};
        // Runs before the first write, so a misspelt key is reported rather than silently ignored.
        checkKeys(project, keys, place);

        QuillProjectOverview{m_kind.module, m_kind.isAudit, isStandAlone, m_region}.write(folder.root);
        const VelaTable nodes = isStandAlone ? packStandAlone(project, folder, place) : packBid(project, folder, place);
        packAuxiliaries(project, nodes, folder, place);

        if (project.contains(Key::Editor))
            packEditor(project, nodes, folder, Place(place, Key::Editor));
    }

private:
    // What makeUnit() hands back: the filled model with the template name and classification that
    // must be recorded beside it when it is saved.
    struct Unit
    {
        VelaModel model;
        QString ident;
        QString classificationID;
    };

    bool isOld() const { return m_kind.generation == QuillFileKind::kOldestGeneration; }

    VelaModel loadTemplate(const QString& ident) const
    {
        // An audit loads its own templates here, though identify() records the hash of the plain
        // one under the same name.
        return QuillShareVelaUtils::loadVelaModel(m_templates->getIdentHash(ident, kTemplateFileName), kLoadPlain);
    }

    static void fill(const VelaModel& model, const QJsonValue& description, const Place& place)
    {
        QuillDescription::fillModel(model, place.object(description), place.text());
        // Values can be checked only once the model is filled, since formulas work on the data
        // that the description supplies.
        checkValues(model, place);
    }

    /// Fills the model from the project's `key`, when it has one, and saves it.
    static void packModel(const VelaModel& model, const QJsonObject& project, const QString& key, const QString& file,
                          const Place& place)
    {
        if (project.contains(key))
            fill(model, project[key], Place(place, key));
        // The model is saved even when the description says nothing of it, and then holds the
        // template with whatever the caller put in beforehand.
        QuillVelaUtils::saveModelToFile(model, file);
    }

    /// The hash is the plain template's. An audit's own hashes are left out, which makes it due for an upgrade.
    void identify(IQuillDataProvider& provider, const QString& ident, const QString& classificationID) const
    {
        provider.setClassificationID(classificationID);
        provider.setTemplateHashIdent(ident);
        provider.setTemplateHash(m_plain->getIdentHash(ident, kTemplateHash));
    }

    QString identOf(const QJsonValue& unit, const VelaRecord& node, const QString& qualifier) const
    {
        // A unit without a node is treated as an ordinary unit, which is the stand-alone case and
        // that of an old editor's unit with no link.
        const NodeType type = node ? nodeType(node) : NodeType::Unit;
        if (type != NodeType::Unit)
            return qualifier + (type == NodeType::BidEditor ? identBidEditorTpl : identBuildingEditorTpl);
        // Here the qualifier only selects between two names: empty means the bill template,
        // anything else the norm template. The other branches put it in front of the name.
        if (m_kind.module != QuillModule::Settlement)
            return qualifier.isEmpty() ? identBQEsti : identNormEsti;
        // The node has the say when there is one, otherwise the unit's described options. An
        // option left out compares unequal, so such a unit takes the template for work outside the
        // contract.
        const bool isWithinContract = node ? node.asInteger(pfnJS_HTType) == kWithinContract
                                           : describedOption(unit, pfnJS_HTType) == kWithinContract;
        return qualifier + (isWithinContract ? identHTNBQEsti : identHTWBQEsti);
    }

    /// `node` is empty for a unit that has none.
    Unit makeUnit(const QJsonValue& description, const VelaRecord& node, const Place& place) const
    {
        // Each step rests on the one before: the pricing type picks the classification, its
        // qualifier helps pick the template name, and the name picks the template.
        const int estiType = estiTypeOf(description, node, place);
        const IQuillClassificationConfig* classification = m_plain->forPricing(estiType);
        const QString ident = identOf(description, node, classification->getQualifier());
        const VelaModel model = loadTemplate(ident);
        // Stored before filling, so that a type inferred from the node or the tables reaches the
        // model even when the description leaves it out.
        optionsOf(model).setAsInteger(pfnEstiType, estiType);
        fill(model, description, place);
        return {model, ident, classification->getID()};
    }

    void carryTotals(const VelaRecord& node, const VelaModel& unit, const Place& place) const
    {
        try {
            // Only a missing type is filled in. One that the bid description states is kept.
            if (node.isNull(pfnEstiType))
                node.setAsInteger(pfnEstiType, QuillShareJobInfoUtils::getEstiType(unit));
            QuillBidSyncUtils::syncJobAmountToBid(node, unit);
            if (m_kind.isAudit) {
                // The audit's amount field is the plain amount name behind a prefix, and
                // generation 4 uses a different prefix from the later ones. The same name serves
                // to read the unit's total and to roll it up.
                const QString twin = (isOld() ? c_sSHPrefix : c_sSSPrefix) + pfnAmount;
                QuillBidSyncUtils::rollUpAmount(node, twin, QuillShareJobInfoUtils::getTotal(unit, twin));
            }
        } catch (const VelaException& failure) {
            place.fail(failure.message());
        }
    }

    /// Returns the project's nodes, as packBid() does: there are none.
    VelaTable packStandAlone(const QJsonObject& project, const QuillProjectFolder& folder, const Place& place) const
    {
        // With an empty node, the pricing type comes from the unit's options or, failing that,
        // from its tables.
        const Unit unit = makeUnit(project[Key::Unit], {}, Place(place, Key::Unit));
        QuillJobDataProvider provider(folder.root, QuillJobDataProvider::kGivenFolder);
        QuillVelaUtils::saveModelToFile(unit.model, provider.getJobVelaFile());
        identify(provider, unit.ident, unit.classificationID);
        return {};
    }

    VelaTable packBid(const QJsonObject& project, const QuillProjectFolder& folder, const Place& place) const
    {
        if (!project.contains(Key::Bid))
            place.fail(R"(a project has either "bid" or "unit")");
        const VelaModel bid = loadTemplate(identBidFile);
        const Place bidPlace(place, Key::Bid);
        fill(bid, project[Key::Bid], bidPlace);
        VelaTable nodes = businessTable(bid, ptnBidNode);
        // Must precede the units, which use these nodes to choose templates and file names and to
        // carry amounts upwards.
        checkNodes(nodes, bidPlace);

        QuillBidDataProvider provider;
        provider.setWorkPath(folder.root);
        // Held until the function returns, so the settings written for the bid and for each unit
        // all fall within its lifetime.
        const QuillIniFileUpdateLocker iniUpdate(provider.getBidConfigIni());
        identify(provider, identBidFile, m_plain->getID());

        forEachUnit(project, place, [&](int id, const QJsonValue& description, const Place& unitPlace) {
            const VelaRecord node = nodes.findByID(id);
            // A description without a matching node is refused, but not the reverse: the loop runs
            // over the described units, so a node that has none simply gets no model file.
            if (!node || !ownsModelFile(nodeType(node)))
                unitPlace.fail("the bid has no unit of this BidNodeID");
            const Unit unit = makeUnit(description, node, unitPlace);
            carryTotals(node, unit.model, unitPlace);
            QuillVelaUtils::saveModelToFile(unit.model, folder.models + getNodeModelFileName(nodeType(node), id));
            provider.setNodeClassificationID(id, unit.classificationID);
            provider.setNodeTemplateHashIdent(id, unit.ident);
            // The hash is taken from the plain configuration even when the unit's model came from
            // an audit template, as in identify().
            provider.setNodeTemplateHash(id, m_plain->getIdentHash(unit.ident, kTemplateHash));
        });
        // The bid was checked when it was filled, but the units have added to it since. Two units
        // of 6e12 pass on their own, yet together they give 1.2e13, which is refused here.
        checkValues(bid, bidPlace, Figure::Carried);
        QuillVelaUtils::saveModelToFile(bid, provider.getBidFile());

        // Generation 4 had no index model, and a project made from one has none either: its dump says "index": null.
        if ((!isOld() || project.contains(Key::Index)) && !project.value(Key::Index).isNull())
            packIndex(project, nodes, folder, place);
        return nodes;
    }

    template <typename Action>
    static void forEachUnit(const QJsonObject& project, const Place& place, Action action)
    {
        const Place unitsPlace(place, Key::Units);
        // A project without the key has no units to visit, and the action is not called.
        const QJsonObject units = project.contains(Key::Units) ? unitsPlace.object(project[Key::Units]) : QJsonObject();
        for (auto entry = units.begin(); entry != units.end(); ++entry) {
            const Place unitPlace(unitsPlace, entry.key());
            // The key is validated before the action runs, so an action can rely on an ID that was
            // spelt plainly.
            action(nodeIDOf(entry.key(), unitPlace), entry.value(), unitPlace);
        }
    }

    void packIndex(const QJsonObject& project, const VelaTable& nodes, const QuillProjectFolder& folder,
                   const Place& place) const
    {
        // This template is found by install path and region, not through the configurations that
        // loadTemplate() uses.
        const VelaModel index = QuillShareVelaUtils::loadVelaModel(
            QuillInstallPathUtils::getIndexCorePath(m_context.getInstallPath(), m_region) + kIndexTemplate, kLoadPlain);
        VelaRecordList indexed = nodes.records();
        // Only nodes marked as within the contract are indexed. The others are dropped from this
        // list of records, not from the bid's table, which the auxiliary models still need in
        // full.
        std::erase_if(indexed, [](const VelaRecord& node) {
            return valueIfPresent(node, pfnJS_HTType).toInt() != kWithinContract;
        });
        // The nodes go in before packModel() applies the description, so the description is filled
        // into a model that already has them.
        mirrorNodes(indexed, index);
        packModel(index, project, Key::Index, folder.indexFile(), place);
    }

    void packAuxiliaries(const QJsonObject& project, const VelaTable& nodes, const QuillProjectFolder& folder,
                         const Place& place) const
    {
        const VelaModel funcData = loadTemplate(identFuncDataTpl);
        // All nodes are mirrored here, unlike in the index model. For a stand-alone project the
        // table is empty and nothing is added.
        mirrorNodes(nodes.records(), funcData);
        packModel(funcData, project, Key::FuncData, folder.models + CFuncDataFileName, place);
        packModel(loadTemplate(identConfigTpl), project, Key::Config, folder.models + CConfigFileName, place);

        // Written only when described, whereas the two models above are saved for every project.
        if (project.contains(Key::Basis)) {
            const QString basis = QuillInstallPathUtils::findTarnFile(
                m_context.getInstallPath(), m_region, CVelaFilesFolderName + '/' + c_sAuditingBasisFileVela);
            packModel(QuillShareVelaUtils::loadVelaModel(basis, kLoadPlain), project, Key::Basis, folder.basisFile(),
                      place);
        }
    }

    void packEditor(const QJsonObject& project, const VelaTable& nodes, const QuillProjectFolder& folder,
                    const Place& place) const
    {
        const QJsonObject editor = place.object(project[Key::Editor]);
        const bool isStandAlone = project.contains(Key::Unit);
        // Either both sides have a unit key or neither has, since the project's form also selects
        // the editor's folder and the way it is packed.
        if (editor.contains(Key::Unit) != isStandAlone)
            place.fail("the editor copy must have the form of its project");

        // The same module, generation and region, but not an audit: this packer loads plain
        // templates, and its key check refuses a further editor or basis inside the copy.
        const ProjectPacker plain(m_context, {false, m_kind.module, m_kind.generation}, m_region);
        // Of the generation 4 copies only the bid form takes the special path. A stand-alone one
        // is packed like any other project, into the old editor folder.
        if (isOld() && !isStandAlone)
            plain.packOldBidEditor(editor, nodes, folder.oldEditor(isStandAlone), place);
        else
            plain.pack(editor, isOld() ? folder.oldEditor(isStandAlone) : folder.editor(), place);
    }

    /// Bare model files. The units carry the IDs of `auditNodes`, and the bid may be missing.
    void packOldBidEditor(const QJsonObject& editor, const VelaTable& auditNodes, const QuillProjectFolder& folder,
                          const Place& place) const
    {
        checkKeys(editor, {Key::Bid, Key::Units, Key::Region, Key::FuncData, Key::Config}, place);
        const VelaModel bid = loadTemplate(identBidFile);
        const Place bidPlace(place, Key::Bid);
        // Without a described bid the template still supplies the node table for the lookups
        // below, but it is not saved.
        if (editor.contains(Key::Bid))
            fill(bid, editor[Key::Bid], bidPlace);
        const VelaTable nodes = businessTable(bid, ptnBidNode);

        forEachUnit(editor, place, [&](int id, const QJsonValue& description, const Place& unitPlace) {
            // The unit's key is an audit node ID, and the link on that node leads to the editor's
            // own node. For key 12, a link of 7 selects editor node 7, a link of -1 selects editor
            // node 12, and no link leaves the unit without a node.
            const QVariant link = valueIfPresent(auditNodes.findByID(id), c_sSHPrefix + pfnBidNodeID);
            const VelaRecord node =
                link.isValid() ? nodes.findByID(link.toInt() == kOwnIDInEditor ? id : link.toInt()) : VelaRecord();
            const Unit unit = makeUnit(description, node, unitPlace);
            // A unit without a node has nowhere to carry its amounts, but its model is still
            // saved.
            if (node)
                carryTotals(node, unit.model, unitPlace);
            // The source of the editor's node selects the file name pattern, while the number put
            // into it stays the audit ID. A dump searches for both patterns and reads that ID back
            // from the name.
            const bool isBDS = valueIfPresent(node, pfnNodeSource).toInt() == kBDSNodeSource;
            QuillVelaUtils::saveModelToFile(unit.model,
                                            folder.models + (isBDS ? CBDSFileName : CQuillFileName).arg(id));
        });
        // Saved only when it was described, so that a later dump of the copy shows a bid exactly
        // when this description had one.
        if (editor.contains(Key::Bid)) {
            checkValues(bid, bidPlace, Figure::Carried);
            QuillVelaUtils::saveModelToFile(bid, folder.models + CBidFile);
        }
        packAuxiliaries(editor, nodes, folder, place);
    }

    // Held by reference, so the context must outlive the packer.
    IQuillContextService& m_context;
    const QuillFileKind m_kind;
    const QString m_region;
    // Supplies classifications and the recorded template hashes, for an audit as well. The
    // constructor throws if this or the next pointer stays null, so the methods use both without a
    // test.
    IQuillClassificationConfig* m_plain = nullptr;
    // Supplies the templates that are loaded: the audit configuration for an audit, otherwise the
    // same object as above.
    IQuillClassificationConfig* m_templates = nullptr;
};

} // namespace

void QuillDescription::pack(const QJsonObject& description, const QString& file, QuillModule module,
                            IQuillContextService* context, const QString& password)
{
    std::optional<QuillFileKind> kind = QuillFileExtUtils::kindOf(file);
    if (!kind)
        throw QuillException(file + ": the extension is not that of a project file");
    // The module argument counts for audits alone. For any other file the kind derived from its
    // extension stands.
    if (kind->isAudit)
        kind->module = module;

    // The key may be left out, which later reads as an empty text, but a number or a null is
    // refused instead of being taken for empty.
    const QJsonValue region = description[Key::Region];
    if (!region.isUndefined() && !region.isString())
        Place(Key::Region).fail("expected a text");

    // Created before packing because its work path is the folder that the packer fills, and kept
    // until the end because it writes that folder to the file.
    std::unique_ptr<IQuillDataProvider> provider;
    if (description.contains(Key::Unit))
        provider = std::make_unique<QuillJobDataProvider>();
    else
        provider = std::make_unique<QuillBidDataProvider>();

    ProjectPacker(*context, *kind, region.toString())
        .pack(description, QuillProjectFolder(provider->getWorkPath()), Place());
    provider->setRegion(region.toString());
    // The password has to be set before saveToFile(), which is the step that writes the archive.
    provider->setPassWord(password);
    provider->saveToFile(file, file, false);
}
