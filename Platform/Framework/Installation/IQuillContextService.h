#pragma once

// What the host tells the framework about the installation. All of it may be asked from any thread, and every object
// handed out lives as long as the context.

#include "QuillTypes.h"

#include <QStringList>

/// One set of templates, addressed by idents: `identBidFile`, `identBQEsti`, `identNormEsti`, `identHTNBQEsti`,
/// `identHTWBQEsti`, `identBidEditorTpl`, `identBuildingEditorTpl`, `identFuncDataTpl`, `identConfigTpl`.
class IQuillClassificationConfig
{
public:
    virtual ~IQuillClassificationConfig() = default;

    virtual QString getID() const = 0;
    virtual QString getDisplayID() const = 0;
    /// Put in front of an ident, it names a variant of that ident's template.
    virtual QString getQualifier() const = 0;
    /// The classification of the same product for a unit of that `EstiType`. The one for norm pricing has a qualifier,
    /// and takes an ident for its qualified variant where there is one; either answers for a qualified ident.
    virtual IQuillClassificationConfig* forPricing(int estiType) = 0;
    virtual QStringList getBQDBIDs() const = 0;
    virtual QStringList getNormDBSeriesIDs() const = 0;
    /// Names of entries of the library registry.
    virtual QStringList getLibraryNames() const = 0;

    /// For a template ident, the template's name relative to the product's folder. Empty for an unknown ident.
    virtual QString getValue(const QString& ident) const = 0;
    /// -1 for an unknown ident.
    virtual int getIntValue(const QString& ident) const = 0;
    /// With `asFileName` the path of the ident's template, the region's or else the core's; without, the hash of that
    /// file. `identBidHash` stands for the bid template. Empty for an unknown ident.
    virtual QString getIdentHash(const QString& ident, bool asFileName) const = 0;
};

constexpr bool kTemplateFileName = true;
constexpr bool kTemplateHash = false;

class IQuillRegionConfigs
{
public:
    virtual ~IQuillRegionConfigs() = default;

    /// The plain budget classifications for a bid type (1 bill pricing, 5 norm pricing).
    virtual QList<IQuillClassificationConfig*> getClassifications(int bidType) = 0;
    virtual IQuillClassificationConfig* findClassification(int bidType, const QString& id,
                                                           const QString& displayID) = 0;

    /// The templates of a product's plain and audit projects; null for a generation that the product never had.
    /// Generations 5 and 6 share theirs.
    virtual IQuillClassificationConfig* getPlainConfig(QuillModule module, int generation = 6) = 0;
    virtual IQuillClassificationConfig* getAuditConfig(QuillModule module, int generation = 6) = 0;
};

class IQuillLibraryEntry
{
public:
    virtual ~IQuillLibraryEntry() = default;
    /// With a trailing separator.
    virtual QString getFolder() const = 0;
};

class IQuillLibraryRegistry
{
public:
    virtual ~IQuillLibraryRegistry() = default;
    virtual IQuillLibraryEntry* findLibrary(const QString& name) = 0;
};

class IQuillContextService
{
public:
    virtual ~IQuillContextService() = default;

    /// The installation text: the folder that holds the templates (share/tarn).
    virtual QString getInstallPath() const = 0;
    /// The region text, such as "ShangHai"; may be empty.
    virtual QString getRegionName() const = 0;
    /// A region without templates of its own, and an empty name, get the core's. Null when none are installed.
    virtual IQuillRegionConfigs* getRegionConfigs(const QString& englishRegion) = 0;
    virtual IQuillLibraryRegistry* getLibraryRegistry() = 0;
};
