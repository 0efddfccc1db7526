#include "TestServices.h"

#include "ITarnProjectReader.h"
#include "QuillBidSyncUtils.h"
#include "QuillException.h"

namespace {

Totals inCents(double approved, double submitted)
{
    return {qRound64(approved * 100), qRound64(submitted * 100)};
}

QString valuesOf(const VelaRecord& row, const std::function<bool(const QString&)>& isWanted)
{
    QString text = row.table().fullName() + QString(" %1").arg(row.id());
    for (const VelaFieldSchema& field : row.schema().fieldSchemas()) {
        if (field.fieldKind() != VelaFieldKind::NestedTable && isWanted(field.fieldName()) &&
            !row.isNull(field.index()))
            text += ' ' + field.fieldName() + '=' + row.asString(field.index());
    }
    return text;
}

bool hasSubmittedSide(const VelaRecord& row)
{
    return row && valueIfPresent(row, linkFieldOf(row.table())).isValid();
}

void addSubmittedRows(const VelaTable& table, QStringList& lines)
{
    for (const VelaRecord& row : table.records()) {
        if (!hasSubmittedSide(row))
            continue;
        lines << valuesOf(row, [](const QString& field) { return field.startsWith(c_sSSPrefix); });
        for (const VelaFieldSchema& field : row.schema().fieldSchemas()) {
            if (field.fieldKind() == VelaFieldKind::NestedTable)
                addSubmittedRows(row.asTable(field.index()), lines);
        }
    }
}

} // namespace

OpenAudit::OpenAudit(IQuillServiceFacade& facade, const QString& file, const QString& password)
{
    open(facade, {file}, password);
}

OpenAudit::OpenAudit(IQuillServiceFacade& facade, const QPair<QString, QString>& submittedAndApproved)
{
    open(facade, {submittedAndApproved.first, submittedAndApproved.second}, {});
}

void OpenAudit::open(IQuillServiceFacade& facade, const QStringList& files, const QString& password)
{
    const QString& file = files.last();
    const bool isPair = files.size() == 2;
    const QuillOpenOptions options{.isNewProject = !QuillFileExtUtils::kindOf(file)->isAudit};
    const QuillReadFlags flags{.upgrade = options.isNewProject};
    const auto query = [&](const QString&) { return password; };
    QString error;
    bool accepted = true;

    if (QuillProjectOverview::readFromPackage(file, password).isStandAlone) {
        const std::unique_ptr<IQuillJobProjectReader> reader(facade.createJobProjectReader());
        std::unique_ptr<IQuillJobDataProvider> provider;
        reader->setOnQueryPassword(query);
        if (isPair)
            dynamic_cast<ITarnJobProjectReader&>(*reader).readContrast(files[0], file, error, accepted, flags, {},
                                                                       outPointer(provider));
        else
            reader->read(file, error, flags, {}, outPointer(provider));
        if (!provider || !accepted)
            throw QuillException("not opened: " + error);
        IQuillJobService* job = facade.createJobService({}, nullptr);
        m_service.reset(job);
        job->open(provider.release(), reader->getJobModel(), file, options);
        return;
    }

    const std::unique_ptr<IQuillBidProjectReader> reader(facade.createBidProjectReader());
    std::unique_ptr<IQuillBidDataProvider> provider;
    bool upgraded = false;
    reader->setOnQueryPassword(query);
    if (isPair)
        dynamic_cast<ITarnBidProjectReader&>(*reader).readContrast(files[0], file, outPointer(provider), error,
                                                                   upgraded, nullptr, accepted, flags);
    else
        reader->read(file, outPointer(provider), error, upgraded, flags);
    if (!provider || !accepted)
        throw QuillException("not opened: " + error);
    IQuillBidService* bid = facade.createBidService();
    m_service.reset(bid);
    bid->open(provider.release(), reader->getBidModel(), reader->getNewFuncDataModel(), file, options);
}

ITarnProjectService& OpenAudit::project() const
{
    return *dynamic_cast<ITarnService&>(*m_service).getTarnProjectService();
}

QString OpenAudit::saved() const
{
    QString file = makeWorkingFolder() + "audit.tarn6";
    project().save(file);
    return file;
}

ITarnJobProjectService& OpenAudit::unit(int nodeID) const
{
    auto* service = dynamic_cast<ITarnJobService*>(job(nodeID));
    if (!service)
        throw QuillException(QString("no unit %1").arg(nodeID));
    return *service->getTarnJobProjectService();
}

QStringList rowsOf(const VelaTable& table, const QStringList& fields)
{
    QStringList lines;
    for (const VelaRecord& row : table.records()) {
        QStringList cells;
        for (const QString& field : fields)
            cells << row.value(field).toString();
        lines << cells.join('|');
    }
    return lines;
}

QStringList submittedSideOf(const VelaModel& model)
{
    QStringList lines;
    for (const VelaTable& table : model.find(dbnBusinessDB).tables())
        addSubmittedRows(table, lines);

    QStringList auditRows;
    for (const VelaTable& table : model.find(dbnAuditingDB).tables()) {
        const VelaTable business = businessTable(model, table.fullName());
        for (const VelaRecord& row : table.records()) {
            if (!business || hasSubmittedSide(business.findByID(row.asInteger(business.schema().primaryKey()))))
                auditRows << "audit " + valuesOf(row, [](const QString& field) {
                                 return field != pfnGUID && !field.startsWith(c_sHTPrefix);
                             });
        }
    }
    auditRows.sort();
    return lines + auditRows;
}

Totals totalsOf(const VelaModel& unit)
{
    return inCents(QuillShareJobInfoUtils::getTotal(unit), QuillShareJobInfoUtils::getTotal(unit, pfn_SS_Amount));
}

Totals totalsOf(const VelaRecord& nodeOrItem)
{
    return inCents(nodeOrItem.asFloat(pfnAmount), nodeOrItem.asFloat(pfn_SS_Amount));
}
