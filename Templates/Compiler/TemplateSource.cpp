/*
 * Reads a folder of indented *.tpl sources into statement trees and hands them out by condition.
 * The constructor parses the files and sorts their top-level statements into folders, groups and
 * models; nothing changes them afterwards, so references from a lookup hold as long as the source
 * object lives. Conditions stay text until expand() weighs them, because one model can serve
 * output files with different traits. Errors go through Statement::fail, which puts file and line
 * before the cause.
 */
#include "TemplateSource.h"

#include "NimbException.h"
#include "NimbFileUtils.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kIndentWidth = 4;
const QString kEqualsSign = QStringLiteral(" = ");

std::vector<Statement> parseFile(const QString& path)
{
    // "    [audit !copy] field Amount = 0" gives four spaces, the conditions "audit" and "!copy",
    // the keyword "field" and the text "Amount = 0". A blank line has no keyword and does not
    // match.
    static const QRegularExpression syntax(QStringLiteral(R"(^( *)(?:\[([^\]]*)\] )?(\S+) *(.*)$)"));

    Statement file;
    const QStringList lines = QString::fromUtf8(readFile(path)).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = syntax.match(lines[i]);
        if (!match.hasMatch() || match.captured(3).startsWith('#'))
            continue;

        // The place is taken before the loop below moves `i` on, so a row over several lines is
        // reported at its first.
        Statement statement{QStringLiteral("%1:%2").arg(path).arg(i + 1),
                            match.captured(2).split(' ', Qt::SkipEmptyParts),
                            match.captured(3),
                            match.captured(4),
                            {}};
        // A row goes on until its braces close.
        while (statement.text.count('{') > statement.text.count('}') && i + 1 < lines.size())
            statement.text += lines[++i];

        Statement* parent = &file;
        // One step down per four spaces, to the newest statement of that level: eight spaces end
        // at the last child of the last top-level statement. Six leave a rest of two and fail.
        for (int indent = match.capturedLength(1); indent > 0; indent -= kIndentWidth) {
            if (indent < kIndentWidth || parent->block.empty())
                statement.fail("unexpected indentation");
            parent = &parent->block.back();
        }
        parent->block.push_back(std::move(statement));
    }
    return std::move(file.block);
}

bool holdsFor(const Statement& statement, const Traits& traits)
{
    // A statement without conditions holds, since all_of is true for an empty list.
    return std::ranges::all_of(statement.conditions, [&](const QString& condition) {
        return condition.startsWith('!') ? !traits.contains(condition.mid(1)) : traits.contains(condition);
    });
}

const Statement& lookUp(const QMap<QString, Statement>& named, const QString& name, const Statement& reference)
{
    const auto found = named.find(name);
    if (found == named.end())
        reference.fail("unknown name " + name);
    return *found;
}

} // namespace

QStringList Statement::words() const
{
    return text.section(kEqualsSign, 0, 0).split(' ', Qt::SkipEmptyParts);
}

QString Statement::word(int index) const
{
    const QStringList all = words();
    if (index >= all.size())
        fail("too few words after " + keyword);
    return all[index];
}

QString Statement::expression() const
{
    // Just the first " = " divides: "Amount = a = b" has the word "Amount" and the expression "a =
    // b".
    return text.section(kEqualsSign, 1);
}

void Statement::fail(const QString& cause) const
{
    throw NimbException(place + ": " + cause);
}

TemplateSource::TemplateSource(const QString& folder)
{
    QStringList paths;
    findFiles(folder, QStringLiteral("*.tpl"), paths);
    for (const QString& path : paths) {
        for (Statement& statement : parseFile(path))
            add(std::move(statement));
    }
}

void TemplateSource::add(Statement statement)
{
    if (statement.keyword == "folder") {
        m_folders.push_back(std::move(statement));
        return;
    }
    if (statement.keyword != "group" && statement.keyword != "model")
        statement.fail("expected group, model or folder");

    // A group and a model may share a name; two of a kind may not, even in different files.
    QMap<QString, Statement>& named = statement.keyword == "group" ? m_groups : m_models;
    const QString name = statement.word(0);
    if (named.contains(name))
        statement.fail(name + " is declared twice");
    named.insert(name, statement);
}

const Statement& TemplateSource::model(const Statement& reference, int index) const
{
    return lookUp(m_models, reference.word(index), reference);
}

// Expands one level: the statements keep their own blocks as written, so going deeper takes
// another call. Groups land where the `use` stood, in the order named, and a `use` inside a group
// is resolved by the recursion.
std::vector<Statement> TemplateSource::expand(const Statement& parent, const Traits& traits) const
{
    std::vector<Statement> expanded;
    for (const Statement& statement : parent.block) {
        if (!holdsFor(statement, traits))
            continue;
        if (statement.keyword != "use") {
            expanded.push_back(statement);
            continue;
        }
        for (const QString& group : statement.words())
            std::ranges::move(expand(lookUp(m_groups, group, statement), traits), std::back_inserter(expanded));
    }
    return expanded;
}
