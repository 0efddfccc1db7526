/*
 * Lets the public handles reach the data they stand for. dataOf turns an empty handle into an
 * error, modelOf finds the model that owns a part, and Locked joins the two to hold that model's
 * mutex during access. handleOf and handlesOf go the other way and wrap plain pointers so that
 * they keep the whole model alive.
 */
#pragma once

// Between the public handles and the data behind them.

#include "Data.h"

namespace vela {

[[noreturn]] inline void failEmptyHandle(const char* what)
{
    fail(QStringLiteral("the %1 does not exist").arg(QLatin1String(what)));
}

// The fallback for types without a noun of their own below.
template <typename Data>
constexpr const char* kNoun = "event list";
template <>
inline constexpr const char* kNoun<CommandData> = "command";
template <>
inline constexpr const char* kNoun<DatabaseData> = "database";
template <>
inline constexpr const char* kNoun<FieldSchemaData> = "field";
template <>
inline constexpr const char* kNoun<ModelData> = "model";
template <>
inline constexpr const char* kNoun<RecordData> = "record";
template <>
inline constexpr const char* kNoun<TableData> = "table";
template <>
inline constexpr const char* kNoun<TableSchemaData> = "table";
template <>
inline constexpr const char* kNoun<ViewData> = "view";

/// Throws for an empty handle.
template <typename Data>
Data& dataOf(const std::shared_ptr<Data>& data)
{
    if (!data)
        failEmptyHandle(kNoun<Data>);
    return *data;
}

inline ModelData& modelOf(ModelData& model)
{
    return model;
}

// A view has no model pointer and reaches the model through its table.
inline ModelData& modelOf(ViewData& view)
{
    return *view.table->model;
}

template <typename Data>
ModelData& modelOf(Data& data)
{
    return *data.model;
}

/// The data of a handle, with its model locked for as long as this lives: a temporary serves one expression.
template <typename Data>
class Locked
{
public:
    // The data is bound before the lock is taken, as the members are declared in that order, so an
    // empty handle throws with nothing locked. The mutex is not recursive: a second Locked on the
    // same model in one expression would block.
    explicit Locked(const std::shared_ptr<Data>& data) : m_data(dataOf(data)), m_lock(modelOf(m_data).mutex) {}

    Data& operator*() const { return m_data; }
    Data* operator->() const { return &m_data; }

private:
    Data& m_data;
    std::lock_guard<std::mutex> m_lock;
};

/// An empty handle for nullptr.
template <typename Handle, typename Data>
Handle handleOf(Data* data)
{
    // The pointer leads to the part but shares the count of the model.
    return data ? Handle(std::shared_ptr<Data>(modelOf(*data).shared_from_this(), data)) : Handle();
}

template <typename List, typename Data>
List handlesOf(const std::vector<Data*>& items)
{
    List handles;
    // Without this, front() would be read from an empty vector.
    if (items.empty())
        return handles;
    handles.reserve(items.size());
    // One owner serves the whole list, so all items must belong to the same model.
    const std::shared_ptr<ModelData> owner = modelOf(*items.front()).shared_from_this();
    for (Data* item : items)
        handles.push_back(typename List::value_type(std::shared_ptr<Data>(owner, item)));
    return handles;
}

inline void requireSchemaMode(const ModelData& model, const QString& subject)
{
    if (model.mode != VelaMode::Schema)
        fail(QStringLiteral("%1 can be changed in the schema mode only").arg(subject));
}

} // namespace vela
