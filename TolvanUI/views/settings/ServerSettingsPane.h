#pragma once
// The Settings window's Server pane: the local server's switch and status,
// starting it with the program, remote access with the certificate that
// devices pin, pairing and the Devices window, and the recent writes from
// other devices and agent queries. Redraws on every change of the server.
// GUI thread only.

#include <functional>
#include <vector>

#include "TolvanUI/views/settings/SettingsForm.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tolvan::ui {

class ServerControls;
class PartSwitch;
class Prefs;
class SystemActions;
struct ServerPaneRow;

class ServerSettingsPane : public SettingsForm {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> pairDevice;
        std::function<void()> openDevices;
    };

    ServerSettingsPane(ServerControls& server, Prefs& prefs, SystemActions& system, Actions actions,
                       QWidget* parent = nullptr);

private:
    void refresh();
    void fillActivity(QVBoxLayout* list, const std::vector<ServerPaneRow>& rows);

    ServerControls& server_;
    Prefs& prefs_;
    SystemActions& system_;
    PartSwitch* serverSwitch_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* advice_ = nullptr;
    PartSwitch* startOnLaunch_ = nullptr;
    PartSwitch* remoteAccess_ = nullptr;
    QWidget* fingerprintRow_ = nullptr;
    QLabel* fingerprintLabel_ = nullptr;
    QLabel* fingerprintText_ = nullptr;
    QVBoxLayout* writes_ = nullptr;
    QVBoxLayout* queries_ = nullptr;
};

}  // namespace tolvan::ui
