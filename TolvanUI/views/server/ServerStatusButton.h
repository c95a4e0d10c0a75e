#pragma once
// The server's state at a glance in every project window's strip: a symbol
// in the state's colour, the state in words as its tool tip, and a click
// that opens the Settings window on its server tab. Draws what the local
// server model says; decides nothing.

#include <functional>

#include <QToolButton>

namespace tolvan::ui {

class LocalServer;
class Prefs;

class ServerStatusButton : public QToolButton {
    Q_OBJECT
public:
    ServerStatusButton(LocalServer& server, Prefs& prefs, std::function<void()> openSettings,
                       QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void openServerSettings();

    LocalServer& server_;
    Prefs& prefs_;
    const std::function<void()> openSettings_;
};

}  // namespace tolvan::ui
