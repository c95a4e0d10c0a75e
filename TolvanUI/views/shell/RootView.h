#pragma once
// The content of one project window: the sidebar and the workspace side by
// side in the split, the conflict bar above the workspace, the status line
// under both, the floating panels over everything and the banners over
// those. Attached to its ProjectWindow it also fills the window's strip
// (left group first, right group before the accessory) and lays its
// overlays over the whole window. When it first comes on screen it starts
// the window's first loads; they stop when the view goes. The sidebar and
// workspace views are seams their owners fill. GUI thread only.

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/WindowActions.h"
#include "TolvanUI/views/window/AddCardMenu.h"

namespace tolvan::ui {

class AddFolderQuestionAlert;
class AppModel;
class BannerColumn;
class Clock;
class FloatingPanelLayer;
class InfoBannerTimer;
class Prefs;
class ProjectWindow;
class SidebarSplit;
class StatusBar;
class StripFront;
class SystemActions;
class WindowButtons;
class WindowPanels;

class RootView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Prefs& prefs;
        Clock& clock;
        SystemActions& system;
        ClientCalls calls;
        // Other windows and Settings, as the project picker asks for them.
        WindowActions actions = {};
    };

    RootView(AppModel& model, WindowPanels& panels, Services services, QWidget* parent = nullptr);
    ~RootView() override;

    // Fills the window's strip and moves the overlays over the whole window.
    void attach(ProjectWindow& window);
    void setSidebarView(QWidget* sidebar);
    void setWorkspaceView(QWidget* workspace);
    void setAddCardHandler(AddCardMenu::Handler handler) { addCard_ = std::move(handler); }
    // Starts the first loads now unless they ran (showing the view does this).
    void startFirstLoads();
    bool firstLoadsStarted() const { return firstLoads_.isValid(); }
    const TaskHandle<>& firstLoads() const { return firstLoads_; }
    // The window is closing: the first loads start nothing more.
    void cancelFirstLoads();

    SidebarSplit* split() const { return split_; }
    StatusBar* statusBar() const { return status_; }
    BannerColumn* banners() const { return banners_; }
    FloatingPanelLayer* panelLayer() const { return panelLayer_; }
    StripFront* stripFront() const { return front_; }
    WindowButtons* windowButtons() const { return buttons_; }
    QWidget* workspaceColumn() const { return workspaceColumn_; }
    // The window's add-folder question; none until attached to a window.
    AddFolderQuestionAlert* addFolderAlert() const { return addFolderAlert_; }

Q_SIGNALS:
    // The first loads ran to their end (not cancelled).
    void firstLoadsEnded();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBanners();
    static QCoro::Task<> runFirstLoads(QPointer<RootView> view, QPointer<AppModel> model, ClientCalls calls,
                                       CancelToken token);
    std::optional<QString> currentConnectionName() const;

    QPointer<AppModel> model_;
    QPointer<WindowPanels> panels_;
    Services services_;
    AddCardMenu::Handler addCard_;
    SidebarSplit* split_ = nullptr;
    QWidget* workspaceColumn_ = nullptr;
    QWidget* workspaceView_ = nullptr;
    StatusBar* status_ = nullptr;
    QWidget* overlayHost_ = nullptr;
    QPointer<QWidget> window_;
    BannerColumn* banners_ = nullptr;
    // The error banner on screen and where its top was placed, in a host of
    // that height: it keeps that place while banners below it go.
    QPointer<QWidget> placedError_;
    int placedErrorTop_ = 0;
    int placedHostHeight_ = 0;
    FloatingPanelLayer* panelLayer_ = nullptr;
    StripFront* front_ = nullptr;
    WindowButtons* buttons_ = nullptr;
    InfoBannerTimer* bannerTimer_ = nullptr;
    AddFolderQuestionAlert* addFolderAlert_ = nullptr;
    TaskHandle<> firstLoads_;
};

}  // namespace tolvan::ui
