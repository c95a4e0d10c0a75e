#pragma once
// The window's own settings kept through Prefs: the cards list hidden, the
// sidebar's tab, and whether the shortcut sheet is open (not kept). Every
// set of a kept setting writes; a change notifies. GUI thread only.

#include <QObject>

#include "TolvanUI/models/runtime/SidebarTab.h"

namespace tolvan::ui {

class Prefs;

class WindowPreferences : public QObject {
    Q_OBJECT
public:
    explicit WindowPreferences(Prefs& prefs, QObject* parent = nullptr);

    bool railHidden() const { return railHidden_; }
    void setRailHidden(bool hidden);
    SidebarTab sidebarTab() const { return sidebarTab_; }
    void setSidebarTab(SidebarTab tab);
    bool shortcutsOpen() const { return shortcutsOpen_; }
    void setShortcutsOpen(bool open);

Q_SIGNALS:
    void railHiddenChanged();
    void sidebarTabChanged();
    void shortcutsOpenChanged();

private:
    Prefs& prefs_;
    bool railHidden_ = false;
    bool shortcutsOpen_ = false;
    SidebarTab sidebarTab_ = SidebarTab::Git;
};

}  // namespace tolvan::ui
