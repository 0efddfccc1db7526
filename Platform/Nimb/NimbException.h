#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

/// Which of the files that a process touches a failure is about.
enum class NimbFileRole {
    None,            ///< no file, or one whose part the platform does not know
    Input,           ///< a file that is read, such as a package; entry() names the entry when it is one entry's fault
    Output,          ///< a file that is written for the user
    WorkingFolder,   ///< a file in the process's working folder
    TemporaryFolder, ///< TMPDIR, the folder that holds the working folder
};

/// The file that a failure is about, and the system's reason.
struct NimbFileFault
{
    NimbFileRole role = NimbFileRole::None;
    QString file;         ///< as the caller named it
    QString entry;        ///< the package's entry, when the fault lies in one
    QString cause;        ///< the system's reason, in words; or the platform's own
    int error = 0;        ///< the errno value behind `cause`, or 0 when the system gave none
    bool writing = false; ///< whether it failed to write, make or remove the file rather than to read it
};

/// The base of every failure that is meant for the user. Thrown by value, caught by reference.
/// The text travels in message(); what() gives the same text in UTF-8, so that a handler that knows only
/// std::exception still shows the cause. A failure of a file says which one, in what role and why (fault()), so
/// that a caller can tell failures apart without reading the text.
class NimbException : public std::exception
{
public:
    static constexpr int kOrdinaryFailure = -1;

    explicit NimbException(QString message, int code = kOrdinaryFailure)
        : m_message(std::move(message)), m_what(m_message.toUtf8()), m_code(code)
    {}
    NimbException(QString message, NimbFileFault fault, int code = kOrdinaryFailure)
        : m_message(std::move(message)), m_what(m_message.toUtf8()), m_code(code), m_fault(std::move(fault))
    {}

    const QString& message() const { return m_message; }
    int code() const { return m_code; }
    const char* what() const noexcept override { return m_what.constData(); }

    const NimbFileFault& fault() const { return m_fault; }
    NimbFileRole role() const { return m_fault.role; }
    const QString& file() const { return m_fault.file; }
    const QString& entry() const { return m_fault.entry; }
    const QString& cause() const { return m_fault.cause; }
    int systemError() const { return m_fault.error; }

private:
    QString m_message;
    QByteArray m_what;
    int m_code;
    NimbFileFault m_fault;
};
