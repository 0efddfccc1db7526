#pragma once

#include "TarnUpgradeWarning.h"
#include "VelaRecord.h"

/// The warnings of one reading, which its upgrades add to, each text once. Not locked: the units of a bid, upgraded on
/// worker threads, add under the bid upgrade's mutex.
class TarnUpgradeWarnings
{
public:
    /// The bare texts, each once, as the framework's services take them (IQuillUpdateService::setUpdateErrMsgs); a text
    /// added there is a warning about no unit in particular.
    QStringList* texts() { return &m_texts; }

    /// Adds `text` unless it is there, and the unit of `node` to the units that it is about; a null `node` names none.
    void add(const QString& text, const VelaRecord& node);
    /// Every text in the order that it first came, with its units.
    QList<TarnUpgradeWarning> list() const;
    /// For a dialog: a single warning as it is; several numbered, joined by "<br/>" and marked by a leading "@@".
    QString joined() const;
    void clear();

private:
    QStringList m_texts;
    QList<TarnUpgradeWarning> m_aboutUnits; ///< the texts that name units
};
