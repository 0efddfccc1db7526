#pragma once

#include "AuditLayer.h"
#include "ITarnProjectReader.h"

/// A project in the hands of the audit layer, from its reading to its writing; a construction project or a stand-alone
/// unit, as its overview says. Failures are thrown.
class Project
{
public:
    Project(const Arguments& arguments, const QuillProjectOverview& overview);

    /// Reads the command's first file; a plain project comes out as an audit project.
    void read(bool upgrade);
    /// Reads the command's two files into one audit project. False when the pair is refused.
    bool readPair();
    /// Packs the working folder as the command's output, with the password when there is one. What the reading had
    /// to warn of is printed only now, so that a failure is a single line.
    void write();

    QList<TarnUpgradeWarning> upgradeWarnings() const;

    bool isStandAlone() const { return m_jobReader != nullptr; }
    IQuillServiceFacade& facade() const { return m_layer.facade(); }
    /// The bid's, or the stand-alone unit's.
    VelaModel model() const;
    VelaModel funcData() const;
    /// Of the two, only that of the project's form is set.
    IQuillBidDataProvider* bidProvider() const { return m_bidProvider.get(); }
    IQuillJobDataProvider* jobProvider() const { return m_jobProvider.get(); }

    /// The node of a unit or an editor unit of the bid; any other ID throws.
    VelaRecord unitNode(int id) const;

private:
    const Arguments& m_arguments;
    AuditLayer m_layer;
    std::unique_ptr<IQuillBidProjectReader> m_bidReader;
    std::unique_ptr<IQuillJobProjectReader> m_jobReader;
    std::unique_ptr<IQuillBidDataProvider> m_bidProvider;
    std::unique_ptr<IQuillJobDataProvider> m_jobProvider;
    QString m_readWarnings;
};
