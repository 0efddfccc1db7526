// Two threads add to one total: with an argument under a Qt mutex, without one in a race. The annotations must make
// the first pass and must not hide the second.

#include <QRecursiveMutex>
#include <QThread>

namespace {

QRecursiveMutex mutex;
int total = 0;

struct Adder : QThread
{
    explicit Adder(bool locks) : m_locks(locks) {}

    void run() override
    {
        for (int i = 0; i < 1000; ++i) {
            const QMutexLocker lock(m_locks ? &mutex : nullptr);
            ++total;
        }
    }

    bool m_locks;
};

} // namespace

int main(int argc, char**)
{
    Adder first(argc > 1);
    Adder second(argc > 1);
    first.start();
    second.start();
    first.wait();
    second.wait();
    return total > 0 ? 0 : 1;
}
