#include "Commands.h"
#include "IQuillService.h"
#include "Project.h"
#include "ProjectFiles.h"

namespace {

constexpr bool kAsItIs = false;
constexpr bool kKeepPassword = true;

/// The command's audit project, open in the services of its module.
class OpenProject
{
public:
    explicit OpenProject(const Arguments& arguments) : m_project(arguments, checkAuditInputOfModule(arguments))
    {
        m_project.read(kAsItIs);
        const QString& file = arguments.files.first();
        constexpr QuillOpenOptions kBorrowProvider{.ownsProvider = false};
        if (m_project.isStandAlone()) {
            m_project.jobProvider()->setPassWord(arguments.password);
            IQuillJobService* job = m_project.facade().createJobService({}, nullptr);
            m_service.reset(job);
            m_job = job;
            job->getProjectService()->getFuncDataService()->setFuncDataModel(m_project.funcData());
            job->open(m_project.jobProvider(), m_project.model(), file, kBorrowProvider);
        } else {
            m_project.bidProvider()->setPassWord(arguments.password);
            m_bid = m_project.facade().createBidService();
            m_service.reset(m_bid);
            m_bid->open(m_project.bidProvider(), m_project.model(), m_project.funcData(), file, kBorrowProvider);
        }
    }

    IQuillProjectService& whole() const { return *m_service->getProjectService(); }
    /// Null for a construction project.
    IQuillJobProjectService* standAloneUnit() const { return m_job ? m_job->getJobProjectService() : nullptr; }

    /// An ID that names no unit throws.
    IQuillJobProjectService& unit(int id) const
    {
        const VelaRecord node = m_project.unitNode(id);
        // The file was there as the project was read; it may have gone since, as the working folder does on a signal.
        IQuillJobService* job = m_bid->getBidProjectService()->openJob(node.id());
        if (!job)
            throw NimbException(QStringLiteral("node %1 has no model file").arg(id));
        return *job->getJobProjectService();
    }

private:
    Project m_project;
    std::unique_ptr<IQuillService> m_service;
    IQuillBidService* m_bid = nullptr;
    IQuillJobService* m_job = nullptr;
};

} // namespace

ExitStatus deleteRows(const Arguments& arguments)
{
    checkAuditOutput(arguments);
    const OpenProject project(arguments);
    IQuillProjectService& edited = arguments.unit ? project.unit(*arguments.unit) : project.whole();
    edited.deleteRecords(arguments.table, arguments.ids);
    project.whole().save(arguments.output);
    return ExitStatus::Done;
}

ExitStatus exportUnit(const Arguments& arguments)
{
    checkAuditOutput(arguments);
    const OpenProject project(arguments);
    // A stand-alone unit is saved out as a whole, under the new name; a project's unit must be named.
    if (IQuillJobProjectService* alone = project.standAloneUnit(); alone && !arguments.unit) {
        alone->saveToJob(arguments.output, kKeepPassword, {});
        return ExitStatus::Done;
    }
    if (!arguments.unit)
        throw NimbException(QStringLiteral("is a construction project, so --unit must name the unit to save"));
    IQuillJobProjectService& unit = project.unit(*arguments.unit);
    if (nodeType(unit.getBidNodeRecord()) != NodeType::Unit)
        throw NimbException(
            QStringLiteral("node %1 is an editor unit, which has no life outside its project").arg(*arguments.unit));
    unit.saveToJob(arguments.output, kKeepPassword, {});
    return ExitStatus::Done;
}
