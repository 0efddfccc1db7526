#pragma once

#include "IQuillProjectService.h"
#include "VelaScopes.h"

#include <optional>

/// A named command of a project service. Unless it is committed, its edits are rolled back and it is closed all the
/// same: a command left open would make every later one count as nested.
class QuillCommandScope
{
public:
    QuillCommandScope(IQuillProjectService* project, QString name);
    ~QuillCommandScope();
    Q_DISABLE_COPY_MOVE(QuillCommandScope)

    /// Keeps the edits and closes the command; what the service's closing steps throw is passed on.
    void commit();

private:
    IQuillProjectService* m_project;
    QString m_name;
    std::optional<VelaTransactionScope> m_transaction;
};
