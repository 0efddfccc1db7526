#pragma once

// A reader unpacks a project file into a provider's working folder; the file itself is never changed.
//
// A plain project that is stale is carried into the current templates when `upgrade` is set, one of generation 4
// always. The models of an audit project are the audit layer's to upgrade, and the framework only prepares that: it
// keeps the model of the file as the old model and, for generation 4, carries the project into the plain templates.
//
// A damaged file and a wrong password throw. A sound package that holds no project of the reader's kind leaves no
// provider, and the reason in `error`; beside a provider, `error` holds warnings, one a line.

#include "IQuillDataProvider.h"

#include <functional>

class IQuillUpdateProgressPlugin;

struct QuillReadFlags
{
    // These three only state the caller's intent: the input is never changed, there are no price libraries to look
    // for, and every model is writable.
    bool keepBackup = false;
    bool checkLibraries = false;
    bool forEditing = false;

    bool upgrade = false;
    bool showProgress = false;
};

/// Asked once for a file that turns out to need a password.
using QuillPasswordQuery = std::function<QString(const QString& file)>;

class IQuillProjectReader
{
public:
    virtual ~IQuillProjectReader() = default;

    virtual void setOnQueryPassword(QuillPasswordQuery query) = 0;
    /// Hears of the upgrade of a plain project; borrowed.
    virtual void setOnOpenProjectFilePlugin(IQuillUpdateProgressPlugin* plugin) = 0;
    /// True when a model of the project folder was not made from the template that is installed now.
    virtual bool checkProjectNeedUpdate(const QString& workPath) = 0;

    /// The model as the file held it; empty unless the read found something to upgrade.
    virtual VelaModel getOldModel() = 0;
};

class IQuillBidProjectReader : public virtual IQuillProjectReader
{
public:
    /// `*provider` is overwritten, and is the caller's to delete even when the read throws (see outPointer()).
    /// `upgraded` says whether the framework changed the project's models.
    virtual void read(const QString& path, IQuillBidDataProvider** provider, QString& error, bool& upgraded,
                      QuillReadFlags flags) = 0;
    /// Opens a project folder where it lies, and upgrades nothing.
    virtual void readFromPath(const QString& path, IQuillBidDataProvider** provider, QString& error) = 0;

    virtual VelaModel getBidModel() = 0;
    virtual VelaModel getNewFuncDataModel() = 0;
    virtual void setBidModel(VelaModel model) = 0;
    virtual void setNewFuncDataModel(VelaModel model) = 0;
};

class IQuillJobProjectReader : public virtual IQuillProjectReader
{
public:
    /// `funcData`, when not empty, is used in place of the file's function data. With `provider`, `*provider` is
    /// overwritten and is the caller's to delete even when the read throws; without, the reader keeps the provider
    /// until its next read or its end.
    virtual void read(const QString& path, QString& error, QuillReadFlags flags, VelaModel funcData,
                      IQuillJobDataProvider** provider) = 0;

    virtual VelaModel getJobModel() = 0;
    virtual VelaModel getFuncDataModel() = 0;
    virtual IQuillJobDataProvider* getJobDataProvider() = 0;
};

/// Lets a reader's provider argument fill a std::unique_ptr: `reader.read(path, outPointer(provider), …)`.
/// The owner has the provider when the statement ends, also by an exception.
template <typename Provider>
class QuillOutPointer
{
public:
    explicit QuillOutPointer(std::unique_ptr<Provider>& owner) : m_owner(owner) {}
    ~QuillOutPointer() { m_owner.reset(m_pointer); }
    Q_DISABLE_COPY_MOVE(QuillOutPointer)

    operator Provider**() { return &m_pointer; }

private:
    std::unique_ptr<Provider>& m_owner;
    Provider* m_pointer = nullptr;
};

template <typename Provider>
QuillOutPointer<Provider> outPointer(std::unique_ptr<Provider>& owner)
{
    return QuillOutPointer<Provider>(owner);
}
