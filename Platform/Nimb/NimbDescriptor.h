#pragma once

#include <QtGlobal>

#include <unistd.h>

#include <utility>

/// An open descriptor of the system's, closed when its owner goes. -1 holds none. A descriptor that holds a lock
/// (flock) gives it up as it closes, so the owner's life is the lock's.
class NimbDescriptor
{
public:
    NimbDescriptor() = default;
    explicit NimbDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~NimbDescriptor() { reset(); }
    NimbDescriptor(NimbDescriptor&& other) noexcept : m_descriptor(other.release()) {}
    NimbDescriptor& operator=(NimbDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Q_DISABLE_COPY(NimbDescriptor)

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }

    /// Closes what it holds and takes `descriptor` in its place.
    void reset(int descriptor = -1)
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = descriptor;
    }

    /// Hands the descriptor to the caller, who closes it.
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor = -1;
};
