/*
 * Turns the text of a formula into a tree of Nodes in one pass, without a separate list of tokens.
 * Each rule of Parser calls the next tighter one for its operands, down to term(), which starts
 * over at disjunction() inside brackets. run() serves the rules whose operators form flat runs,
 * while nested() counts the depth of those that recurse. m_position only moves forward, accept()
 * is the test by which the rules choose their way, and a failure throws from fail() with the
 * position reached.
 */
#include "Expression.h"
#include "Functions.h"

#include <QScopeGuard>

#include <span>

namespace vela {

namespace {

using Kind = Node::Kind;
using Join = Node::Join;

// Bounds the recursion here and the depth of the tree. Brackets, arguments, signs, `not` and each
// step of a ~ path count; the length of a run does not.
constexpr int kMaxNesting = 64;

struct Operator
{
    const char* spelling;
    Join join;
};

constexpr Operator kOr[] = {{"or", Join::None}};
constexpr Operator kAnd[] = {{"and", Join::None}};
// The two-character signs stand first because acceptOneOf() takes the first that fits: with <
// ahead of <=, `a <= b` would leave `= b` unread.
constexpr Operator kComparisons[] = {{"<>", Join::Unequal}, {"<=", Join::LessOrEqual}, {">=", Join::GreaterOrEqual},
                                     {"=", Join::Equal},    {"<", Join::Less},         {">", Join::Greater}};
constexpr Operator kSums[] = {{"+", Join::Add}, {"-", Join::Subtract}};
constexpr Operator kProducts[] = {{"*", Join::Multiply}, {"/", Join::Divide}};

// ASCII digits only. Those of other scripts can still stand inside a name, through
// continuesName().
bool isDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

bool startsName(QChar character)
{
    return character.isLetter() || character == u'_';
}

// A digit or a colon may continue a name but not begin one.
bool continuesName(QChar character)
{
    return character.isLetterOrNumber() || character == u'_' || character == u':';
}

Node over(Kind kind, Node operand)
{
    Node node{kind};
    node.operands.push_back(std::move(operand));
    return node;
}

Node literalOf(Value value)
{
    return {Kind::Literal, Join::None, std::move(value)};
}

/// Recursive descent; the rules stand in the order of their binding, the loosest first.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    Expression parse()
    {
        Node root = disjunction();
        skipSpace();
        // Catches what no rule could take, such as the second number in `1 2`.
        if (m_position < m_text.size())
            fail(QStringLiteral("an operator is missing"));
        return {std::move(root), m_constant};
    }

private:
    using Rule = Node (Parser::*)();

    Node disjunction() { return run(Kind::Or, kOr, &Parser::conjunction); }
    Node conjunction() { return run(Kind::And, kAnd, &Parser::negation); }
    // Looser than a comparison: `not a = b` negates the whole of `a = b`.
    Node negation() { return accept("not") ? over(Kind::Not, nested(&Parser::negation)) : test(); }

    Node test()
    {
        Node subject = run(Kind::Comparison, kComparisons, &Parser::sum);
        if (accept("is")) {
            // `is not null` has no kind of its own; it becomes Not over IsNull.
            const bool negated = accept("not");
            expect("null");
            Node isNull = over(Kind::IsNull, std::move(subject));
            return negated ? over(Kind::Not, std::move(isNull)) : std::move(isNull);
        }
        if (!accept("in"))
            return subject;
        // The subject is the first operand and the list is the rest, so `x in []` leaves the
        // subject alone.
        Node in = over(Kind::In, std::move(subject));
        expect("[");
        readList(in, "]");
        return in;
    }

    Node sum() { return run(Kind::Arithmetic, kSums, &Parser::product); }
    Node product() { return run(Kind::Arithmetic, kProducts, &Parser::signedTerm); }

    Node signedTerm()
    {
        // A sign binds tighter than * and /, so `-2 * 3` is (-2) * 3. A plus leaves no node
        // behind.
        if (accept("-"))
            return over(Kind::Negate, nested(&Parser::signedTerm));
        return accept("+") ? nested(&Parser::signedTerm) : term();
    }

    Node term()
    {
        if (accept("("))
            return enclosed(")");
        if (accept("'"))
            return quotedText();
        // peek() does not skip spaces itself; the failed accept() calls above have already done
        // so. `start` below relies on this too.
        if (isDigit(peek()) || peek() == u'.')
            return number();
        if (accept("true"))
            return literalOf(Value(true));
        if (accept("false"))
            return literalOf(Value(false));
        if (accept("null"))
            return literalOf({});
        if (peek() == u'~')
            return fieldPath();

        const int start = m_position;
        const QString first = name();
        // A function by itself leaves the formula constant, as in FRound(2.675, 2); an argument
        // that names a field clears the flag on its own. Any other name is read from the model or
        // a variable.
        if (accept("("))
            return call(first);
        m_constant = false;
        return accept(".") ? lookup(first, start) : Node{.kind = Kind::Name, .name = first};
    }

    /// Field, ~ForeignKey.Field, ~ForeignKey.~ForeignKey.Field and so on.
    Node fieldPath()
    {
        m_constant = false;
        const Kind kind = accept("~") ? Kind::Master : Kind::Name;
        // ~A.~B.C becomes Master A over Master B over Name C.
        Node node{.kind = kind, .name = name()};
        if (kind == Kind::Master) {
            expect(".");
            node.operands.push_back(nested(&Parser::fieldPath));
        }
        return node;
    }

