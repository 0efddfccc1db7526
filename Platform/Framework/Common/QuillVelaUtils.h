#pragma once

#include "VelaModel.h"

/// The switches of a load. Every load gives a private, writable model, so they only state the caller's intent.
struct QuillLoadFlags
{
    bool forEditing = false;
    bool readOnly = false;
    bool oldGeneration = false;
    bool deferred = false;
};
constexpr QuillLoadFlags kLoadPlain{};
constexpr QuillLoadFlags kLoadForEditing{.forEditing = true};
constexpr QuillLoadFlags kLoadSource{.readOnly = true};
constexpr QuillLoadFlags kLoadEditorCopy{.forEditing = true, .readOnly = true};
constexpr QuillLoadFlags kLoadOld{.oldGeneration = true};
constexpr QuillLoadFlags kLoadOldSource{.readOnly = true, .oldGeneration = true};

class QuillShareVelaUtils
{
public:
    /// A missing or damaged file throws.
    static VelaModel loadVelaModel(const QString& path, QuillLoadFlags flags);
    /// Empty when the file is missing.
    static VelaModel loadIfExists(const QString& path, QuillLoadFlags flags);

    /// Copies the value, null included, and with `withFormula` the formula too. A calculated or nested target is left
    /// alone. A text that is no number becomes null in a number field.
    static void copyFieldValue(const VelaField& target, const VelaField& source, bool withFormula = false);
    /// The same by name; nothing happens unless both records have their field.
    static void copyFieldValue(const VelaRecord& target, const VelaRecord& source, const QString& targetField,
                               const QString& sourceField, bool withFormula = false);

    /// Empty when the table, its record or the field is missing.
    static VelaField findPropTableField(const VelaModel& model, const QString& database, const QString& table,
                                        const QString& field);
};

/// A formula that cannot be evaluated, and so keeps the value that it was saved with.
struct QuillInvalidFormula
{
    QString table; ///< the full name
    int row;
    QString field;
    QString expression;
};

class QuillVelaUtils
{
public:
    /// Replaces the file in one step; a failure throws.
    static void saveModelToFile(const VelaModel& model, const QString& path);

    /// Gives `target` the rows of `source` in place of its own; a property table's record is overwritten.
    /// Nothing happens when either is missing.
    static void replaceRows(const VelaTable& target, const VelaTable& source);

    /// Appends a copy of a row that may come from elsewhere, where its ID means another row.
    static void appendWithNewID(const VelaTable& table, const VelaRecord& source);

    /// The database of `source` that has the name of `database` or, failing that, its alias name.
    static VelaDatabase findCounterpart(const VelaModel& source, const VelaDatabase& database);
    /// replaceRows() for every table of `target` that `source` has too, in the bulk mode.
    static void copyModelTables(const VelaModel& source, const VelaModel& target);

    /// Every formula of the model, nested tables too, that cannot be evaluated, in the order of databases, tables, rows
    /// and fields.
    static QList<QuillInvalidFormula> invalidFormulas(const VelaModel& model);
};
