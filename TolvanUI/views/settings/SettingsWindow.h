#pragma once
// The one Settings window: a bar of tabs across the top and the chosen tab's
// pane below it. The chosen tab is the stored "settings.tab" when a tab has
// that id (other windows write it before opening this one), else Appearance;
// picking a tab stores it. Each pane is built when its tab shows. GUI thread
// only.

#include <functional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/settings/SettingsTabs.h"

class QTabBar;
class QVBoxLayout;

namespace tolvan::ui {

class Prefs;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{720, 600};

    // Builds the pane of a tab id; null for a tab without a pane of its own.
    using PaneFactory = std::function<QWidget*(const QString& tabId)>;

    SettingsWindow(Prefs& prefs, std::vector<SettingsTab> tabs, PaneFactory panes, QWidget* parent = nullptr);

    // Shows the stored tab, then brings the window to the front; a window
    // not yet showing opens centred over `asker`'s window (or its screen).
    void present(const QWidget* asker = nullptr);
    QString currentTab() const { return current_; }
    QTabBar* tabBar() const { return tabBar_; }
    QWidget* pane() const { return pane_; }

private:
    void showStoredTab();
    QWidget* placeholderPane(const QString& title) const;

    Prefs& prefs_;
    const std::vector<SettingsTab> tabs_;
    const PaneFactory panes_;
    QTabBar* tabBar_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> pane_;
    QString current_;
};

}  // namespace tolvan::ui