    Node lookup(const QString& table, int start)
    {
        Node node{.kind = Kind::First, .name = table, .field = name()};
        // The filter is optional; without it the node has no operand.
        if (accept("["))
            node.operands.push_back(enclosed("]"));
        if (accept(".")) {
            expect("sum");
            node.kind = Kind::Sum;
        }
        // Taken last, so that it covers the filter and the `.sum`. Lookups that differ in either
        // then have different texts and do not share a remembered result.
        node.source = m_text.mid(start, m_position - start);
        return node;
    }

    Node call(const QString& functionName)
    {
        Node node{.kind = Kind::Call, .function = findFunction(functionName)};
        if (!node.function)
            fail(QStringLiteral("there is no function %1").arg(functionName));
        readList(node, ")");
        if (node.operands.size() < node.function->leastArguments || node.operands.size() > node.function->mostArguments)
            fail(QStringLiteral("%1 has the wrong number of arguments").arg(functionName));
        // The counts have been checked by now, so a Choice is sure to have its three operands.
        if (!node.function->call)
            node.kind = Kind::Choice;
        return node;
    }

    Node number()
    {
        const int start = m_position;
        // Takes digits and points greedily, even 1.2.3, and leaves it to toNumber() to refuse a
        // malformed number.
        while (isDigit(peek()) || peek() == u'.')
            ++m_position;
        // An `e` belongs to the number only if a digit follows it, directly or after a sign: 2e3
        // and 2e-3 are read whole, while 2e stops before the `e`.
        const int signLength = peek(1) == u'+' || peek(1) == u'-' ? 1 : 0;
        if (peek().toLower() == u'e' && isDigit(peek(1 + signLength))) {
            m_position += 1 + signLength;
            while (isDigit(peek()))
                ++m_position;
        }
        const std::optional<double> value = Value(m_text.mid(start, m_position - start)).toNumber();
        if (!value)
            fail(QStringLiteral("a number is malformed"));
        return literalOf(Value(*value));
    }

    /// A doubled quote stands for one.
    Node quotedText()
    {
        QString text;
        while (true) {
            const int quote = m_text.indexOf(u'\'', m_position);
            if (quote < 0)
                fail(QStringLiteral("a text has no closing quote"));
            // 'it''s' first adds `it`, then one quote for the pair, then `s`. Spaces are kept, as
            // nothing here skips them.
            text += m_text.midRef(m_position, quote - m_position);
            m_position = quote + 1;
            if (peek() != u'\'')
                return literalOf(Value(text));
            text += m_text[m_position++];
        }
    }

    QString name()
    {
        skipSpace();
        if (!startsName(peek()))
            fail(QStringLiteral("a value or a name is missing"));
        const int start = m_position;
        while (continuesName(peek()))
            ++m_position;
        return m_text.mid(start, m_position - start);
    }

    Node run(Kind kind, std::span<const Operator> operators, Rule operand)
    {
        Node first = (this->*operand)();
        const Operator* next = acceptOneOf(operators);
        // A lone operand passes through unwrapped, so the many rules between a bracket and a plain
        // value add no nodes.
        if (!next)
            return first;
        Node node = over(kind, std::move(first));
        // `1 - 2 + 3` gives one node with the operands 1, 2 and 3, joined by None, Subtract and
        // Add. The order of the text is kept, which subtraction and division depend on.
        for (; next; next = acceptOneOf(operators))
            node.operands.emplace_back((this->*operand)()).join = next->join;
        return node;
    }

    Node nested(Rule rule)
    {
        // Set up before the count is raised, so that the two stay paired even when fail() throws.
        const auto leave = qScopeGuard([this] { --m_nesting; });
        if (++m_nesting > kMaxNesting)
            fail(QStringLiteral("it is nested too deeply"));
        return (this->*rule)();
    }

    Node enclosed(const char* closing)
    {
        Node node = nested(&Parser::disjunction);
        expect(closing);
        return node;
    }

    void readList(Node& node, const char* closing)
    {
        // Only an empty list may close at once; after a comma another value has to follow.
        if (accept(closing))
            return;
        do {
            node.operands.push_back(nested(&Parser::disjunction));
        } while (accept(","));
        expect(closing);
    }

    QChar peek(int ahead = 0) const
    {
        // Past the end this is a null character, which is no space, digit or letter, so the loops
        // that scan ahead stop there.
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : QChar();
    }

    void skipSpace()
    {
        while (peek().isSpace())
            ++m_position;
    }

    /// A symbol, or a whole keyword (given in lower case) in any case.
    bool accept(const char* spelling)
    {
        // Spaces are skipped even if the spelling then does not match; only the spelling itself is
        // left unread.
        skipSpace();
        int length = 0;
        for (; spelling[length]; ++length) {
            if (peek(length).toLower() != QLatin1Char(spelling[length]))
                return false;
        }
        // Keeps `or` from matching the start of `order`, and `in` that of `index`.
        if (startsName(QLatin1Char(spelling[0])) && continuesName(peek(length)))
            return false;
        m_position += length;
        return true;
    }

    const Operator* acceptOneOf(std::span<const Operator> operators)
    {
        for (const Operator& candidate : operators) {
            if (accept(candidate.spelling))
                return &candidate;
        }
        return nullptr;
    }

    void expect(const char* spelling)
    {
        if (!accept(spelling))
            fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(spelling)));
    }

    [[noreturn]] void fail(const QString& problem) const
    {
        constexpr int kQuotedLength = 200;
        throw VelaException(QStringLiteral("cannot read \"%1\" at character %2: %3")
                                .arg(m_text.left(kQuotedLength), QString::number(m_position + 1), problem));
    }

    // Only referred to, so the text has to outlive the parser. The nodes hold their own strings.
    const QString& m_text;
    int m_position = 0;
    int m_nesting = 0;
    bool m_constant = true;
};

} // namespace

Expression parseExpression(const QString& text)
{
    return Parser(text).parse();
}

} // namespace vela
