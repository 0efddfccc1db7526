/*
 * Judges from the core count and the physical memory how many workers one scheduling pass may
 * start. The machine's figures are fixed at construction, and each admit() builds on the ones
 * before it, because the threads and their estimated memory add up; a new pass therefore needs a
 * new object.
 */
#include "TarnThreadBudget.h"

#include "QuillSysUtils.h"

TarnThreadBudget::Machine TarnThreadBudget::Machine::current()
{
    Machine machine;
    machine.cores = QuillSysUtils::getCPUCount();
    QuillSysUtils::queryPhysicalMemory(machine.totalMemory, machine.availableMemory);
    return machine;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): three figures of different units
TarnThreadBudget::TarnThreadBudget(int runningThreads, double memoryFactor, int memoryLimitPercent,
                                   const Machine& machine)
    : m_machine(machine), m_freeCores(machine.cores - runningThreads), m_memoryFactor(memoryFactor),
      m_memoryLimitPercent(memoryLimitPercent)
{}

bool TarnThreadBudget::admit(qint64 fileSize)
{
    if (m_admitted > m_freeCores)
        return false;
    // The estimate of a refused file stays in the sum, so after a refusal for memory the later
    // calls of the pass are refused too.
    m_memory += estimateThreadMemory(fileSize);
    if (!isMemoryEnough(m_memory))
        return false;
    ++m_admitted;
    return true;
}

qint64 TarnThreadBudget::estimateThreadMemory(qint64 fileSize) const
{
    constexpr double kSizeDivisor = 100000.0;
    const auto size = static_cast<double>(fileSize);
    // For a file of 1,000,000 bytes and factor 4 this gives 4 * 10 * 1,000,000 = 40,000,000 bytes.
    return static_cast<qint64>(m_memoryFactor * (size / kSizeDivisor) * size);
}

bool TarnThreadBudget::isMemoryEnough(qint64 extraBytes) const
{
    const qint64 used = m_machine.totalMemory - m_machine.availableMemory + extraBytes;
    // Integer division drops the fraction: with a limit of 80, a use of 79.9 percent counts as 79
    // and passes. A total of 0 refuses every thread and is tested first, before it could become a
    // divisor.
    return m_machine.totalMemory > 0 && used * 100 / m_machine.totalMemory < m_memoryLimitPercent;
}
