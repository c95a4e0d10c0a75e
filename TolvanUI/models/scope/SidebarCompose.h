#pragma once
// What the sidebar reads of the window's compose stacks: the last status of
// each folder root and a fresh load of one root's status. The window
// model's compose area gives it to SidebarState; while none is given the
// project has no stacks and nothing is loaded. GUI thread only.

#include <map>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/compose/ComposeStatus.h"

namespace tolvan {
struct FileRoot;
}

namespace tolvan::ui {

class SidebarCompose : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A folder root whose status lists a compose file.
    struct Root {
        std::string id;
        std::string name;
        ComposeStatus status;
    };

    // Folder root id to the status the box last gave.
    virtual const std::map<std::string, ComposeStatus>& composeStacks() const = 0;
    // Asks the box for the root's status again; failures are the area's own.
    virtual QCoro::Task<> loadComposeStatus(std::string rootId) = 0;

    // `roots` in order, those whose status lists a compose file.
    std::vector<Root> composeRoots(const std::vector<FileRoot>& roots) const;
    // Some status lists a compose file and came from docker's own answer.
    bool hasLiveComposeStack() const;
    // The root's status lists a compose file and is live.
    bool isLive(const std::string& rootId) const;

Q_SIGNALS:
    void composeStacksChanged();
};

}  // namespace tolvan::ui
