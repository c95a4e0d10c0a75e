#pragma once
// The smoke walk's hold on the program's widgets: the settle pass over the
// visible windows, the window list, closing a window, and the app menu's
// Settings item of the walked project window. GUI thread only.

#include <QMainWindow>
#include <QPointer>

#include "TolvanUI/models/smoke/SmokeWalk.h"

class QMainWindow;

namespace tolvan::ui {

class SmokeWindows final : public SmokeHost {
public:
    explicit SmokeWindows(QMainWindow& window) : window_(&window) {}

    void settleWindows() override;
    std::vector<QObject*> visibleWindows() const override;
    bool isVisible(QObject* window) const override;
    void closeWindow(QObject* window) override;
    SettingsItem chooseSettingsItem() override;
    void endProcess(int status) override;

private:
    QPointer<QMainWindow> window_;
};

}  // namespace tolvan::ui
