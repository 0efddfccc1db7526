#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
