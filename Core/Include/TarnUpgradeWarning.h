#pragma once

// A warning of an upgrade stays data, a text and the units that it is about, until the place that shows it formats it:
// a name is then shown as it stands, whatever it holds.

#include <QList>
#include <QString>
#include <QStringList>

struct TarnWarnedUnit
{
    int id = 0; ///< of the unit's node
    QString name;

    bool operator==(const TarnWarnedUnit&) const = default;
};

struct TarnUpgradeWarning
{
    /// How many of its units a warning names; of the others it says only that there are more.
    static constexpr int kNamedUnits = 5;

    QString text;
    QList<TarnWarnedUnit> units; ///< each once, in the order of their IDs, at most kNamedUnits of them
    bool hasMoreUnits = false;   ///< more units than those named gave it

    bool operator==(const TarnUpgradeWarning&) const = default;

    /// The text, then its units, if any: " (单位工程 «name», ID n; «name», ID m; …)".
    QString formatted() const
    {
        if (units.isEmpty())
            return text;
        QStringList named;
        for (const TarnWarnedUnit& unit : units)
            named.append(QStringLiteral("«%1», ID %2").arg(unit.name).arg(unit.id));
        if (hasMoreUnits)
            named.append(QStringLiteral("…"));
        return text + QStringLiteral(" (单位工程 ") + named.join(QStringLiteral("; ")) + u')';
    }
};
