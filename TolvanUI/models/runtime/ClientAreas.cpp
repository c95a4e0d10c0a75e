#include "TolvanUI/models/runtime/ClientAreas.h"

#include "TolvanCore/client/TolvanClient.h"

namespace tolvan::ui {

namespace {

// An area of the client that shares the client's ownership: the area lives
// as long as any holder of it.
template <class Area>
std::shared_ptr<Area> areaOf(const std::shared_ptr<TolvanClient>& client) {
    return std::shared_ptr<Area>(client, client.get());
}

}  // namespace

ClientAreas ClientAreas::of(const std::shared_ptr<TolvanClient>& client) {
    ClientAreas areas;
    if (!client) return areas;
    areas.set(areaOf<TolvanWorkspaceClient>(client));
    areas.set(areaOf<TolvanDatabaseClient>(client));
    areas.set(areaOf<TolvanDBWriteClient>(client));
    areas.set(areaOf<TolvanHistoryClient>(client));
    areas.set(areaOf<TolvanGitClient>(client));
    areas.set(areaOf<TolvanGitActionClient>(client));
    areas.set(areaOf<TolvanFilesClient>(client));
    areas.set(areaOf<TolvanSymbolsClient>(client));
    areas.set(areaOf<TolvanShellClient>(client));
    areas.set(areaOf<TolvanComposeClient>(client));
    return areas;
}

}  // namespace tolvan::ui
