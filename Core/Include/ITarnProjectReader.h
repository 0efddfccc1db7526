#pragma once

// The audit readers. Their read() makes an audit project of a plain one and opens or upgrades an audit project;
// readContrast() makes one of a pair. The result lies in the provider's working folder until somebody writes it.

#include "IQuillProjectReader.h"
#include "TarnTypes.h"
#include "TarnUpgradeWarning.h"

class ITarnBidMatchForm;

class ITarnBidProjectReader : public virtual IQuillBidProjectReader
{
public:
    virtual void setProjectName(const QString& name) = 0;
    virtual void setExtraText(const QString& text) = 0;
    /// Order: (submitted, approved). `accepted` is cleared when a plug-in or the pair check refuses the pair, and not
    /// written otherwise. Of the flags, `upgrade` and `checkLibraries` count. The match form may be null.
    virtual void readContrast(const QString& submittedPath, const QString& approvedPath,
                              IQuillBidDataProvider** provider, QString& error, bool& upgraded,
                              ITarnBidMatchForm* matchForm, bool& accepted, QuillReadFlags flags) = 0;
    virtual void setTransData(TarnTransData transData) = 0;
};

class ITarnYSBidProjectReader : public virtual ITarnBidProjectReader
{
public:
    /// The warnings of an upgrade, for a dialog. Several are numbered, joined by "<br/>" and marked by a leading "@@".
    virtual QString getErrorMessage() = 0;
    /// The same warnings as data, for a host that shows them otherwise.
    virtual QList<TarnUpgradeWarning> upgradeWarnings() const = 0;
};

class ITarnJobProjectReader : public virtual IQuillJobProjectReader
{
public:
    virtual void setProjectName(const QString& name) = 0;
    virtual void setExtraText(const QString& text) = 0;
    /// Order: (submitted, approved). `accepted` is cleared when a plug-in or the pair check refuses the pair, and not
    /// written otherwise. Of the flags, `upgrade` and `keepBackup` count.
    virtual void readContrast(const QString& submittedPath, const QString& approvedPath, QString& error, bool& accepted,
                              QuillReadFlags flags, VelaModel funcData, IQuillJobDataProvider** provider) = 0;
    virtual void setTransData(TarnTransData transData) = 0;
};

class ITarnYSJobProjectReader : public virtual ITarnJobProjectReader
{
public:
    /// As ITarnYSBidProjectReader::getErrorMessage() and upgradeWarnings().
    virtual QString getErrorMessage() = 0;
    virtual QList<TarnUpgradeWarning> upgradeWarnings() const = 0;
};

class ITarnJSBidProjectReader : public virtual ITarnBidProjectReader
{};

class ITarnJSJobProjectReader : public virtual ITarnJobProjectReader
{};

class ITarnBEBidProjectReader : public virtual ITarnYSBidProjectReader
{};

class ITarnBEJobProjectReader : public virtual ITarnJobProjectReader
{};
