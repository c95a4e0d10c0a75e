#pragma once
// The areas of one client, each held on its own, so that a call reaches only
// the areas it names. The wiring holds the whole TolvanClient and hands its
// areas out through `of`; a test may set only the area its model calls.
// Copyable; copies share the areas. An area not set is null.
//
// The areas are only named here: a source that calls one includes that
// area's header (TolvanCore/client/TolvanShellClient.h, ...), and an edit of
// one area's wire table rebuilds only the sources that include it.

#include <memory>
#include <tuple>

namespace tolvan {
class TolvanClient;
class TolvanComposeClient;
class TolvanDBWriteClient;
class TolvanDatabaseClient;
class TolvanFilesClient;
class TolvanGitActionClient;
class TolvanGitClient;
class TolvanHistoryClient;
class TolvanShellClient;
class TolvanSymbolsClient;
class TolvanWorkspaceClient;
}  // namespace tolvan

namespace tolvan::ui {

class ClientAreas {
public:
    ClientAreas() = default;

    // Every area of `client`, each sharing the client's ownership.
    static ClientAreas of(const std::shared_ptr<TolvanClient>& client);

    template <class Area>
    const std::shared_ptr<Area>& get() const {
        return std::get<std::shared_ptr<Area>>(areas_);
    }
    template <class Area>
    void set(std::shared_ptr<Area> area) {
        std::get<std::shared_ptr<Area>>(areas_) = std::move(area);
    }

private:
    std::tuple<std::shared_ptr<TolvanWorkspaceClient>, std::shared_ptr<TolvanDatabaseClient>,
               std::shared_ptr<TolvanDBWriteClient>, std::shared_ptr<TolvanHistoryClient>,
               std::shared_ptr<TolvanGitClient>, std::shared_ptr<TolvanGitActionClient>,
               std::shared_ptr<TolvanFilesClient>, std::shared_ptr<TolvanSymbolsClient>,
               std::shared_ptr<TolvanShellClient>, std::shared_ptr<TolvanComposeClient>>
        areas_;
};

}  // namespace tolvan::ui
