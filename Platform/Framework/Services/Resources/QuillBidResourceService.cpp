#include "QuillBidResourceService.h"

#include "IQuillContextService.h"
#include "IQuillService.h"
#include "QuillCommandScope.h"
#include "QuillException.h"
#include "QuillInstallPathUtils.h"
#include "QuillItemCopy.h"
#include "QuillRowUtils.h"
#include "QuillVelaUtils.h"

namespace {

void sumResources(const VelaTable& sums, const VelaTable& copies)
{
    for (const VelaRecord& copy : copies.records()) {
        if (isAuditedOut(copy))
            continue;
        VelaRecord sum = findEqualResource(sums, copy);
        if (sum) {
            sum.setAsFloat(pfnQuantity, sum.asFloat(pfnQuantity) + copy.asFloat(pfnQuantity));
            sum.setAsFloat(pfnMarketAmount, sum.asFloat(pfnMarketAmount) + copy.asFloat(pfnMarketAmount));
        } else {
            sums.appendFrom(VelaRecordList{copy});
            sum = sums.findByID(copy.id());
        }
        QuillVelaUtils::appendWithNewID(sum.asTable(pfnResourceDetail), copy);
    }
}

/// Lists the resources whose code stands for something else, or for another price, elsewhere in the bid.
void listConflicts(const VelaTable& conflicts, const VelaTable& sums)
{
    for (const VelaRecord& sum : conflicts ? sums.records() : VelaRecordList()) {
        if (sums.findAll(pfnCode, sum.value(pfnCode)).count() > 1)
            QuillVelaUtils::appendWithNewID(conflicts, sum);
    }
}

} // namespace

void QuillTempRescourceTableObserver::recordChanged(const VelaRecord& record, const QSet<QString>& fields)
{
    QSet<QString> shared;
    dealOtherFields(shared);
    for (const QString& field : shared& fields) {
        for (const VelaRecord& detail : record.asTable(pfnResourceDetail).records())
            setIfPresent(detail, field, record.value(field));
    }
}

void QuillTempRescourceTableObserver::dealOtherFields(QSet<QString>& fields)
{
    fields.insert(pfnMarketRate);
}

QuillBidResourceTempModelTrigger::~QuillBidResourceTempModelTrigger()
{
    for (const VelaFieldSchema& field : m_watched)
        field.afterUpdateEventList().detach(this);
    if (m_view)
        m_view.removeObserver(m_observer.get());
}

void QuillBidResourceTempModelTrigger::attach(const VelaTable& resources)
{
    QStringList names{pfnMarketRate};
    getSyncFields(names);
    for (const QString& name : names) {
        if (const VelaFieldSchema field = resources.schema().findFieldSchema(name)) {
            field.afterUpdateEventList().attach(this);
            m_watched.append(field);
        }
    }
    m_observer.reset(createTableObserver());
    m_view = resources.createView();
    m_view.addObserver(m_observer.get());
}

void QuillBidResourceTempModelTrigger::afterUpdateField(VelaField& field, bool)
{
    for (const VelaRecord& detail : field.record().asTable(pfnResourceDetail).records()) {
        m_marketPrices->setResourceValue(detail.asInteger(pfnBidNodeID), detail.asInteger(pfnJobResID),
                                         field.fieldName(), field.value());
    }
}

void QuillBidResourceTempModelTrigger::getSyncFields(QStringList& fields)
{
    fields.append(pfnRemark);
}

QuillTempRescourceTableObserver* QuillBidResourceTempModelTrigger::createTableObserver()
{
    return new QuillTempRescourceTableObserver;
}

void QuillBidResourceService::init()
{
    const IQuillContextService* context = m_bid->getContextService();
    m_templateFile = QuillInstallPathUtils::getYarvCorePath(context->getInstallPath(), context->getRegionName()) +
                     QStringLiteral("VelaFiles/Bid/bidResource.VELA");
}

VelaModel QuillBidResourceService::getTempModel()
{
    if (!m_stale)
        return m_tempModel;

    const VelaModel model = QuillShareVelaUtils::loadVelaModel(m_templateFile, kLoadForEditing);
    addAuditFieldsToTempModel(model);
    const VelaTable resources = businessTable(model, ptnResource);
    sumResources(resources, businessTable(m_bid->getProjModel(), ptnResource));
    listConflicts(businessTable(model, ptnResCompare), resources);

    m_trigger.reset(createTempModelTrigger());
    m_trigger->attach(resources);
    m_tempModel = model;
    m_stale = false;
    return m_tempModel;
}

QuillBidResourceTempModelTrigger* QuillBidResourceService::createTempModelTrigger()
{
    return new QuillBidResourceTempModelTrigger(getMarketPriceService());
}

void QuillBidResourceService::setResourceValue(int nodeID, int resID, const QString& field, const QVariant& value)
{
    IQuillJobService* job = m_bid->openJob(nodeID);
    IQuillProjectService* unit = job ? job->getProjectService() : nullptr;
    const VelaRecord resource = unit ? businessTable(unit->getProjModel(), ptnResource).findByID(resID) : VelaRecord();
    if (!resource)
        throw QuillException(QStringLiteral("单位工程 %1 中没有人材机 %2").arg(nodeID).arg(resID));

    QuillCommandScope command(unit, QStringLiteral("EditResource"));
    setIfPresent(resource, field, value);
    command.commit();
}
