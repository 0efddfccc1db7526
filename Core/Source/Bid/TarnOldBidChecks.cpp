/*
 * Prepares the files of an old bid project for its upgrade. checkJobsForUpdate rewrites the bid
 * file: it adds missing option fields, fills them from the first unit that has a model file, and
 * drops units without one. checkFuncDataFile deletes a function data file that names no node or is
 * damaged. Both work on the files through models they load themselves, not on a model held by a
 * reader.
 */
#include "TarnOldBidChecks.h"

#include "IQuillUpdateService.h"
#include "QuillException.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"
#include "TarnModelBuilder.h"
#include "TarnUtils.h"
#include "TarnYSBidDataProvider.h"
#include "VelaModelFile.h"
#include "VelaScopes.h"

namespace {

// Warns that the project has unit costs which the upgrade will lose.
const QString c_sMsgUnitCostLostOnUpgrade = QStringLiteral("项目中存在单位工程费用，这笔费用升级后会丢失");
constexpr int kSpecialUnit = 1;
constexpr int kNoValue = -1;

// A missing field and an empty one both give an empty text, so callers test with isEmpty alone.
QString textOf(const VelaRecord& record, const QString& field)
{
    return valueIfPresent(record, field).toString();
}

void addFieldSchema(const VelaTable& table, const QString& name, VelaDataType type)
{
    table.schema().addField(VelaFieldKind::Data, name, type);
}

void addBidOptionFields(const VelaModel& bid)
{
    // Tables and fields are added in schema mode, which the scope object holds until the function
    // returns.
    const VelaModeScope schemaMode(bid, VelaMode::Schema);
    if (const VelaTable options = businessTable(bid, ptnOption); options && !options.hasField(pfnBQEstiStyle))
        addFieldSchema(options, pfnBQEstiStyle, VelaDataType::Enum);
    // An existing table is left as it is, even if it lacks some of the fields below; setIfPresent
    // later passes over those.
    if (businessTable(bid, ptnBidOption))
        return;
    const VelaTable bidOptions = bid.database(0).addTable(ptnBidOption, VelaTableKind::Property);
    for (const QString& name : {pfnVersion, pfnRegion, pfnBidClassificationID})
        addFieldSchema(bidOptions, name, VelaDataType::Text);
    addFieldSchema(bidOptions, pfnBidType, VelaDataType::Integer);
}

/// Fills a bid's options from those of one of its units.
class BidOptionReset
{
public:
    BidOptionReset(const VelaModel& unit, const VelaModel& bid)
        : m_unitOptions(optionsOf(unit)), m_bidOptions(optionsOf(bid, ptnBidOption)), m_options(optionsOf(bid)),
          m_pricing(valueIfPresent(m_unitOptions, pfnEstiType).toInt()),
          m_bidType(static_cast<int>(m_pricing == EstiType::Bill ? QuillBidType::Bill : QuillBidType::Norm))
    {}

    // Region, bid type and pricing are taken from the unit in any case. The classification that
    // the project states is kept if it fits the unit; otherwise the first fitting one of the
    // region is used.
    void resetBidOptionByJob(IQuillBidDataProvider& source, IQuillContextService& context) const
    {
        const QString region = textOf(m_unitOptions, pfnRegion);
        setIfPresent(m_bidOptions, pfnRegion, region);
        setIfPresent(m_bidOptions, pfnBidType, m_bidType);
        setIfPresent(m_options, pfnRegion, region);
        setIfPresent(m_options, pfnEstiType, m_pricing);

        const VelaRecord stated = optionsStatingClassification(source);
        IQuillRegionConfigs* configs = context.getRegionConfigs(QuillStrUtils::getEnglishRegion(region));
        // For a region without configurations the classification is left alone, but the region and
        // type set above remain.
        if (!configs)
            return;
        const QString id = textOf(stated, pfnBidClassificationID);
        const QString displayID = textOf(stated, pfnDisplayBidClassificationID);
        // A match also writes the options, so the search runs just when no ID was stated, the ID
        // was not found or its classification does not fit.
        if (id.isEmpty() || !matchBidClassification(configs->findClassification(m_bidType, id, displayID)))
            findBidClassification(*configs);
    }

private:
    /// The bid's own, else those of the bid of another product that the project came from.
    VelaRecord optionsStatingClassification(IQuillBidDataProvider& source) const
    {
        auto* provider = dynamic_cast<QuillBaseBidDataProvider*>(&source);
        // The other product's file is consulted just when the bid states no classification of its
        // own and the provider is of the class that knows the path.
        if (!provider || !textOf(m_bidOptions, pfnBidClassificationID).isEmpty())
            return m_bidOptions;
        return optionsOf(QuillShareVelaUtils::loadIfExists(provider->getQuillBidFilePath(), kLoadOldSource),
                         ptnBidOption);
    }

    // Norm pricing needs the unit's series in the list. Bill pricing needs the unit's bill
    // database in the list, and is more lenient about the series: with series A, an empty list
    // passes and a list with B alone does not; a unit that states no series passes with either.
    bool fits(const IQuillClassificationConfig& classification) const
    {
        const QStringList allSeries = classification.getNormDBSeriesIDs();
        const QVariant series = valueIfPresent(m_unitOptions, pfnNormDBSeriesID);
        const bool hasSeries = allSeries.contains(series.toString());
        if (m_pricing != EstiType::Bill)
            return hasSeries;
        return classification.getBQDBIDs().contains(textOf(m_unitOptions, pfnBQDBID)) &&
               (hasSeries || allSeries.isEmpty() || !series.isValid());
    }

