#pragma once
// What the window works on: the box's roots, repositories and connections
// (all of them, and those of the window's project), the project and the
// selected connection. Read-only to its holders; scopeChanged tells them the
// project's lists changed. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QObject>

namespace tolvan {
struct DBConnection;
struct FileRoot;
struct GitRepo;
}  // namespace tolvan

namespace tolvan::ui {

class ProjectScope : public QObject {
    Q_OBJECT
public:
    explicit ProjectScope(QObject* parent = nullptr) : QObject(parent) {}

    // Whether the box runs on this computer, so its folders can be shown.
    virtual bool ownBox() const = 0;
    virtual const std::optional<std::string>& projectId() const = 0;
    virtual const std::vector<FileRoot>& roots() const = 0;
    virtual const std::vector<GitRepo>& repos() const = 0;
    virtual const std::vector<DBConnection>& connections() const = 0;
    virtual const std::vector<FileRoot>& allRoots() const = 0;
    virtual const std::vector<GitRepo>& allRepos() const = 0;
    virtual const std::vector<DBConnection>& allConnections() const = 0;
    virtual const std::optional<std::string>& selectedConnectionId() const = 0;

Q_SIGNALS:
    // The project's roots, repositories or connections changed.
    void scopeChanged();
};

}  // namespace tolvan::ui
