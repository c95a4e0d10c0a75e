#include "Tolvanbox/DesktopBox.h"

#include <mutex>
#include <stop_token>

#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/server/Daemon.h"

namespace tolvan::ui {

struct DesktopBox::Waits {
    std::mutex mutex;
    std::stop_source source;

    std::stop_token token() {
        std::scoped_lock lock(mutex);
        return source.get_token();
    }
};

DesktopBox::DesktopBox(const std::filesystem::path& dataFolder)
    : services_(std::make_unique<DaemonServices>(dataFolder)), waits_(std::make_shared<Waits>()) {}

DesktopBox::~DesktopBox() {
    // The feeding calls still running stop waiting before the services go.
    endWaits();
}

void DesktopBox::endWaits() {
    std::stop_source ending;
    {
        std::scoped_lock lock(waits_->mutex);
        std::swap(ending, waits_->source);
    }
    ending.request_stop();
}

std::filesystem::path DesktopBox::defaultDataFolder() { return Daemon::defaultDataDirectory(); }

std::shared_ptr<TolvanClient> DesktopBox::newClient() const {
    return std::make_shared<LocalClient>(*services_, [waits = waits_] { return waits->token(); });
}

}  // namespace tolvan::ui
