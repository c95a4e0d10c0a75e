#pragma once
// What the connection sheet and the connections' export and import work
// through: the project scope and list, the connection schemas, the
// reporter and the box's calls. The window's wiring makes it
// (WindowAreas::connections); each part lives as long as the window model.
// GUI thread only.

namespace tolvan::ui {

class ClientCalls;
class ConnectionControls;
class ProjectControls;
class ProjectScope;
class Reporter;

struct ConnectionAreas {
    const ProjectScope& scope;
    ProjectControls& projects;
    ConnectionControls& schemas;
    Reporter& reporter;
    const ClientCalls& calls;
};

}  // namespace tolvan::ui
