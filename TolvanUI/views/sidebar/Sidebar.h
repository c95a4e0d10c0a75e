#pragma once
// The left column of a project window: from top to bottom the saved
// workspaces, the tab bar and the section of the tab shown (with `only`,
// that tab's section alone). Its SidebarFrame carries out the requests
// posted to the sidebar; this widget places the sections, asks the removal
// question, and runs the sidebar's background polling for as long as it
// lives. The window's own sheets (new connection, edit, export, import)
// open from the window model's state. GUI thread only.

#include <map>
#include <optional>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/runtime/SidebarTab.h"
#include "TolvanUI/models/scope/SidebarAreas.h"
#include "TolvanUI/views/sidebar/SidebarSections.h"

class QMessageBox;
class QScrollArea;
class QStackedWidget;

namespace tolvan::ui {

class Clock;
class ConnectionFiles;
class ConnectionsSectionView;
class FilesSectionView;
class SidebarFrame;
class SidebarPolling;
class SidebarTabBar;
class SystemActions;

class Sidebar : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        ConnectionFiles* files = nullptr;  // export and import; none: those requests do nothing
        std::optional<SidebarTab> only;
        SidebarSections sections;
        Clock* clock = nullptr;  // the polling's; none: no polling
    };

    Sidebar(const SidebarAreas& areas, SystemActions& system, Setup setup, QWidget* parent = nullptr);
    // The section of `only` alone, without polling.
    Sidebar(const SidebarAreas& areas, SystemActions& system, ConnectionFiles* files, std::optional<SidebarTab> only,
            QWidget* parent = nullptr);

    SidebarFrame& frame() const { return *frame_; }
    ConnectionsSectionView* connectionsView() const { return connections_; }
    FilesSectionView* filesView() const { return files_; }
    QMessageBox* removalAlert() const { return alert_; }
    SidebarTabBar* tabBar() const { return tabBar_; }
    QWidget* workspacesSection() const { return workspaces_; }
    // The one scroll view around the saved workspaces, the tab bar and the section.
    QScrollArea* scrollArea() const { return scroll_; }
    // The widget in a tab's place: its section, or an empty one when none was made.
    QWidget* section(SidebarTab tab) const;
    // The section on screen now.
    QWidget* shownSection() const;
    SidebarPolling* polling() const { return polling_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSection();
    void presentRemoval();

    SidebarFrame* frame_ = nullptr;      // child
    SidebarPolling* polling_ = nullptr;  // child
    ConnectionsSectionView* connections_ = nullptr;
    FilesSectionView* files_ = nullptr;
    SidebarTabBar* tabBar_ = nullptr;
    QWidget* workspaces_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::map<SidebarTab, QWidget*> sections_;
    QPointer<QMessageBox> alert_;
};

}  // namespace tolvan::ui
