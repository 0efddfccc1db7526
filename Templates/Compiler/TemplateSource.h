#pragma once

#include <QMap>
#include <QSet>
#include <QStringList>

#include <vector>

using Traits = QSet<QString>;

/// One line of a template source, with the lines indented below it. Templates/README.md gives the format.
struct Statement
{
    QString place; ///< file and line
    QStringList conditions;
    QString keyword;
    QString text; ///< all that follows the keyword
    std::vector<Statement> block;

    /// The words of `text`, up to an equals sign.
    QStringList words() const;
    /// Throws when there are too few.
    QString word(int index) const;
    /// What follows the equals sign.
    QString expression() const;

    [[noreturn]] void fail(const QString& cause) const;
};

/// The statements of all source files of a folder.
class TemplateSource
{
public:
    explicit TemplateSource(const QString& folder);

    const std::vector<Statement>& folders() const { return m_folders; }
    /// The model that `reference` names in its word `index`.
    const Statement& model(const Statement& reference, int index) const;

    /// The statements of a block that hold for `traits`, with each `use` replaced by its groups.
    std::vector<Statement> expand(const Statement& parent, const Traits& traits) const;

private:
    void add(Statement statement);

    QMap<QString, Statement> m_groups;
    QMap<QString, Statement> m_models;
    std::vector<Statement> m_folders;
};
