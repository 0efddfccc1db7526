#include "Project.h"

#include "IQuillProjectWriter.h"

namespace {

class AutomaticMatchForm : public ITarnBidMatchForm
{
public:
    bool run(VelaModel, VelaModel) override { return true; }
};

} // namespace

Project::Project(const Arguments& arguments, const QuillProjectOverview& overview)
    : m_arguments(arguments),
      m_layer(arguments, arguments.module.value_or(overview.isAudit ? overview.module : QuillModule::Budget),
              overview.region)
{
    const auto password = [&arguments](const QString&) { return arguments.password; };
    if (overview.isStandAlone) {
        m_jobReader.reset(facade().createJobProjectReader());
        m_jobReader->setOnQueryPassword(password);
    } else {
        m_bidReader.reset(facade().createBidProjectReader());
        m_bidReader->setOnQueryPassword(password);
    }
}

void Project::read(bool upgrade)
{
    const QString& file = m_arguments.files.first();
    const QuillReadFlags flags{.upgrade = upgrade, .showProgress = true};
    bool upgraded = false;
    if (isStandAlone())
        m_jobReader->read(file, m_readWarnings, flags, {}, outPointer(m_jobProvider));
    else
        m_bidReader->read(file, outPointer(m_bidProvider), m_readWarnings, upgraded, flags);
    if (!model().find(dbnAuditingDB) && !QuillFileExtUtils::kindOf(file).value().isAudit)
        throw NimbException(file + ": the module makes no audit project of this kind of file");
}

bool Project::readPair()
{
    const QString& submitted = m_arguments.files.at(0);
    const QString& approved = m_arguments.files.at(1);
    const QuillReadFlags flags{.upgrade = true};
    bool accepted = true;
    if (isStandAlone()) {
        dynamic_cast<ITarnJobProjectReader&>(*m_jobReader)
            .readContrast(submitted, approved, m_readWarnings, accepted, flags, {}, outPointer(m_jobProvider));
    } else {
        AutomaticMatchForm matchForm;
        bool upgraded = false;
        dynamic_cast<ITarnBidProjectReader&>(*m_bidReader)
            .readContrast(submitted, approved, outPointer(m_bidProvider), m_readWarnings, upgraded, &matchForm,
                          accepted, flags);
    }
    return accepted;
}

void Project::write()
{
    // The layer has saved the project's own models, which may be large, but not always the function data.
    if (isStandAlone()) {
        const std::unique_ptr<IQuillJobProjectWriter> writer(facade().createJobProjectWriter());
        writer->writeJobProject(m_arguments.output, jobProvider(), {}, {}, funcData(), m_arguments.password, {});
    } else {
        const std::unique_ptr<IQuillBidProjectWriter> writer(facade().createBidProjectWriter());
        writer->writeBidProject(m_arguments.output, bidProvider(), {}, {}, funcData(), m_arguments.password, {});
    }
    for (const QString& warning : m_readWarnings.split(u'\n', Qt::SkipEmptyParts))
        printMessage("warning: " + warning);
}

QList<TarnUpgradeWarning> Project::upgradeWarnings() const
{
    // As data, not the reader's text for a dialog, which numbers them and would have to be taken apart again.
    if (auto* reader = dynamic_cast<ITarnYSBidProjectReader*>(m_bidReader.get()))
        return reader->upgradeWarnings();
    if (auto* reader = dynamic_cast<ITarnYSJobProjectReader*>(m_jobReader.get()))
        return reader->upgradeWarnings();
    return {};
}

VelaModel Project::model() const
{
    return isStandAlone() ? m_jobReader->getJobModel() : m_bidReader->getBidModel();
}

VelaModel Project::funcData() const
{
    return isStandAlone() ? m_jobReader->getFuncDataModel() : m_bidReader->getNewFuncDataModel();
}

VelaRecord Project::unitNode(int id) const
{
    if (isStandAlone())
        throw NimbException(QStringLiteral("is a stand-alone unit project, so --unit does not apply"));
    VelaRecord node = businessTable(model(), ptnBidNode).findByID(id);
    const IQuillJobFileInfo* file = node ? m_bidProvider->findJobFileInfo(id) : nullptr;
    if (!file || !fileExists(file->getFilePath()))
        throw NimbException(QStringLiteral("has no unit %1").arg(id));
    return node;
}
