#pragma once

#include <cerrno>
#include <string>
#include <vector>

// Removal relative to open folders, for the parts of the file layer that hold a folder open (the sweep of abandoned
// working folders). Each answers the system's first error that is not a missing entry, or 0; none follows a link.

/// Keeps the first failure to remove that is not a missing entry, since another remover may be at work there too.
class NimbFirstFailure
{
public:
    void add(int error)
    {
        if (error != 0 && error != ENOENT && m_error == 0)
            m_error = error;
    }
    void addUnless(bool done) { add(done ? 0 : errno); }
    int error() const { return m_error; }

private:
    int m_error = 0;
};

/// The names in the folder open as `folder`, but for "." and "..": a description of its own, so that the listing starts
/// at the beginning whatever `folder` has read. The system's reason for a failure goes to `error`.
std::vector<std::string> namesIn(int folder, int& error);

/// Empties the folder open as `folder`, all but the entry `kept` when one is named. Goes on past entries that it
/// cannot remove, and answers the first failure.
int removeContents(int folder, const char* kept = nullptr);

/// Removes the entry `name` of the folder open as `parent`, with all it holds. It holds two descriptors at most besides
/// `parent`, however deep the tree, so that a tree deeper than the process may hold descriptors still goes.
int removeEntry(int parent, const char* name);
