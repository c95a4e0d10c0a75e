#include "Tolvanbox/DesktopBox.h"

#include <mutex>
#include <stop_token>
#include <utility>
#include <vector>

#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/server/Daemon.h"
#include "TolvanDaemon/shell/ShellService.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"

namespace tolvan::ui {

// The waits of one client: a call takes the current token; ending swaps in
// a new source, so only the calls running then stop waiting.
struct DesktopBox::ClientWaits {
    std::mutex mutex;
    std::stop_source source;

    std::stop_token token() {
        std::scoped_lock lock(mutex);
        return source.get_token();
    }
    void end() {
        std::stop_source ending;
        {
            std::scoped_lock lock(mutex);
            std::swap(ending, source);
        }
        ending.request_stop();
    }
};

struct DesktopBox::Waits {
    std::mutex mutex;
    std::vector<std::pair<const TolvanClient*, std::weak_ptr<ClientWaits>>> clients;

    std::vector<std::shared_ptr<ClientWaits>> live(const TolvanClient* only) {
        std::scoped_lock lock(mutex);
        std::erase_if(clients, [](const auto& entry) { return entry.second.expired(); });
        std::vector<std::shared_ptr<ClientWaits>> out;
        for (const auto& [client, waits] : clients)
            if (!only || client == only)
                if (auto kept = waits.lock()) out.push_back(std::move(kept));
        return out;
    }
};

DesktopBox::DesktopBox(const std::filesystem::path& dataFolder)
    : services_(std::make_unique<DaemonServices>(dataFolder, nullptr, std::nullopt, "tolvanbox")),
      waits_(std::make_shared<Waits>()) {}

DesktopBox::~DesktopBox() {
    // The feeding calls still running stop waiting before the services go.
    endWaits();
    // A task the quit left suspended keeps its window's client, and with it
    // the services, past this point, so their destructors may never run:
    // the commands the shell cards started end here, not after the program.
    services_->shell->endRuns();
    // For the same reason the symbol index ends here: the builds running
    // finish and the files that wait out their delay are written now (the
    // next start reads them instead of walking the roots), and nothing is
    // written into the data folder after the box is gone.
    services_->symbols->index().close();
}

void DesktopBox::endWaits() {
    for (const auto& waits : waits_->live(nullptr)) waits->end();
}

void DesktopBox::endWaits(const TolvanClient& client) const {
    for (const auto& waits : waits_->live(&client)) waits->end();
}

std::filesystem::path DesktopBox::defaultDataFolder() { return Daemon::defaultDataDirectory(); }

std::shared_ptr<TolvanClient> DesktopBox::newClient() const {
    auto own = std::make_shared<ClientWaits>();
    auto client = std::make_shared<LocalClient>(*services_, [own] { return own->token(); });
    std::scoped_lock lock(waits_->mutex);
    waits_->clients.emplace_back(client.get(), own);
    return client;
}

}  // namespace tolvan::ui
