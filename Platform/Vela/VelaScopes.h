#pragma once

// Guards for the model's brackets, so that no catch block has to undo them.

#include "VelaModel.h"

/// Sets a mode, and the previous one again at the end.
class VelaModeScope
{
public:
    VelaModeScope(VelaModel model, VelaMode mode) : m_model(std::move(model)), m_previous(m_model.mode())
    {
        m_model.setMode(mode);
    }
    ~VelaModeScope() { m_model.setMode(m_previous); }
    Q_DISABLE_COPY_MOVE(VelaModeScope)

private:
    VelaModel m_model;
    VelaMode m_previous;
};

/// Sets the load-model state, and clears it at the end.
class VelaLoadStateScope
{
public:
    explicit VelaLoadStateScope(VelaModel model) : m_model(std::move(model)) { m_model.setLoadModelState(true); }
    ~VelaLoadStateScope() { m_model.setLoadModelState(false); }
    Q_DISABLE_COPY_MOVE(VelaLoadStateScope)

private:
    VelaModel m_model;
};

/// Begins a bracket; ends it with `Commit` when told to, else with `Abandon` when the scope is left.
template <auto Begin, auto Commit, auto Abandon = Commit>
class VelaBracketScope
{
public:
    explicit VelaBracketScope(VelaModel model) : m_model(std::move(model)) { (m_model.*Begin)(); }
    ~VelaBracketScope()
    {
        if (m_model)
            (m_model.*Abandon)();
    }
    Q_DISABLE_COPY_MOVE(VelaBracketScope)

    void commit() { (std::exchange(m_model, {}).*Commit)(); }

private:
    VelaModel m_model;
};

using VelaUpdateScope = VelaBracketScope<&VelaModel::beginUpdate, &VelaModel::endUpdate, &VelaModel::cancelUpdate>;
using VelaTransactionScope =
    VelaBracketScope<&VelaModel::beginTransaction, &VelaModel::endTransaction, &VelaModel::rollback>;
using VelaPauseEventsScope = VelaBracketScope<&VelaModel::beginPauseEvents, &VelaModel::endPauseEvents>;
using VelaLockObserversScope = VelaBracketScope<&VelaModel::beginLockObservers, &VelaModel::endLockObservers>;
