#pragma once

#include "Value.h"

#include <vector>

namespace vela {

struct Function;

struct Node
{
    enum class Kind {
        Literal,
        Name,   ///< a field of the current record, else a variable
        Master, ///< the operand, on the row that the foreign key `name` points at
        First,  ///< `field` of the first row of the table `name` that passes the operand, if there is one
        Sum,    ///< the same, added up over all such rows
        Negate,
        Not,
        IsNull,
        In,
        Call,
        Choice, ///< the second operand when the first is true, else the third; the other is not evaluated
        // Runs of operands, each joined to what stands before it by its `join`. They keep a long sum flat.
        Or,
        And,
        Comparison,
        Arithmetic,
    };
    enum class Join {
        None,
        Add,
        Subtract,
        Multiply,
        Divide,
        Equal,
        Unequal,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual
    };

    Kind kind;
    Join join = Join::None;
    Value literal = {};
    QString name = {};
    QString field = {};
    QString source = {}; ///< the text of a First or a Sum, under which its result is remembered
    const Function* function = nullptr;
    std::vector<Node> operands = {};
};

/// Never changes once it is parsed.
struct Expression
{
    Node root;
    bool constant; ///< it names no field, table or variable
};

/// Throws for bad syntax, an unknown function or too deep a nesting.
Expression parseExpression(const QString& text);

} // namespace vela
