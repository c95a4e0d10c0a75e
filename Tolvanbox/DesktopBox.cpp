#include "Tolvanbox/DesktopBox.h"

#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/server/Daemon.h"

namespace tolvan::ui {

DesktopBox::DesktopBox(const std::filesystem::path& dataFolder)
    : services_(std::make_unique<DaemonServices>(dataFolder)) {}

DesktopBox::~DesktopBox() = default;

std::filesystem::path DesktopBox::defaultDataFolder() { return Daemon::defaultDataDirectory(); }

std::shared_ptr<TolvanClient> DesktopBox::newClient() const { return std::make_shared<LocalClient>(*services_); }

}  // namespace tolvan::ui
