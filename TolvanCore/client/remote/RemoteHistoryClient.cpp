#include "TolvanCore/client/remote/RemoteHistoryClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/db/HistoryEntry.h"
#include "TolvanCore/db/RenderSnippetRequest.h"
#include "TolvanCore/db/RenderedSQL.h"
#include "TolvanCore/db/Snippet.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan {

TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_REMOTE, RemoteHistoryClient)

Snippet RemoteHistoryClient::saveSnippet(const Snippet& snippet) {
    return box_.call(wire::saveSnippet, snippet.id, snippet);
}

}  // namespace tolvan
