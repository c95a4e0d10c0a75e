#pragma once
// Opening, starting, renaming and deleting saved workspaces, and switching,
// making and deleting projects, as the sidebar's saved workspaces and
// project picker ask for them; each saves the open workspace as it needs
// and reports its own failures. Implemented by the window's
// WorkspaceSwitching; a QObject so that a holder can tell when it is gone.
// GUI thread only.

#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class WorkspaceSwitches : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceSwitches(QObject* parent = nullptr) : QObject(parent) {}

    // True once the workspace is the open one; false when it was already or
    // did not open. `saveFirst` saves the open workspace before.
    virtual QCoro::Task<bool> openWorkspace(Uuid id, bool saveFirst) = 0;
    virtual QCoro::Task<> newWorkspace() = 0;
    virtual QCoro::Task<> renameWorkspace(Uuid id, QString newTitle) = 0;
    virtual QCoro::Task<> deleteWorkspace(Uuid id) = 0;

    virtual QCoro::Task<> switchProject(std::string id) = 0;
    // The new project's id; none when it was not made.
    virtual QCoro::Task<std::optional<std::string>> newProject(QString name) = 0;
    virtual QCoro::Task<> deleteProject(std::string id) = 0;
};

}  // namespace tolvan::ui
