#pragma once
// The frame of one project window: its own menu bar built from the shared
// menu data, the strip across the top of the content (where the server
// status item and the window's controls sit), and the body that the window
// model's views fill. A command chosen in the menu bar acts on this window
// and on the card that was active when the menu opened. Closing runs the
// window's close guard first; the window closes only once the guard agrees.
// GUI thread only.

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QMainWindow>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tolvan::ui {

class Prefs;

class ProjectWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{1000, 600};
    static constexpr QSize kDefaultSize{1440, 900};
    static constexpr int kStripHeight = 32;

    // The size a window opens at on a screen whose free area is
    // `available`: the default where that fits, else the most of the area
    // that leaves room for a window manager's frame and shows the whole
    // window. The minimum size is never more than that.
    static QSize openingSize(const QRect& available);

    // Answers true when the window may close (its changes are saved or given up).
    using CloseGuard = std::function<QCoro::Task<bool>()>;

    // The menu bar's data, read each time a menu opens, and its commands; both
    // are told whose menu bar it is.
    using MenuSource = std::function<std::vector<MenuData>(ProjectWindow& window)>;
    using Dispatch = std::function<void(ProjectWindow& window, const QString& commandId)>;

    ProjectWindow(MenuSource menus, Dispatch dispatch, QWidget* parent = nullptr);

    // The strip's layout: items are added from the left; a stretch keeps the
    // trailing ones at the right.
    QHBoxLayout* stripLayout() const { return stripLayout_; }
    QWidget* strip() const { return strip_; }
    // Replaces the body; the window owns it.
    void setBody(QWidget* body);
    QWidget* body() const { return body_; }

    // The key under which the last closed project window leaves its place,
    // size and maximized or full-screen state for the next one.
    static constexpr const char* kGeometryKey = "window.geometry";
    // With `restore`, takes the place the last project window left in
    // `prefs` (before the window is first shown); leaves its own there when
    // it closes, so a restart opens the window as it was.
    void keepGeometryIn(Prefs& prefs, bool restore);

    void setCloseGuard(CloseGuard guard) { closeGuard_ = std::move(guard); }
    // Closes without asking the guard, once a quit has dealt with the window.
    void closeWithoutGuard();
    bool isClosingGuarded() const { return guardRunning_; }

Q_SIGNALS:
    // Emitted once the window has agreed to close, before it is hidden.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<> runCloseGuard();
    // The card active when a menu opened, made active again before its
    // command runs if anything moved it meanwhile.
    void noteMenuCard();
    void restoreMenuCard();

    QWidget* strip_ = nullptr;
    QHBoxLayout* stripLayout_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* body_ = nullptr;
    CloseGuard closeGuard_;
    bool guardRunning_ = false;
    bool closeApproved_ = false;
    std::optional<Uuid> menuCard_;
};

}  // namespace tolvan::ui
