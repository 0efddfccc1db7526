#pragma once

#include <QtGlobal>

#include <dirent.h>
#include <unistd.h>

#include <utility>

// The owners of what the system opens for the file layer: a descriptor, and a listing of a folder. Each closes what it
// holds when it goes, however it goes, so that no path, a failure or an exception, leaves one open.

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

/// A listing of a folder's names (a DIR stream of the system's), closed with its descriptor when its owner goes. Null
/// holds none.
class NimbFolderListing
{
public:
    NimbFolderListing() = default;
    /// Takes the listing, and with it the descriptor that it was opened from; null when it could not be opened.
    explicit NimbFolderListing(DIR* listing) : m_listing(listing) {}
    ~NimbFolderListing() { reset(); }
    NimbFolderListing(NimbFolderListing&& other) noexcept : m_listing(std::exchange(other.m_listing, nullptr)) {}
    NimbFolderListing& operator=(NimbFolderListing&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_listing, nullptr));
        return *this;
    }
    Q_DISABLE_COPY(NimbFolderListing)

    DIR* get() const { return m_listing; }
    bool isOpen() const { return m_listing != nullptr; }

    /// Closes what it holds and takes `listing` in its place.
    void reset(DIR* listing = nullptr)
    {
        if (m_listing)
            ::closedir(m_listing);
        m_listing = listing;
    }

private:
    DIR* m_listing = nullptr;
};
