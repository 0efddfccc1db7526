#pragma once

#include <QtGlobal>

class QuillSysUtils
{
public:
    /// The cores that this process may run on.
    static int getCPUCount();
    /// In bytes.
    static void queryPhysicalMemory(qint64& total, qint64& available);
};
