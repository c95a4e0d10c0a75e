#pragma once
// The window's own choices as the views that show and change them see them:
// the cards list hidden, the sidebar's tab, and whether the shortcut sheet
// is open. A change notifies. Implemented by the window's
// WindowPreferences; a QObject so that a holder can tell when it is gone.
// GUI thread only.

#include <QObject>

#include "TolvanUI/models/runtime/SidebarTab.h"

namespace tolvan::ui {

class WindowChoices : public QObject {
    Q_OBJECT
public:
    explicit WindowChoices(QObject* parent = nullptr) : QObject(parent) {}

    virtual bool railHidden() const = 0;
    virtual void setRailHidden(bool hidden) = 0;
    virtual SidebarTab sidebarTab() const = 0;
    virtual void setSidebarTab(SidebarTab tab) = 0;
    virtual bool shortcutsOpen() const = 0;
    virtual void setShortcutsOpen(bool open) = 0;

Q_SIGNALS:
    void railHiddenChanged();
    void sidebarTabChanged();
    void shortcutsOpenChanged();
};

}  // namespace tolvan::ui
