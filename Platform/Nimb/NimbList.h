#pragma once

#include <QList>
#include <QString>
#include <QVector>

template <typename T>
using NimbList = QList<T>;

template <typename T>
using NimbVector = QVector<T>;

using NimbString = QString;

/// Calls `visit` for each entry, reading the size anew after each call: a plug-in that appends to the list while it is
/// being fired is reached in the same pass.
template <typename List, typename Visit>
void forEachGrowing(const List& list, Visit&& visit)
{
    for (int i = 0; i < list.size(); ++i) {
        const auto entry = list.at(i);
        visit(entry);
    }
}
