/*
 * Carries query history and snippet calls to the box, with only the snippet save written out by
 * hand.
 */
#include "TolvanCore/client/remote/RemoteHistoryClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan {

TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_REMOTE, RemoteHistoryClient)

Snippet RemoteHistoryClient::saveSnippet(const Snippet& snippet) {
    // The id is taken from the snippet itself, so it matches the body.
    return box_.call(wire::saveSnippet, snippet.id, snippet);
}

}  // namespace tolvan
