/*
 * Evaluates parsed expression trees over the records of a model: formulas in cells, calculated
 * fields, variables and row filters. The recursive evaluate dispatches on the node kind; names
 * lead through namedValue and read to cells, whose formulas refresh brings up to date, and lookups
 * lead to rowsPassing, which tests a filter per row and so comes back to evaluate. The model's
 * evaluation state holds the nesting depth, the parsed texts and the results cached for one
 * version or one outermost evaluation. Ordinary failures mark a formula invalid, while
 * CycleException and TooLargeException travel on to the caller.
 */
#include "Evaluator.h"

#include "Functions.h"

#include <QScopeGuard>

#include <cmath>

namespace vela {

namespace {

using Kind = Node::Kind;
using Join = Node::Join;

// Counts nested evaluate calls across all formulas of the model, so it also ends a cycle of
// calculated fields, which have no evaluating flag.
constexpr int kMaxDepth = 1000;
constexpr int kMaxParsedTexts = 4096;
constexpr int kMaxTextLength = 1 << 20;

// Where names are looked up. The record is null for variables and for expressions without a
// current row; the database may be null as well.
struct Context
{
    ModelData& model;
    const DatabaseData* database;
    RecordData* record;
};

Context contextOf(RecordData& record)
{
    return {*record.model, record.schema().database, &record};
}

/// Neumaier's summation: what each addition rounds away is carried, so the order of the rows does not show.
class CompensatedSum
{
public:
    // Adding 1e16, 1 and -1e16 leaves m_sum at 0, but the 1 lost in the second step sits in
    // m_carry, so total gives 1.
    void add(double term)
    {
        const double sum = m_sum + term;
        m_carry += std::abs(m_sum) >= std::abs(term) ? (m_sum - sum) + term : (term - sum) + m_sum;
        m_sum = sum;
    }
    double total() const { return m_sum + m_carry; }

private:
    double m_sum = 0;
    double m_carry = 0;
};

Value evaluate(const Node& node, const Context& context);

std::shared_ptr<const Expression> parsedOnce(ModelData& model, const QString& text)
{
    auto& known = model.evaluation.parsed;
    if (auto expression = known.value(text))
        return expression;
    // A full cache is emptied at once; trees in use live on through their shared pointers.
    if (known.size() == kMaxParsedTexts)
        known.clear();
    auto expression = std::make_shared<const Expression>(parseExpression(text));
    // Each row has its own quantity sum, which is worked out once and would only crowd the others out.
    if (!expression->constant)
        known.insert(text, expression);
    return expression;
}

/// Throws when the formula cannot be evaluated.
Value resultOf(Formula& formula, const Context& context)
{
    if (!formula.tree) {
        // Set first, so that a number, a constant or a text that fails to parse is worked out once
        // and refresh returns early afterwards. It is cleared below when the tree is not constant.
        formula.settled = true;
        if (const std::optional<double> number = Value(formula.text).toNumber())
            return Value(*number);
        const auto tree = parsedOnce(context.model, formula.text);
        if (tree->constant)
            return evaluate(tree->root, context);
        formula.tree = tree;
        formula.settled = false;
    }
    return evaluate(formula.tree->root, context);
}

QString placeOf(const RecordData& record, const FieldSchemaData& field)
{
    return QStringLiteral("table %1, row %2, field %3: ").arg(field.schema->fullName).arg(record.id).arg(field.name);
}

/// Brings the formula's last value up to date, if it can be. A variable has no field.
void refresh(Formula& formula, const Context& context, const FieldSchemaData* field)
{
    if (formula.settled || formula.version == context.model.version)
        return;
    if (formula.evaluating)
        throw CycleException(QStringLiteral("the formula \"%1\" depends on itself").arg(formula.text));
    formula.evaluating = true;
    const auto done = qScopeGuard([&] { formula.evaluating = false; });
    try {
        Value result = resultOf(formula, context);
        formula.last = field ? fitted(*field, std::move(result)) : std::move(result);
        formula.invalid = false;
    } catch (const TooLargeException& exception) {
        // Here and for a cycle, version stays untouched, so the formula is tried again at the next
        // read. The innermost place found is kept, and outer formulas pass it on unchanged.
        formula.settled = false;
        if (exception.isPlaced() || !field || !context.record)
            throw;
        throw TooLargeException(placeOf(*context.record, *field) + exception.message(), true);
    } catch (const CycleException&) {
        formula.settled = false;
        throw;
    } catch (const VelaException&) {
        // The last value is kept: a formula that gave 7 and now fails still reads as 7, with
        // invalid set.
        formula.invalid = true;
    }
    formula.version = context.model.version;
}

/// Nothing when the field's expression cannot be evaluated.
std::optional<Value> calculate(RecordData& record, const FieldSchemaData& field)
{
    // A null value is a result here, whereas nullopt means failure.
    if (field.defaultExpr.isEmpty())
        return Value();
    try {
        return fitted(field, evaluate(parsedOnce(*record.model, field.defaultExpr)->root, contextOf(record)));
    } catch (const TooLargeException& exception) {
        if (exception.isPlaced())
            throw;
        throw TooLargeException(placeOf(record, field) + exception.message(), true);
    } catch (const CycleException&) {
        throw;
    } catch (const VelaException&) {
        return std::nullopt;
    }
}

/// Calculated fields that each name the next twice would otherwise take exponential time.
Value calculateOnce(RecordData& record, const FieldSchemaData& field)
{
    EvaluationState& state = record.model->evaluation;
    // Outside an evaluation nothing would clear the map, so the result is not kept.
    if (state.depth == 0)
        return calculate(record, field).value_or(Value());
    const std::pair<const RecordData*, int> key(&record, field.slot);
    if (const auto known = state.calculated.find(key); known != state.calculated.end())
        return known->second;
    // With twenty fields in a chain, each naming the next twice, this makes twenty calculations
    // instead of about a million.
    return state.calculated.emplace(key, calculate(record, field).value_or(Value())).first->second;
}

Value read(RecordData& record, const FieldSchemaData& field)
{
    if (field.nested)
        fail(field, QStringLiteral("it is a nested table and has no value"));
    // A stored cell comes first, even for a calculated field; then the key, which is the record's
    // ID, then the calculation, and null for the rest.
    if (const Value* cell = record.cells.find(field.slot)) {
        if (!cell->isFormula())
            return *cell;
        refresh(cell->formula(), contextOf(record), &field);
        return cell->formula().last;
    }
    if (field.isKey())
        return Value(record.id);
    return field.isCalculated() ? calculateOnce(record, field) : Value();
}

const DatabaseData* firstDatabase(const ModelData& model)
{
    return model.databases.empty() ? nullptr : &model.databases.front();
}

Value namedValue(const QString& name, const Context& context)
{
    // A field hides a variable of the same name.
    if (const FieldSchemaData* field = context.record ? context.record->schema().fieldsByName.find(name) : nullptr)
        return read(*context.record, *field);
    const auto variable = context.model.variables.find(name.toCaseFolded());
    if (variable == context.model.variables.end())
        fail(QStringLiteral("there is no field or variable %1").arg(name));
    Formula& formula = variable->second.formula;
    // A variable is evaluated without a record and against the first database, so its value does
    // not depend on which formula asks first.
    refresh(formula, {context.model, firstDatabase(context.model), nullptr}, nullptr);
    // Unlike a field, whose last value still serves, an invalid variable makes the asking formula
    // fail.
    if (formula.invalid)
        fail(QStringLiteral("the variable %1 cannot be evaluated").arg(name));
    return formula.last;
}

Value masterValue(const Node& node, const Context& context)
{
    if (!context.record)
        fail(QStringLiteral("~%1 needs a current record").arg(node.name));
    RecordData* master = masterOf(*context.record, context.record->schema().field(node.name));
    // The operand is evaluated with the master as the current record, so field names in it mean
    // the master's fields. No master gives null.
    return master ? evaluate(node.operands[0], contextOf(*master)) : Value();
}

TableData& namedTable(const QString& name, const Context& context)
{
    FieldSchemaData* field = context.record ? context.record->schema().fieldsByName.find(name) : nullptr;
    if (field && field->nested)
        return context.record->nested(*field);
    // A nested table of the current record has won by now; next comes the context's own database,
    // then the first one.
    for (const DatabaseData* database : {context.database, firstDatabase(context.model)}) {
        if (TableData* table = database ? database->findTable(name) : nullptr)
            return *table;
    }
    fail(QStringLiteral("there is no table %1").arg(name));
}

Value lookUpAfresh(const Node& node, TableData& table)
{
    const FieldSchemaData& field = table.schema->field(node.field);
    const Take take = node.kind == Kind::First ? Take::First : Take::All;
    const Rows rows =
        node.operands.empty() ? rowsPassing(table, QString(), take) : rowsPassing(table, node.operands[0], take);
    if (node.kind == Kind::First)
        return rows.empty() ? Value() : read(*rows.front(), field);
    CompensatedSum sum;
    for (RecordData* row : rows)
        sum.add(numberOf(read(*row, field)));
    return finite(sum.total());
}

/// A filter sees only the rows that it tests, so the result is the same for every formula that asks.
Value lookUp(const Node& node, const Context& context)
{
    EvaluationState& state = context.model.evaluation;
    // exchange stores the current version and returns the one before, so a changed model empties
    // the cache here, before the search.
    if (std::exchange(state.lookupsVersion, context.model.version) != context.model.version)
        state.lookups.clear();
    TableData& table = namedTable(node.name, context);
    const QPair<const TableData*, QString> key(&table, node.source);
    if (const auto known = state.lookups.constFind(key); known != state.lookups.constEnd())
        return *known;
    // This may come back to lookUp and change the map, so nothing found above is used after it.
    Value result = lookUpAfresh(node, table);
    state.lookups.insert(key, result);
    return result;
}

/// Null, and a text that is no number set against a number, are unequal to everything and in no order.
bool holds(const Value& a, Join comparison, const Value& b)
{
    // Null equal to null is false, and null unequal to null is true. The text abc against 12 is
    // just unequal, while the text 12 against the number 12 goes on to compareValues.
    if (a.isNull() || b.isNull() || (a.isText() != b.isText() && !(a.toNumber() && b.toNumber())))
        return comparison == Join::Unequal;
    const int sign = compareValues(a, b);
    switch (comparison) {
    case Join::Equal:
        return sign == 0;
    case Join::Unequal:
        return sign != 0;
    case Join::Less:
        return sign < 0;
    case Join::LessOrEqual:
        return sign <= 0;
    case Join::Greater:
        return sign > 0;
    default:
        return sign >= 0;
    }
}

Value plus(const Value& a, const Value& b)
{
    // Texts join with texts and with null. Two nulls, or a text and a number, are added as numbers
    // through numberOf.
    const bool joinsTexts = (a.isText() && (b.isText() || b.isNull())) || (a.isNull() && b.isText());
    if (!joinsTexts)
        return finite(numberOf(a) + numberOf(b));
    QString text = a.toText() + b.toText();
    if (text.size() > kMaxTextLength)
        fail(QStringLiteral("a text grows too long"));
    return Value(std::move(text));
}

Value joined(const Value& a, Join join, const Value& b)
{
    switch (join) {
    case Join::Add:
        return plus(a, b);
    case Join::Subtract:
        return finite(numberOf(a) - numberOf(b));
    case Join::Multiply:
        return finite(numberOf(a) * numberOf(b));
    case Join::Divide: {
        const double divisor = numberOf(b);
        if (divisor == 0)
            fail(QStringLiteral("a division by zero"));
        return finite(numberOf(a) / divisor);
    }
    default:
        return Value(holds(a, join, b));
    }
}

Value runValue(const Node& node, const Context& context)
{
    // Works from the left, each operand carrying the join to what stands before it: 10 - 4 - 3
    // gives 6, then 3. Precedence must already be in the shape of the tree.
    Value result = evaluate(node.operands[0], context);
    for (size_t i = 1; i < node.operands.size(); ++i)
        result = joined(result, node.operands[i].join, evaluate(node.operands[i], context));
    return result;
}

bool isAmong(const Node& node, const Context& context)
{
    const Value subject = evaluate(node.operands[0], context);
    // Members are evaluated until one matches. A null subject matches none, since holds finds null
    // equal to nothing.
    return std::any_of(node.operands.begin() + 1, node.operands.end(),
                       [&](const Node& member) { return holds(subject, Join::Equal, evaluate(member, context)); });
}

Value callValue(const Node& node, const Context& context)
{
    std::vector<Value> arguments;
    for (const Node& operand : node.operands)
        arguments.push_back(evaluate(operand, context));
    Value result = node.function->call(arguments);
    if (result.isText() && result.text().size() > kMaxTextLength)
        fail(QStringLiteral("a text grows too long"));
    return result;
}

Value evaluate(const Node& node, const Context& context)
{
    EvaluationState& state = context.model.evaluation;
    // Set up before the increment, so the throw below also restores the depth. Leaving the
    // outermost call drops the calculated values, which hold just for one evaluation.
    const auto leave = qScopeGuard([&] {
        if (--state.depth == 0 && !state.calculated.empty())
            state.calculated.clear();
    });
    if (++state.depth > kMaxDepth)
        throw CycleException(QStringLiteral("a formula depends on itself, or on too long a chain of others"));

    const auto isTrue = [&](const Node& operand) { return evaluate(operand, context).toBoolean(); };
    switch (node.kind) {
    case Kind::Literal:
        return node.literal;
    case Kind::Name:
        return namedValue(node.name, context);
    case Kind::Master:
        return masterValue(node, context);
    case Kind::First:
    case Kind::Sum:
        return lookUp(node, context);
    case Kind::Negate:
        return Value(-numberOf(evaluate(node.operands[0], context)));
    case Kind::Not:
        return Value(!isTrue(node.operands[0]));
    case Kind::IsNull:
        return Value(evaluate(node.operands[0], context).isNull());
    case Kind::In:
        return Value(isAmong(node, context));
    case Kind::Call:
        return callValue(node, context);
    case Kind::Choice:
        // Only the chosen branch is evaluated, so a division by zero in the other does not fail
        // the formula.
        return evaluate(node.operands[isTrue(node.operands[0]) ? 1 : 2], context);
    case Kind::Or:
        // Or stops at the first true operand and And at the first false one; later operands are
        // not evaluated and cannot fail.
        return Value(std::ranges::any_of(node.operands, isTrue));
    case Kind::And:
        return Value(std::ranges::all_of(node.operands, isTrue));
    default:
        return runValue(node, context);
    }
}

/// When the filter demands `Field = number` of a stored integer, the rows that an index has for it.
std::optional<Rows> candidatesFor(TableData& table, const Node& filter)
{
    // In a conjunction only the first operand is considered: with A = 5 and B > 2, an index on A
    // can give the rows, and rowsPassing still tests the whole filter on each.
    const Node& test = filter.kind == Kind::And ? filter.operands[0] : filter;
    if (test.kind != Kind::Comparison || test.operands.size() != 2)
        return std::nullopt;
    const Node& left = test.operands[0];
    const Node& right = test.operands[1];
    // The number must stand on the right; 5 = A falls back to the full scan.
    if (left.kind != Kind::Name || right.join != Join::Equal || right.literal.type() != Value::Type::Float)
        return std::nullopt;
    const FieldSchemaData* field = table.schema->fieldsByName.find(left.name);
    if (!field || field->nested || storedType(field->type) != Value::Type::Integer)
        return std::nullopt;
    return rowsWithValue(table, *field, right.literal);
}

/// Lets a failure name the table or field at which the evaluation began.
template <typename Subject, typename Action>
auto blaming(const Subject& subject, Action&& action)
{
    try {
        return action();
    } catch (const TooLargeException& exception) {
        // Inside another evaluation the exception passes through, so that the outermost caller
        // names the subject.
        if (exception.isPlaced() || subject.model->evaluation.depth > 0)
            throw;
        fail(subject, exception.message());
    } catch (const VelaException& exception) {
        if (subject.model->evaluation.depth > 0)
            throw;
        fail(subject, exception.message());
    }
}

} // namespace

std::shared_ptr<const Expression> parsed(const TableSchemaData& schema, const QString& text)
{
    return blaming(schema, [&] { return parsedOnce(*schema.model, text); });
}

Value evaluate(const TableSchemaData& schema, RecordData* record, const QString& text)
{
    const auto expression = parsed(schema, text);
    return blaming(schema, [&] { return evaluate(expression->root, {*schema.model, schema.database, record}); });
}

Rows rowsPassing(TableData& table, const Node& filter, Take take)
{
    Rows found;
    // Returns true to end the scan, not to report a match; the match goes into found.
    const auto isLast = [&](RecordData& record) {
        if (blaming(*table.schema, [&] { return evaluate(filter, contextOf(record)).toBoolean(); }))
            found.push_back(&record);
        return take == Take::First && !found.empty();
    };
    if (const std::optional<Rows> candidates = candidatesFor(table, filter)) {
        for (RecordData* record : *candidates) {
            if (isLast(*record))
                break;
        }
    } else {
        table.rows.findIf(isLast);
    }
    return found;
}

Value valueOf(RecordData& record, const FieldSchemaData& field)
{
    if (!field.isFormula() && !field.isCalculated())
        return read(record, field);
    return blaming(field, [&] { return read(record, field); });
}

Value lastValueOf(RecordData& record, const FieldSchemaData& field)
{
    try {
        return read(record, field);
    } catch (const CycleException&) {
        const Value* cell = record.cells.find(field.slot);
        // The cell, if there is one, must hold a formula: read returns a plain value before
        // anything can throw CycleException.
        return cell ? cell->formula().last : Value();
    }
}

Value presentValueOf(RecordData& record, const FieldSchemaData& field)
{
    try {
        return read(record, field);
    } catch (const UnabsorbedException&) {
        const Value* cell = record.cells.find(field.slot);
        return cell && cell->isFormula() ? cell->formula().last : Value();
    }
}

bool cannotEvaluate(RecordData& record, const FieldSchemaData& field)
{
    try {
        // calculate is called directly, because calculateOnce would turn its nullopt into null.
        if (field.isCalculated())
            return !calculate(record, field);
        const Value* cell = record.cells.find(field.slot);
        if (!cell || !cell->isFormula())
            return false;
        refresh(cell->formula(), contextOf(record), &field);
        return cell->formula().invalid;
    } catch (const UnabsorbedException&) {
        return true;
    }
}

} // namespace vela
