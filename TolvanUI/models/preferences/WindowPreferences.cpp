/*
 * Loads the kept settings once at construction, then serves them from the fields. The setters of
 * kept settings write to Prefs before they update the field and notify; the shortcut sheet's
 * setter skips the write.
 */
#include "TolvanUI/models/preferences/WindowPreferences.h"

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

WindowPreferences::WindowPreferences(Prefs& prefs, QObject* parent) : WindowChoices(parent), prefs_(prefs) {
    railHidden_ = prefs_.boolValue(QStringLiteral("rail.hidden"), false);
    const QString tab = prefs_.stringValue(QStringLiteral("sidebar.tab"), QString());
    // "git", a missing value or an unknown word matches no branch and leaves the field's default,
    // Git.
    if (tab == QLatin1String("files")) sidebarTab_ = SidebarTab::Files;
    else if (tab == QLatin1String("db")) sidebarTab_ = SidebarTab::Db;
    else if (tab == QLatin1String("stack")) sidebarTab_ = SidebarTab::Stack;
}

void WindowPreferences::setRailHidden(bool hidden) {
    prefs_.setBool(QStringLiteral("rail.hidden"), hidden);
    setIfChanged<WindowChoices>(this, railHidden_, hidden, &WindowChoices::railHiddenChanged);
}

void WindowPreferences::setSidebarTab(SidebarTab tab) {
    // Indexed by the enum's value, so the order must follow SidebarTab and the words must match
    // those the constructor tests.
    static const char* const kNames[] = {"git", "files", "db", "stack"};
    prefs_.setString(QStringLiteral("sidebar.tab"), QString::fromLatin1(kNames[static_cast<int>(tab)]));
    setIfChanged<WindowChoices>(this, sidebarTab_, tab, &WindowChoices::sidebarTabChanged);
}

void WindowPreferences::setShortcutsOpen(bool open) {
    setIfChanged<WindowChoices>(this, shortcutsOpen_, open, &WindowChoices::shortcutsOpenChanged);
}

}  // namespace tolvan::ui
