// Debian's Qt is not instrumented, so the thread sanitizer does not see its mutexes, joins and queued signals order
// anything. The linker sends our calls of them here (--wrap), where each says what it orders.

#include <QCoreApplication>
#include <QThread>

#include <sanitizer/tsan_interface.h>

namespace {

// Pairs a release before each hand-over with an acquire after it, so the sanitizer sees the order
// Qt enforces. Mutexes and threads use their own address as the key. Queued signals share this
// byte, so a delivery is ordered after all earlier emissions, not just its own.
char queuedSignals;

bool beforeEvent(void** arguments)
{
    if (static_cast<QEvent*>(arguments[1])->type() == QEvent::MetaCall)
        __tsan_acquire(&queuedSignals);
    // False lets Qt go on to deliver the event; true would swallow it.
    return false;
}

[[maybe_unused]] const bool registered = QInternal::registerCallback(QInternal::EventNotifyCallback, beforeEvent);

} // namespace

#define WRAP(Result, symbol, ...)                                                                                      \
    extern "C" Result __real_##symbol(__VA_ARGS__);                                                                    \
    extern "C" Result __wrap_##symbol(__VA_ARGS__)

WRAP(void, _ZN6QMutex4lockEv, void* mutex)
{
    __real__ZN6QMutex4lockEv(mutex);
    __tsan_acquire(mutex);
}

WRAP(void, _ZN6QMutex6unlockEv, void* mutex)
{
    // Must precede the real unlock: once that runs, another thread can lock and acquire before our
    // release is recorded.
    __tsan_release(mutex);
    __real__ZN6QMutex6unlockEv(mutex);
}

WRAP(void, _ZN11QBasicMutex12lockInternalEv, void* mutex)
{
    __real__ZN11QBasicMutex12lockInternalEv(mutex);
    __tsan_acquire(mutex);
}

WRAP(void, _ZN11QBasicMutex14unlockInternalEv, void* mutex)
{
    __tsan_release(mutex);
    __real__ZN11QBasicMutex14unlockInternalEv(mutex);
}

WRAP(void, _ZN7QThread5startENS_8PriorityE, QThread* thread, QThread::Priority priority)
{
    // Connected before the start, as a short run could finish first. Without a context object the
    // lambda runs in the finishing thread, whose writes it must publish.
    QObject::connect(thread, &QThread::finished, [thread] { __tsan_release(thread); });
    __real__ZN7QThread5startENS_8PriorityE(thread, priority);
}

WRAP(bool, _ZN7QThread4waitE14QDeadlineTimer, QThread* thread, QDeadlineTimer deadline)
{
    const bool finished = __real__ZN7QThread4waitE14QDeadlineTimer(thread, deadline);
    __tsan_acquire(thread);
    return finished;
}

WRAP(void, _ZN11QMetaObject8activateEP7QObjectPKS_iPPv, QObject* sender, const QMetaObject* meta, int signal,
     void** arguments)
{
    // Released first, since the receiver's thread may handle the event before activate returns.
    __tsan_release(&queuedSignals);
    __real__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(sender, meta, signal, arguments);
}
