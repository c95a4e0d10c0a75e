#pragma once
// The query history and the SQL snippets on the wire (see WireOp.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

struct Uuid;
struct HistoryEntry;
struct Snippet;
struct RenderSnippetRequest;
struct RenderedSQL;

// clang-format off
#define TOLVAN_HISTORY_WIRE(OP, C)                                                                                   \
    OP(C, plain, std::vector<HistoryEntry>, history, void, "GET", "/history", ("connection", "q", "limit"),           \
       (const std::optional<std::string>& connectionId, const std::optional<std::string>& search, std::int64_t limit), \
       (connectionId, search, limit))                                                                                 \
    OP(C, plain, void, deleteHistoryEntry, void, "DELETE", "/history/:id", (), (const Uuid& entryId), (entryId))      \
    /* No connection clears the whole history (the query is then "?" alone). */                                       \
    OP(C, plain, void, clearHistory, void, "DELETE", "/history", ("connection"),                                     \
       (const std::optional<std::string>& connectionId), (connectionId))                                             \
    OP(C, plain, std::vector<Snippet>, snippets, void, "GET", "/snippets", (), (), ())                              \
    /* Sent to the path of the snippet's own id. */                                                                   \
    OP(C, own, Snippet, saveSnippet, Snippet, "PUT", "/snippets/:id", (), (const Snippet& snippet), (snippet))      \
    OP(C, plain, void, deleteSnippet, void, "DELETE", "/snippets/:id", (), (const std::string& snippetId),           \
       (snippetId))                                                                                                   \
    OP(C, plain, RenderedSQL, renderSnippet, RenderSnippetRequest, "POST", "/snippets/render", (),                   \
       (const RenderSnippetRequest& request), (request))
// clang-format on

namespace wire {
TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/HistoryRoutes.cpp (see Serves).
namespace routes {
struct History;
struct Snippets;
void history(const History&, Serves<wire::history>);
void deleteHistoryEntry(const History&, Serves<wire::deleteHistoryEntry>);
void clearHistory(const History&, Serves<wire::clearHistory>);
void snippets(const Snippets&, Serves<wire::snippets>);
void saveSnippet(const Snippets&, Serves<wire::saveSnippet>);
void deleteSnippet(const Snippets&, Serves<wire::deleteSnippet>);
void renderSnippet(const Snippets&, Serves<wire::renderSnippet>);
}  // namespace routes
TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
