/*
 * Collects warnings in two lists: the texts in the order of their arrival, and the units named
 * with those texts that concern units. `add` feeds both, and `list` joins them again by the text,
 * which is the key between them.
 */
#include "TarnUpgradeWarnings.h"

#include "QuillNames.h"
#include "QuillTypes.h"

#include <algorithm>

void TarnUpgradeWarnings::add(const QString& text, const VelaRecord& node)
{
    if (!m_texts.contains(text))
        m_texts.append(text);
    if (!node)
        return;
    auto warning = std::ranges::find(m_aboutUnits, text, &TarnUpgradeWarning::text);
    if (warning == m_aboutUnits.end())
        warning = m_aboutUnits.insert(m_aboutUnits.end(),
                                      TarnUpgradeWarning{.text = text, .units = {}, .hasMoreUnits = false});
    // Units are upgraded in parallel, so they are kept in the order of their IDs rather than of their arrival.
    QList<TarnWarnedUnit>& units = warning->units;
    // With units 3 and 7 kept, unit 5 finds 7 and goes in before it; a second 7 finds itself and
    // is left out.
    const auto place = std::ranges::find_if(units, [&](const TarnWarnedUnit& unit) { return unit.id >= node.id(); });
    if (place != units.end() && place->id == node.id())
        return;
    units.insert(place, {node.id(), valueIfPresent(node, pfnNodeName).toString()});
    if (units.size() > TarnUpgradeWarning::kNamedUnits) {
        // Drops the highest ID, so the units named in the end are the lowest ones, whatever order
        // they came in.
        units.removeLast();
        warning->hasMoreUnits = true;
    }
}

QList<TarnUpgradeWarning> TarnUpgradeWarnings::list() const
{
    QList<TarnUpgradeWarning> warnings;
    for (const QString& text : m_texts) {
        // Texts put in through `texts()` have no entry here and come out without units.
        const auto about = std::ranges::find(m_aboutUnits, text, &TarnUpgradeWarning::text);
        warnings.append(about != m_aboutUnits.end()
                            ? *about
                            : TarnUpgradeWarning{.text = text, .units = {}, .hasMoreUnits = false});
    }
    return warnings;
}

QString TarnUpgradeWarnings::joined() const
{
    const QList<TarnUpgradeWarning> warnings = list();
    if (warnings.size() < 2)
        return warnings.isEmpty() ? QString() : warnings.first().formatted();
    QStringList items;
    // Two warnings that read A and B give "@@1. A<br/>2. B".
    for (const TarnUpgradeWarning& warning : warnings)
        items.append(QStringLiteral("%1. %2").arg(QString::number(items.size() + 1), warning.formatted()));
    return QStringLiteral("@@") + items.join(QStringLiteral("<br/>"));
}

void TarnUpgradeWarnings::clear()
{
    m_texts.clear();
    m_aboutUnits.clear();
}
