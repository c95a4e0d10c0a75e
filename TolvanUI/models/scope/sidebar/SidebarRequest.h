#pragma once
// What other parts of a window ask of its sidebar: add something to a tab's
// list, open the export sheet, or pick a connections file to import. At most
// one is pending at a time, in the window's sidebar controls. Plain value; any
// thread.

#include "TolvanUI/models/runtime/SidebarTab.h"

namespace tolvan::ui {

struct SidebarRequest {
    enum class Kind { Add, ExportConnections, ImportConnections };

    Kind kind = Kind::Add;
    SidebarTab tab = SidebarTab::Git;  // only for Add

    static SidebarRequest add(SidebarTab tab) { return {Kind::Add, tab}; }
    static SidebarRequest exportConnections() { return {Kind::ExportConnections, SidebarTab::Git}; }
    static SidebarRequest importConnections() { return {Kind::ImportConnections, SidebarTab::Git}; }

    // The tab counts only for Add.
    bool operator==(const SidebarRequest& other) const {
        return kind == other.kind && (kind != Kind::Add || tab == other.tab);
    }
};

}  // namespace tolvan::ui
