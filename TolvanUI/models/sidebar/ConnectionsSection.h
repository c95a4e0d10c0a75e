#pragma once
// The decisions of the sidebar's connections list: its rows from the
// window's connections, schemas, loads, failures, selection and
// folds; what a click on each kind of row does and which schema loads it
// starts; the connection menu and its commands. An open connection's schema
// is asked for (unforced) when its row appears open or opens. The folded
// schema groups live here, for as long as the sidebar. Edits and removals
// go to the frame through the signals. GUI thread only.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/sidebar/SidebarRow.h"

namespace tolvan::ui {

class CardLookup;
class ConnectionControls;
class ProjectControls;
class SidebarControls;

class ConnectionsSection : public QObject {
    Q_OBJECT
public:
    // The window's areas the section reads and acts through.
    struct Areas {
        ConnectionControls& schemas;
        ProjectControls& projects;
        SidebarControls& sidebar;
        CardLookup& cards;
    };

    explicit ConnectionsSection(Areas areas, QObject* parent = nullptr);

    // No connections: the list shows its empty notice instead of rows.
    bool isEmpty() const;
    const std::vector<SidebarRow>& rows() const { return rows_; }
    const std::set<QString>& collapsedSchemas() const { return collapsed_; }

    // Builds the rows now (changes are otherwise gathered into one queued
    // rebuild) and asks for the schemas of rows that appeared open or opened.
    void refresh();

    // A single click on the row at `index`.
    void activate(int index);
    // "Try Again" and a click on a failure row: a forced load.
    void retry(const std::string& connectionId);
    void selectConnection(const std::string& connectionId, bool wasOpen);
    void toggleSchema(const QString& key);
    void openTable(const std::string& connectionId, const std::string& schema, const std::string& table);

    // The context menu of the row at `index`; only connections have one.
    std::vector<MenuItemData> menu(int index) const;
    void choose(const QString& commandId, const std::string& connectionId);

Q_SIGNALS:
    void rowsChanged();
    void editWanted(const QString& connectionId);
    void removalWanted(const QString& connectionId);

private:
    void scheduleRefresh();
    void loadSchema(const std::string& connectionId, bool force);

    Areas areas_;
    QPointer<ConnectionControls> live_;  // gone with the window
    std::vector<SidebarRow> rows_;
    std::set<QString> collapsed_;
    std::map<std::string, bool> shownOpen_;  // connection id -> open state its row last had
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
};

}  // namespace tolvan::ui
