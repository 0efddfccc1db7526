/*
 * Holds the steps that audit readers share: asking the hook host whether a file or a pair may be
 * read, splitting the plug-in libraries, running an open with its upgrades on one progress bar,
 * and setting up the update service for the audit data. The free functions tell whether a project
 * holds an audit, refuse it or mark it, and convert old base amounts. A refused file ends in a
 * QuillException, while mayReadContrast() and acceptsPair() return false and leave the consequence
 * to their caller.
 */
#include "TarnReaderCommon.h"

#include "QuillException.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"
#include "TarnAuditPairCheck.h"
#include "TarnBaseUpdateService.h"
#include "TarnUpdateServiceMgr.h"
#include "VelaModelFile.h"

namespace {

enum class FacadeKind { Plain, Audit };

// Splits by interface: a facade that casts to ITarnServicePluginFacade belongs to the audit list,
// any other to the plain one, so none is in both or in neither. A null `all` gives an empty list.
NimbPluginFacades facadesFor(const NimbPluginFacades* all, FacadeKind kind)
{
    NimbPluginFacades chosen;
    for (INimbServicePluginFacade* facade : all ? *all : NimbPluginFacades()) {
        const bool isAudit = dynamic_cast<ITarnServicePluginFacade*>(facade) != nullptr;
        if (isAudit == (kind == FacadeKind::Audit))
            chosen.append(facade);
    }
    return chosen;
}

} // namespace

TarnReaderCommon::TarnReaderCommon(QuillProjectReader& reader, ITarnNewJobService* hookHost)
    : progress(reader.getContextService()), m_reader(reader), m_hookHost(hookHost)
{}

NimbPluginFacades* TarnReaderCommon::plainPluginFacades(const NimbPluginFacades* all)
{
    m_plainFacades = facadesFor(all, FacadeKind::Plain);
    return &m_plainFacades;
}

NimbPluginFacades* TarnReaderCommon::auditPluginFacades(const NimbPluginFacades* all)
{
    m_auditFacades = facadesFor(all, FacadeKind::Audit);
    return &m_auditFacades;
}

void TarnReaderCommon::checkBeforeRead(const QString& path, const IQuillDataProvider& provider) const
{
    QString message;
    // Starts as accepted, so a reader without a hook host, or a hook that leaves `ok` alone, lets
    // the file through.
    bool ok = true;
    if (m_hookHost)
        m_hookHost->onCheckBeforeRead(path, provider.getClassificationID(), message, ok);
    if (!ok)
        throw QuillException(message);
}

bool TarnReaderCommon::mayReadContrast(const QString& submittedPath, const QString& approvedPath,
                                       IQuillBidDataProvider* provider) const
{
    bool ok = true;
    if (m_hookHost)
        m_hookHost->onCheckBeforeReadContrast(submittedPath, approvedPath, provider, ok);
    return ok;
}

