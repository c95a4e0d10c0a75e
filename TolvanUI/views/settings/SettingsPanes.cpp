/*
 * Turns a tab id into a newly built pane, handing it the objects it works on. An id whose object
 * or factory is missing falls through the later tests to nullptr, which SettingsWindow answers
 * with a placeholder when this is its factory. The languages and storage tabs still give a widget
 * when no project window is open.
 */
#include "TolvanUI/views/settings/SettingsPanes.h"

#include "TolvanUI/views/languages/LanguageSupportSheet.h"
#include "TolvanUI/views/settings/AgentSettingsPane.h"
#include "TolvanUI/views/settings/AppearanceSettingsPane.h"
#include "TolvanUI/views/settings/EditorSettingsPane.h"
#include "TolvanUI/views/settings/NoWindowView.h"
#include "TolvanUI/views/settings/StorageSettingsPane.h"
#include "TolvanUI/views/settings/UpdateSettingsPane.h"

namespace tolvan::ui {

QWidget* SettingsPanes::make(const QString& tabId) const {
    // prefs is dereferenced and must be set; theme is passed as a pointer and may be null.
    if (tabId == u"appearance" && prefs) return new AppearanceSettingsPane(*prefs, theme);
    if (tabId == u"editor" && prefs) return new EditorSettingsPane(*prefs);
    if (tabId == u"shortcuts" && shortcuts) return shortcuts();
    if (tabId == u"languages") {
        // The pane keeps the window it was built for until the tab is built again.
        if (const auto window = currentWindow ? currentWindow() : std::nullopt)
            return new LanguageSupportSheet(window->languages, true);
        return new NoWindowView(QStringLiteral("Open a project window. The packs are listed through it."));
    }
    // No window is passed on as nullopt, and the pane then shows its own NoWindowView.
    if (tabId == u"storage") return new StorageSettingsPane(currentWindow ? currentWindow() : std::nullopt);
    if (tabId == u"server" && server && prefs && system)
        return new ServerSettingsPane(*server, *prefs, *system, serverActions);
    if (tabId == u"devices" && devices) return devices();
    if (tabId == u"projects" && projects) return projects();
    if (tabId == u"agents" && tool && system) return new AgentSettingsPane(*tool, *system);
    if (tabId == u"updates" && updater) return new UpdateSettingsPane(*updater);
    return nullptr;
}

}  // namespace tolvan::ui
