#pragma once

// The entries of the model builders. They run on the calling thread, borrow every pointer and catch nothing.
// The hook host, the match form and the progress form may be null.

#include "TarnSides.h"
#include "TarnTypes.h"

class IQuillBidDataProvider;
class IQuillContextService;
class IQuillProgressForm;
class IQuillServiceFacade;
class ITarnBidMatchForm;
class ITarnNewJobService;

/// Turns the provider's plain project into an audit project, in place. Empty models are loaded from the provider;
/// afterwards `bidModel` is the audit bid, saved.
void execBidModelBuilder(VelaModel& bidModel, VelaModel& funcData, IQuillBidDataProvider* provider,
                         ITarnNewJobService* hookHost, IQuillContextService* context, TarnProductType product,
                         const QString& projectName, TarnTransData transData, const QString& transText,
                         IQuillProgressForm* progressForm);

/// Turns the provider's approved project into the audit of both, in place. Its editor folder must hold the submitted
/// project already. Order: the models (submitted, approved), then the providers (approved, submitted).
void execBidCompareModelBuilder(ITarnNewJobService* hookHost, IQuillServiceFacade* facade, VelaModel& out,
                                VelaModel& funcData, VelaModel submitted, VelaModel approved,
                                IQuillBidDataProvider* approvedProvider, IQuillBidDataProvider* submittedProvider,
                                IQuillContextService* context, TarnProductType product, const QString& projectName,
                                TarnTransData transData, ITarnBidMatchForm* matchForm,
                                IQuillProgressForm* progressForm);

// An older audit model in the current template: `source` gives the approved side, `oldModel` what only an audit has.
// The unit entries empty the caller's `source` handle.
VelaModel execBidTarn4OldModelToNewModelBuilder(IQuillContextService* context, IQuillBidDataProvider* oldFileSet,
                                                IQuillBidDataProvider* provider, VelaModel source, VelaModel oldModel,
                                                TarnProductType product, TarnTransData transData,
                                                IQuillProgressForm* progressForm, VelaModel funcData);
VelaModel execBidOldModelToNewModelBuilder(IQuillContextService* context, IQuillBidDataProvider* oldFileSet,
                                           IQuillBidDataProvider* provider, VelaModel source, VelaModel oldModel,
                                           TarnProductType product, TarnTransData transData,
                                           IQuillProgressForm* progressForm, VelaModel funcData);
VelaModel execJobTarn4OldModelToNewModelBuilder(IQuillContextService* context, VelaModel& source, VelaModel oldModel,
                                                TarnProductType product, VelaRecord node, TarnTransData transData,
                                                IQuillProgressForm* progressForm, VelaModel funcData);
VelaModel execJobOldModelToNewModelBuilder(IQuillContextService* context, VelaModel& source, VelaModel oldModel,
                                           TarnProductType product, VelaRecord node, TarnTransData transData,
                                           IQuillProgressForm* progressForm);

void execUpdateDataCopyExecutor(VelaModel oldModel, VelaModel newModel, const QStringList& excludedTables,
                                IQuillProgressForm* progressForm, double weight, bool useAuditProgress);

/// Merges a submitted unit into the audit model of the approved one, and empties the `submitted` handle.
/// When that is empty on entry, the unit is loaded from `submittedPath`. Order: (approved, submitted).
void execContrastAuditModelBuilder(VelaModel approved, VelaModel& submitted, IQuillContextService* context,
                                   ITarnNewJobService* hookHost, TarnProductType product, const QString& submittedPath);

/// Fills the submitted side of `target` from the plain model that it was copied from.
void execAuditModelBuilderEX(VelaModel target, VelaModel& source, IQuillContextService* context);

/// Throws for a model in the trial bill style, which cannot be audited.
void refuseTrialBillStyle(const VelaModel& model);
/// Rows whose `PID`s run in a cycle would be copied, and the audit could then be neither shown nor walked.
void refuseParentCycles(const VelaModel& model);

/// Throws when a unit has items that the audit template has no table for, as when it is priced in another way.
void refuseLossyCopy(const VelaModel& source, const VelaModel& auditUnit);
/// Throws, naming the tables, when `source` holds rows in a table that `target` lacks, so that a copy or a merge into
/// it would lose them. A name among `takenElsewhere` stands for a table, or for all tables of a database, whose rows
/// reach the audit by another way.
void refuseRowsWithoutTable(const VelaModel& source, const VelaModel& target, const QStringList& takenElsewhere = {});

/// Whether a unit priced as `pricing` keeps its items in the same tables as one priced as `firstPricing`: bill
/// pricing (`EstiType` 1) against norm pricing (2 or 3).
bool isSameEstiType(int pricing, int firstPricing);
/// Throws, naming both units and both pricings, when a submitted unit and its approved partner are priced in the two
/// ways: the items of the one have no place in the other. A side with no pricing (0, no model file) is not judged
/// here. Names may be empty.
void refuseDifferentPricing(const TarnSides<QString>& names, const TarnSides<int>& pricings);

/// Throws, naming what was `wanted`, when there is no such template.
VelaModel loadAuditTemplate(const QString& path, const QString& wanted, bool forEditing);
