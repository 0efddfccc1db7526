#pragma once

#include <QtGlobal>

/// Decides, for one scheduling pass, how many more worker threads the machine can take.
class TarnThreadBudget
{
public:
    static constexpr double kMemoryFactor = 4.0;
    static constexpr int kMemoryLimitPercent = 80;

    struct Machine
    {
        int cores = 1;
        qint64 totalMemory = 0;
        qint64 availableMemory = 0;

        static Machine current();
    };

    TarnThreadBudget(int runningThreads, double memoryFactor, int memoryLimitPercent,
                     const Machine& machine = Machine::current());

    /// Counts a thread for a unit file of that size in, unless the pass is full: it takes one thread more than there
    /// are free cores, and none that would bring the use of memory to the limit.
    bool admit(qint64 fileSize);

    /// Grows with the square of the size.
    qint64 estimateThreadMemory(qint64 fileSize) const;
    bool isMemoryEnough(qint64 extraBytes) const;

private:
    Machine m_machine;
    int m_freeCores;
    double m_memoryFactor;
    int m_memoryLimitPercent;
    int m_admitted = 0;
    qint64 m_memory = 0;
};
