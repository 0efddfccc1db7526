#pragma once

/// For walking a container from its last element to its first. The container must outlive the loop.
template <typename Container>
class NimbReversed
{
public:
    explicit NimbReversed(const Container& container) : m_container(container) {}
    explicit NimbReversed(const Container&&) = delete;

    auto begin() const { return m_container.rbegin(); }
    auto end() const { return m_container.rend(); }

private:
    const Container& m_container;
};