    bool matchBidClassification(const IQuillClassificationConfig* classification) const
    {
        if (!classification || !fits(*classification))
            return false;
        setIfPresent(m_bidOptions, pfnBidClassificationID, classification->getID());
        // The value -1 stands for a classification without a style, and the bid then keeps the one
        // it has.
        if (const int style = classification->getIntValue(identBQEstiStyle); style != kNoValue)
            setIfPresent(m_options, pfnBQEstiStyle, style);
        return true;
    }

    // The first fit in the order of the configuration wins. If none fits, the classification
    // fields stay as they were.
    void findBidClassification(IQuillRegionConfigs& configs) const
    {
        for (const IQuillClassificationConfig* classification : configs.getClassifications(m_bidType)) {
            if (matchBidClassification(classification))
                return;
        }
    }

    // Members are initialised in the order of declaration, and the pricing is read from the unit's
    // options and the bid type from the pricing, so these three must stay in this order. Bill
    // pricing gives the type Bill, any other gives Norm.
    const VelaPropTable m_unitOptions;
    const VelaPropTable m_bidOptions;
    const VelaPropTable m_options;
    const int m_pricing;
    const int m_bidType;
};

bool isSameEstiType(const VelaRecord& node, int firstPricing)
{
    // A node without the field counts as the same. The leading colons pick the global function
    // that compares two values; without them the name would find this function.
    return !node.hasField(pfnEstiType) || ::isSameEstiType(node.asInteger(pfnEstiType), firstPricing);
}

bool isSpecial(const VelaRecord& node)
{
    return valueIfPresent(node, pfnSpecialType).toInt() == kSpecialUnit;
}

/// A parent takes its children with it, so it stays for a special unit that does have a model file.
bool canRemoveParentNode(const VelaRecord& parent)
{
    // Take a single item with two special units: if neither has a model file it may go, but if one
    // does, it stays and just the other unit is removed.
    const auto goesAnyway = [](const VelaRecord& child) { return isSpecial(child) && isUnitWithoutModel(child); };
    return parent && nodeType(parent) == NodeType::SingleItem && std::ranges::all_of(parent.children(), goesAnyway);
}

// Only notes what is to go. An ordinary unit is removed with a warning to the user, a special one
// silently and, where possible, together with its parent.
void planRemoval(const VelaRecord& node, VelaRecordList& removed, TarnUpgradeWarnings& warnings)
{
    if (!isSpecial(node)) {
        warnings.add(c_sMsgUnitCostLostOnUpgrade, node);
    } else if (const VelaRecord parent = node.masterRecord(pfnPID); canRemoveParentNode(parent)) {
        removed.push_back(parent);
    }
    removed.push_back(node);
}

bool hasNoInvalidField(const VelaRecord& record)
{
    for (int field = 0; field < record.fieldCount(); ++field) {
        if (record.isInvalid(field))
            return false;
    }
    return true;
}

} // namespace

// Throws if the units with model files differ in pricing. The bid file is written at the very end,
// so it is unchanged after a throw, though warnings may have been added by then.
void checkJobsForUpdate(IQuillBidDataProvider& source, IQuillContextService& context, TarnUpgradeWarnings& warnings)
{
    // The bid file is rewritten below, so the provider's read-only model of it is closed first.
    source.closeReadOnlyBidModel();
    const VelaModel bid = QuillShareVelaUtils::loadVelaModel(source.getBidFile(), kLoadPlain);
    // Has to come before the units are visited, because setIfPresent writes no field that the bid
    // lacks.
    addBidOptionFields(bid);

    std::optional<int> firstPricing;
    VelaRecordList removed;
    for (const VelaRecord& node : businessTable(bid, ptnBidNode).findAll(pfnNodeType, int(NodeType::Unit))) {
        setIfPresent(node, pfnTrade, {});
        // Tested first, so a unit that is about to be removed neither sets the bid's options nor
        // counts as a second kind of pricing.
        if (isUnitWithoutModel(node)) {
            planRemoval(node, removed, warnings);
        } else if (!firstPricing) {
            const QString file = source.getVelaFilesPath() + CQuillFileName.arg(node.id());
            BidOptionReset(QuillShareVelaUtils::loadVelaModel(file, kLoadOldSource), bid)
                .resetBidOptionByJob(source, context);
            // The first unit with a model sets the standard: of three units with bill, bill and
            // norm pricing, the first fills the options, the second passes and the third throws.
            firstPricing = valueIfPresent(node, pfnEstiType).toInt();
        } else if (!isSameEstiType(node, *firstPricing)) {
            throw QuillException(QStringLiteral("项目下有清单计价和定额计价两种单位工程，无法升级！"));
        }
    }
    // Removal waits until the loop is over, so no record disappears while the units are being
    // visited.
    bid.batchRemoveRecord(removed);
    QuillVelaUtils::saveModelToFile(bid, source.getBidFile());
}

void checkFuncDataFile(IQuillBidDataProvider& provider)
{
    const QString file = provider.getFuncDataFile();
    if (!fileExists(file))
        return;
    // Made before the load and filled by it, so what was read before a failure can still be looked
    // at below.
    const VelaModel funcData = VelaModel::create();
    bool loaded = true;
    try {
        // A VelaException is taken as a sign of a damaged file; other exceptions go on to the
        // caller.
        VelaModelFile::loadInto(funcData, file);
    } catch (const VelaException&) {
        loaded = false;
    }
    const VelaTable nodes = businessTable(funcData, ptnBidNode);
    const bool namesNoNode = nodes && nodes.recordCount() == 0;
    // An empty node table is enough for deletion, even after a clean load. After a failed load the
    // report rows decide: the file stays if no field in them is invalid, and goes if one is. A
    // file without a node table is not deleted for that reason.
    if (namesNoNode ||
        (!loaded && !std::ranges::all_of(businessTable(funcData, ptnReport).records(), hasNoInvalidField)))
        deleteFile(file);
}
