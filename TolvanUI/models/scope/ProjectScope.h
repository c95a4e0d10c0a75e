#pragma once
// What the window works on: the box's projects, roots, repositories and
// connections (all of them, and those of the window's project), the project,
// its title and the selected connection. Read-only to its holders; the
// signals tell them what changed. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

namespace tolvan {
struct DBConnection;
struct FileRoot;
struct GitRepo;
struct Project;
}  // namespace tolvan

namespace tolvan::ui {

class ProjectScope : public QObject {
    Q_OBJECT
public:
    explicit ProjectScope(QObject* parent = nullptr) : QObject(parent) {}

    // Whether the box runs on this computer, so its folders can be shown.
    virtual bool ownBox() const = 0;
    // The box's projects, in the box's order.
    virtual const std::vector<Project>& projects() const = 0;
    // The window's title: the project's name, else the box's.
    virtual QString windowTitle() const = 0;
    virtual const std::optional<std::string>& projectId() const = 0;
    virtual const std::vector<FileRoot>& roots() const = 0;
    virtual const std::vector<GitRepo>& repos() const = 0;
    virtual const std::vector<DBConnection>& connections() const = 0;
    virtual const std::vector<FileRoot>& allRoots() const = 0;
    virtual const std::vector<GitRepo>& allRepos() const = 0;
    virtual const std::vector<DBConnection>& allConnections() const = 0;
    virtual const std::optional<std::string>& selectedConnectionId() const = 0;

    // Where a project's files live on this computer: the folder of its first
    // repository, else of its first folder root; the window's project when
    // none is named. Empty on another box, whose paths are not on this disk,
    // and for a project with neither. File choosers open there.
    QString projectFolder(const std::optional<std::string>& project = std::nullopt) const;

Q_SIGNALS:
    // The project's roots, repositories or connections changed.
    void scopeChanged();
    void projectsChanged();
    void projectIdChanged();
    void selectedConnectionIdChanged();
};

}  // namespace tolvan::ui
