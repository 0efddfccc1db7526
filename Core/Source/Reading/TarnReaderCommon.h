#pragma once

#include "ITarnNewJobService.h"
#include "QuillProjectReader.h"
#include "TarnReadProgress.h"
#include "TarnSides.h"
#include "TarnUpgradeWarnings.h"

/// The state and the steps that every audit reader has, of bids and of units. It borrows the reader that holds it and
/// the hook host, which may be null.
class TarnReaderCommon
{
public:
    TarnReaderCommon(QuillProjectReader& reader, ITarnNewJobService* hookHost);

    ITarnNewJobService* hookHost() const { return m_hookHost; }

    /// Those of the host's plug-in libraries that are for plain projects, and for audit projects. Each list stands
    /// until it is asked for again.
    NimbPluginFacades* plainPluginFacades(const NimbPluginFacades* all);
    NimbPluginFacades* auditPluginFacades(const NimbPluginFacades* all);

    /// Throws a plug-in's refusal.
    void checkBeforeRead(const QString& path, const IQuillDataProvider& provider) const;
    /// Order: (submitted, approved), as the hook that it asks.
    bool mayReadContrast(const QString& submittedPath, const QString& approvedPath,
                         IQuillBidDataProvider* provider) const;
    /// Asks the plug-ins, then runs the pair check in the region of `regionSource`.
    bool acceptsPair(const TarnSides<VelaModel>& pair, const IQuillDataProvider& regionSource,
                     const QString& module) const;

    /// Opens an audit project of the current generations: `read`, and with `upgrade` the two upgrades. The steps are
    /// shown only when the read has begun the progress form.
    void openAudit(bool upgrade, const std::function<void()>& read, const std::function<void()>& upgradeEditorCopy,
                   const std::function<void()>& upgradeAuditData);

    /// The service for the audit data of the file just read, which has the given models and reports to this reader.
    /// `oldFileSet` is null for a stand-alone unit.
    std::unique_ptr<IQuillUpdateService> createAuditUpdateService(IQuillDataProvider& provider, TarnProductType product,
                                                                  IQuillBidDataProvider* oldFileSet,
                                                                  const VelaModel& model, const VelaModel& funcData);

    TarnReadProgress progress;
    QString projectName;
    QString extraText;
    TarnTransData transData = kDefaultTransData;
    TarnUpgradeWarnings warnings; ///< of the upgrades

private:
    QuillProjectReader& m_reader;
    ITarnNewJobService* m_hookHost;
    NimbPluginFacades m_plainFacades;
    NimbPluginFacades m_auditFacades;
};

[[noreturn]] void throwReadFailure();

/// The provider that a framework read has left; none is a failure.
template <typename Provider>
Provider& providerOfRead(Provider* provider)
{
    if (!provider)
        throwReadFailure();
    return *provider;
}

/// Whether a project read as a plain one, from `path` into `provider`'s folder, is an audit. Judged by the file's kind,
/// by what its folder says it holds, and by every model that it holds, `read` (the bid or the stand-alone unit) and
/// each model file beside it, which in an audit have the audit database: a package whose overview and bid are a plain
/// project's may hold an audit's units. Not by a folder of the submitted side's copy, which holds plain models and of
/// which a plain project may keep a leftover that the new audit replaces. A model file is judged by its schema, without
/// its rows: an audit's has the audit database even when it holds no rows. A model file that cannot be read does not
/// decide; the build that reads it names it.
bool holdsAudit(const QString& path, const IQuillDataProvider& provider, const VelaModel& read);

/// A pair is made of two plain projects: an audit on either side would bring a submitted side that it already holds
/// into the new audit a second time.
void refuseAuditAsPairSide(const QString& path, const IQuillDataProvider& provider, const VelaModel& read);
/// Nor is an audit generated from an audit, whose audited-out rows would come through as submitted and approved rows.
void refuseAuditAsPlainSource(const QString& path, const IQuillDataProvider& provider, const VelaModel& read);

/// Notes in a project's overview that its folder now holds an audit, so that its hashes are judged as an audit's.
void markAsAudit(const IQuillDataProvider& provider, TarnProductType product);

/// Generation 4 let a summary's base name a variable that no longer exists; such a base becomes its last value.
void replaceRetiredBaseAmounts(const VelaModel& unit);