bool TarnReaderCommon::acceptsPair(const TarnSides<VelaModel>& pair, const IQuillDataProvider& regionSource,
                                   const QString& module) const
{
    bool ok = true;
    if (m_hookHost)
        m_hookHost->onBeforeCheckAuditPair(pair.submitted, pair.approved, ok);
    const QString region = QuillStrUtils::getEnglishRegion(regionSource.getRegion());
    // A plug-in's refusal is final: `ok` is tested first, and the pair check does not run after
    // it.
    return ok && checkAuditPair(pair.submitted, pair.approved, region, module);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the steps of one open, each passed under its name
void TarnReaderCommon::openAudit(bool upgrade, const std::function<void()>& read,
                                 const std::function<void()>& upgradeEditorCopy,
                                 const std::function<void()>& upgradeAuditData)
{
    // Asks at each step whether the bar is showing, since it is `read` that may begin it; an
    // answer taken before `read` would be out of date.
    const auto step = [this](const TarnReadStep& reached) {
        if (m_reader.isShowingProgress())
            progress.step(reached);
    };
    // Set up before `read`, so that the bar is also hidden when the read or one of the upgrades
    // throws.
    const auto hide = qScopeGuard([this] {
        if (m_reader.isShowingProgress())
            progress.end();
    });
    read();
    // The framework's read has begun the bar for the upgrades, which would otherwise each take it back to their start.
    if (m_reader.isShowingProgress())
        progress.keepOneBar();
    step(TarnReadSteps::AuditRead);
    // With upgrades the bar stands at 30, then 35, the editor copy's upgrade fills 35 to 60 and
    // the audit data's 60 to 100. Without them it goes from 30 straight to 100.
    if (upgrade) {
        step(TarnReadSteps::EditorCopyUpgrade);
        // Has to follow the step above, because the span begins where the last step stands.
        progress.workUntil(TarnReadSteps::EditorCopyUpgraded);
        upgradeEditorCopy();
        step(TarnReadSteps::EditorCopyUpgraded);
        progress.workUntil(TarnReadSteps::Done);
        upgradeAuditData();
    }
    step(TarnReadSteps::Done);
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): a model and its function data, never the two sides
std::unique_ptr<IQuillUpdateService> TarnReaderCommon::createAuditUpdateService(IQuillDataProvider& provider,
                                                                                TarnProductType product,
                                                                                IQuillBidDataProvider* oldFileSet,
                                                                                const VelaModel& model,
                                                                                const VelaModel& funcData)
// NOLINTEND(bugprone-easily-swappable-parameters)
{
    // The conversion would look for the submitted side under its old names, and find none.
    if (QuillFileExtUtils::isTarn4File(m_reader.getFileName()) &&
        businessTable(m_reader.getOldModel(), ptnSummary).hasField(pfn_SS_Amount))
        throw QuillException(m_reader.getFileName() + QStringLiteral("：是更新版本的审核工程，无法打开"));

    const NimbPluginFacades* facades = m_reader.getPluginFacades();
    // The two facade lists are separate members, so filling one leaves the pointer to the other
    // intact, whichever argument is evaluated first.
    TarnUpdateServiceMgr manager(m_reader.getContextService(), auditPluginFacades(facades), &provider, product,
                                 m_reader.getFileName(), m_reader.getOldModel(), transData,
                                 plainPluginFacades(facades));
    manager.setOldFileSet(oldFileSet);
    std::unique_ptr<IQuillUpdateService> service(manager.getUpdateService());
    service->setOldProjModel(model);
    service->setOldFuncDataModel(funcData);
    service->setPopupProgressForm(progress.form());
    // A TarnBaseUpdateService gets the address of this object's `warnings`, so this object has to
    // outlive the service's use of it. Other services are given only the texts.
    if (auto* tarn = dynamic_cast<TarnBaseUpdateService*>(service.get()))
        tarn->setUpgradeWarnings(&warnings);
    else
        service->setUpdateErrMsgs(warnings.texts());
    return service;
}

void throwReadFailure()
{
    throw QuillException(QStringLiteral("读取文件失败!"));
}

namespace {

/// By its schema alone: the build that follows loads each unit in full, and a second load here would cost as much.
bool isAuditModelFile(const QString& file)
{
    // An exception of either kind counts as "no audit database", so one unreadable file does not
    // stop the search through the others.
    try {
        return VelaModelFile::holdsDatabase(file, dbnAuditingDB);
    } catch (const NimbException&) {
    } catch (const VelaException&) {
    }
    return false; // what cannot be read is named by the build that reads it for its unit
}

} // namespace

bool holdsAudit(const QString& path, const IQuillDataProvider& provider, const VelaModel& read)
{
    // A path of no known kind decides nothing; the overview and the models are then asked.
    const std::optional<QuillFileKind> kind = QuillFileExtUtils::kindOf(path);
    if ((kind && kind->isAudit) || QuillProjectOverview::read(provider.getWorkPath()).isAudit ||
        read.find(dbnAuditingDB))
        return true;
    // Reached only when the file's kind, the overview and the model in hand all say no. One model
    // file with an audit database is enough, and the search stops there.
    QStringList models;
    findFiles(provider.getVelaFilesPath(), QStringLiteral("*.VELA"), models);
    return std::ranges::any_of(models, isAuditModelFile);
}

void refuseAuditAsPairSide(const QString& path, const IQuillDataProvider& provider, const VelaModel& read)
{
    if (holdsAudit(path, provider, read))
        throw QuillException(path + QStringLiteral(": 是审核工程，不能作为对比审核的送审或审定工程"));
}

void refuseAuditAsPlainSource(const QString& path, const IQuillDataProvider& provider, const VelaModel& read)
{
    if (holdsAudit(path, provider, read))
        throw QuillException(path + QStringLiteral(": 是审核工程，不能由它生成审核"));
}

void markAsAudit(const IQuillDataProvider& provider, TarnProductType product)
{
    // Read, changed and written back, so that the overview's other entries keep their values.
    QuillProjectOverview overview = QuillProjectOverview::read(provider.getWorkPath());
    overview.isAudit = true;
    overview.module = product;
    overview.write(provider.getWorkPath());
}

// Works on the unit's own summary rows. For example, a base of "RCJTCJE*2" with a last value of
// "1200" becomes "1200", while a row whose base does not contain that name keeps its base.
void replaceRetiredBaseAmounts(const VelaModel& unit)
{
    const QString lastValue = QStringLiteral("_BaseAmount_Value");
    const VelaTable summary = businessTable(unit, ptnSummary);
    // Both columns are needed: without the last value there is nothing to put in place of the
    // base.
    if (!summary.hasField(pfnBaseAmount) || !summary.hasField(lastValue))
        return;
    // The column's type is the same for all rows, so it is looked up once. In a formula column the
    // name stands in the expression, which is therefore what gets searched.
    const bool isFormula = summary.schema().findFieldSchema(pfnBaseAmount).isFormula();
    for (const VelaRecord& row : summary.records()) {
        const QString text = isFormula ? row.expression(pfnBaseAmount) : row.asString(pfnBaseAmount);
        if (text.contains(QLatin1String("RCJTCJE")))
            row.setAsString(pfnBaseAmount, row.asString(lastValue));
    }
}
