#pragma once
// The window's own settings kept through Prefs: the cards list hidden, the
// sidebar's tab, and whether the shortcut sheet is open (not kept). Every
// set of a kept setting writes; a change notifies. The views that show and
// change them see them as WindowChoices. GUI thread only.

#include <QObject>

#include "TolvanUI/models/scope/WindowChoices.h"

namespace tolvan::ui {

class Prefs;

class WindowPreferences final : public WindowChoices {
    Q_OBJECT
public:
    explicit WindowPreferences(Prefs& prefs, QObject* parent = nullptr);

    bool railHidden() const override { return railHidden_; }
    void setRailHidden(bool hidden) override;
    SidebarTab sidebarTab() const override { return sidebarTab_; }
    void setSidebarTab(SidebarTab tab) override;
    bool shortcutsOpen() const override { return shortcutsOpen_; }
    void setShortcutsOpen(bool open) override;

private:
    Prefs& prefs_;
    bool railHidden_ = false;
    bool shortcutsOpen_ = false;
    SidebarTab sidebarTab_ = SidebarTab::Git;
};

}  // namespace tolvan::ui
