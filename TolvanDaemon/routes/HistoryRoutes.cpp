#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "TolvanCore/client/wire/HistoryWire.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/HistoryStore.h"
#include "TolvanDaemon/database/SnippetStore.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/RouteParameters.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"

namespace tolvan {
namespace {

constexpr std::int64_t kDefaultHistoryLimit = 200;
constexpr std::int64_t kMaxHistoryLimit = 5000;

// An empty value filters nothing, like an absent one.
std::optional<std::string> connectionQuery(const RequestContext& context) {
    auto connection = context.query("connection");
    if (connection && connection->empty()) return std::nullopt;
    return connection;
}

// A list is never longer than the cap, whatever was asked.
std::int64_t historyLimit(const RequestContext& context) {
    const auto text = context.query("limit");
    if (!text) return kDefaultHistoryLimit;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc{} || stop != end) return kDefaultHistoryLimit;
    return std::clamp<std::int64_t>(value, 1, kMaxHistoryLimit);
}

}  // namespace

// What the routes below stand on: the group and what registerHistoryRoutes is given.
struct routes::History {
    RouteGroup& v1;
    std::shared_ptr<HistoryStore> history;
    HistoryVisibility visibility;
};

void routes::history(const History& at, Serves<wire::history>) {
    route(at.v1, wire::history, [history = at.history, visibility = at.visibility](RequestContext& context) {
        HistoryStore::ConnectionFilter visible;
        if (visibility) visible = visibility(context);
        return history->list(connectionQuery(context), context.query("q"), historyLimit(context), visible);
    });
}

void routes::deleteHistoryEntry(const History& at, Serves<wire::deleteHistoryEntry>) {
    route(at.v1, wire::deleteHistoryEntry,
          [history = at.history](RequestContext& context) { history->deleteEntry(uuidParameter(context, "id")); });
}

void routes::clearHistory(const History& at, Serves<wire::clearHistory>) {
    route(at.v1, wire::clearHistory,
          [history = at.history](RequestContext& context) { history->clear(connectionQuery(context)); });
}

void registerHistoryRoutes(RouteGroup& v1, std::shared_ptr<HistoryStore> history, HistoryVisibility visibility) {
    const routes::History at{v1, history, visibility};
    routes::history(at, {});
    routes::deleteHistoryEntry(at, {});
    routes::clearHistory(at, {});
}

void registerHistoryRoutes(RouteGroup& v1, std::shared_ptr<DatabaseService> database) {
    // The store lives as long as the service that owns it.
    std::shared_ptr<HistoryStore> history(database, &database->history());
    registerHistoryRoutes(v1, history, [database](const RequestContext& context) {
        const bool agent = context.principal() && context.principal()->kind == Principal::Kind::Agent;
        return agent ? database->agentVisible() : HistoryStore::ConnectionFilter{};
    });
}

// What the routes below stand on: the group and what registerSnippetRoutes is given.
struct routes::Snippets {
    RouteGroup& v1;
    std::shared_ptr<SnippetStore> snippets;
};

void routes::snippets(const Snippets& at, Serves<wire::snippets>) {
    route(at.v1, wire::snippets, [snippets = at.snippets](RequestContext&) { return snippets->list(); });
}

void routes::saveSnippet(const Snippets& at, Serves<wire::saveSnippet>) {
    route(at.v1, wire::saveSnippet, [snippets = at.snippets](RequestContext& context, const Snippet& sent) {
        if (sent.id != context.pathParam("id")) throw DaemonError::invalid("id in body does not match the path");
        return snippets->save(sent);
    });
}

void routes::deleteSnippet(const Snippets& at, Serves<wire::deleteSnippet>) {
    route(at.v1, wire::deleteSnippet,
          [snippets = at.snippets](RequestContext& context) { snippets->deleteSnippet(context.pathParam("id")); });
}

// Stores nothing, so it needs no store.
void routes::renderSnippet(const Snippets& at, Serves<wire::renderSnippet>) {
    route(at.v1, wire::renderSnippet,
          [](RequestContext&, const RenderSnippetRequest& request) { return renderSnippetRequest(request); });
}

void registerSnippetRoutes(RouteGroup& v1, std::shared_ptr<SnippetStore> snippets) {
    const routes::Snippets at{v1, snippets};
    routes::snippets(at, {});

    v1.get("/snippets/:id",
           [snippets](RequestContext& context) { return jsonResponse(snippets->snippet(context.pathParam("id"))); });
    routes::saveSnippet(at, {});
    routes::deleteSnippet(at, {});
    routes::renderSnippet(at, {});
}

RenderedSQL renderSnippetRequest(const RenderSnippetRequest& request) {
    // An absent or unknown kind is Postgres (DBKind keeps an unknown one's
    // text but works as Postgres).
    const SQLDialect dialect{request.kind ? request.kind->dialect() : SQLDialect::Family::Postgres};
    return SnippetStore::render(request.sql, request.values, dialect);
}

}  // namespace tolvan
