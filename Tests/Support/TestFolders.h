#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

/// A folder outside the working folders, where the user's files, and those that a program takes from outside, lie.
class OutsideFolder
{
public:
    QString operator+(const char* name) const { return m_folder.path() + u'/' + QString::fromUtf8(name); }
    QString operator+(const QString& name) const { return m_folder.path() + u'/' + name; }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

/// Every entry in the folder, hidden ones too, sorted.
inline QStringList entriesOf(const QString& folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.sort();
    return entries;
}

/// A folder held as a running process holds its working folder, or as one that is making it: open, with a lock on it.
class HeldFolder
{
public:
    explicit HeldFolder(const QString& folder)
        : m_descriptor(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_EQ(::flock(m_descriptor, LOCK_EX | LOCK_NB), 0) << folder.toStdString();
    }
    ~HeldFolder() { ::close(m_descriptor); }
    Q_DISABLE_COPY_MOVE(HeldFolder)

private:
    int m_descriptor;
};
