#include "TolvanUI/views/settings/SettingsPanes.h"

#include "TolvanUI/views/settings/AgentSettingsPane.h"
#include "TolvanUI/views/settings/UpdateSettingsPane.h"

namespace tolvan::ui {

QWidget* SettingsPanes::make(const QString& tabId) const {
    if (tabId == u"server" && server && prefs && system)
        return new ServerSettingsPane(*server, *prefs, *system, serverActions);
    if (tabId == u"devices" && devices) return devices();
    if (tabId == u"projects" && projects) return projects();
    if (tabId == u"agents" && tool && system) return new AgentSettingsPane(*tool, *system);
    if (tabId == u"updates" && updater) return new UpdateSettingsPane(*updater);
    return nullptr;
}

}  // namespace tolvan::ui
