#pragma once
// One of the Server menu's activity submenus (writes from other devices, or
// agent queries), rebuilt from the model's menu data whenever the list changes.
// The rows are texts only: choosing one does nothing.

#include <QMenu>

namespace tolvan::ui {

class LocalServer;

class ServerActivityMenu : public QMenu {
    Q_OBJECT
public:
    enum class Kind { RemoteWrites, AgentQueries };

    ServerActivityMenu(LocalServer& server, Kind kind, QWidget* parent = nullptr);

private:
    void rebuild();

    LocalServer& server_;
    const Kind kind_;
};

}  // namespace tolvan::ui
