#pragma once

#include <QtGlobal>

/// Keeps an entry in a list for a scope, so that a list of plug-ins never holds one that is gone. An entry that is
/// there already is not added again.
template <typename List>
class NimbListEntryScope
{
public:
    NimbListEntryScope(List* list, typename List::value_type entry) : m_list(list), m_entry(entry)
    {
        if (!m_list->contains(m_entry))
            m_list->append(m_entry);
    }
    ~NimbListEntryScope() { m_list->removeOne(m_entry); }
    Q_DISABLE_COPY_MOVE(NimbListEntryScope)

private:
    List* m_list;
    typename List::value_type m_entry;
};
