#pragma once
// One project window's model over the program's box. Built with the window:
// it fills the window with the model's views (whose root view runs the
// first loads when it shows), saves the open workspace before the window
// closes and when the program quits, and lives until that save has ended
// (the window closes only then, and takes the session with it).
// GUI thread only.

#include <memory>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace tolvan {
class TolvanClient;
}

namespace tolvan::ui {

class AppModel;
class ClientExecutor;
class Clock;
class DesktopBox;
class GridCloseGuard;
class Prefs;
class ProjectWindow;
class QuitController;
class RootView;
class SystemActions;
struct WindowActions;

class WindowSession : public QObject {
    Q_OBJECT
public:
    // `projectId`: the project the window opens on; none for the one the
    // box's project list and this computer's memory choose.
    WindowSession(ProjectWindow& window, const DesktopBox& box, std::shared_ptr<ClientExecutor> executor, Clock& clock,
                  Prefs& prefs, QuitController& quit, SystemActions& system, GridCloseGuard& grids,
                  const WindowActions& actions, std::optional<std::string> projectId = std::nullopt);
    ~WindowSession() override;

    AppModel& model() const { return *model_; }
    // The first loads have ended (whatever they found).
    bool isLoaded() const { return loaded_; }

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<bool> saveBeforeClosing();
    static QCoro::Task<bool> closeAfterSave(QPointer<WindowSession> session);
    static QCoro::Task<bool> saveOf(QPointer<WindowSession> session);

    const DesktopBox* box_ = nullptr;
    std::shared_ptr<TolvanClient> client_;
    AppModel* model_ = nullptr;  // child
    QPointer<RootView> root_;
    bool loaded_ = false;
};

}  // namespace tolvan::ui
