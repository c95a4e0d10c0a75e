/*
 * Lets the smoke walk act on the running widgets through Qt's own list of top-level widgets,
 * passing windows around as plain QObject pointers. The project window is held weakly, so the
 * settings step can still be asked for after that window is gone.
 */
#include "TolvanUI/views/smoke/SmokeWindows.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {

void SmokeWindows::settleWindows() {
    // Layout first (Qt posts it), then a paint of each visible window now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Activating the layout first means the paint sees final sizes. repaint() draws before it
    // returns, where update() would only post a request.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (QLayout* layout = window->layout()) layout->activate();
        window->repaint();
    }
}

std::vector<QObject*> SmokeWindows::visibleWindows() const {
    std::vector<QObject*> out;
    // An open menu is a top-level widget too, and is left out so that it does not count as a
    // window.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isWindow() && !qobject_cast<QMenu*>(window)) out.push_back(window);
    return out;
}

bool SmokeWindows::isVisible(QObject* window) const {
    // A null pointer or an object that is no widget gives false.
    const auto* widget = qobject_cast<QWidget*>(window);
    return widget && widget->isVisible();
}

void SmokeWindows::closeWindow(QObject* window) {
    // close() lets the window refuse, and the answer is not passed on.
    if (auto* widget = qobject_cast<QWidget*>(window)) widget->close();
}

SmokeHost::SettingsItem SmokeWindows::chooseSettingsItem() {
    if (!window_) return SettingsItem::NoAppMenu;
    const QList<QAction*> menus = window_->menuBar()->actions();
    if (menus.isEmpty() || !menus.front()->menu()) return SettingsItem::NoAppMenu;
    QMenu* app = menus.front()->menu();
    // A menu's entries are filled as it opens; the walk opens none.
    Q_EMIT app->aboutToShow();
    // The item is known by its key (Ctrl+, and nothing more), not its title.
    const QString settingsKey = KeyText::chord(KeyChord(",", {KeyModifier::Command}));
    for (QAction* item : app->actions()) {
        // The key may be written in the title after a tab or set as a real shortcut; either one is
        // enough. Without a tab the index is -1 and only the shortcut counts.
        const qsizetype tab = item->text().indexOf(u'\t');
        const bool byText = tab >= 0 && item->text().mid(tab + 1) == settingsKey;
        const bool byShortcut = item->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Comma);
        if (!byText && !byShortcut) continue;
        item->trigger();
        return SettingsItem::Chosen;
    }
    return SettingsItem::NoItem;
}

// exit() only tells the event loop to return with this status, so control comes back to the caller
// first.
void SmokeWindows::endProcess(int status) { QCoreApplication::exit(status); }

}  // namespace tolvan::ui
