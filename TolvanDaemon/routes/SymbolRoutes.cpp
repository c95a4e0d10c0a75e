#include <charconv>
#include <cstdint>
#include <string>

#include "TolvanCore/client/wire/SymbolsWire.h"
#include "TolvanCore/symbols/SymbolDefinitionsRequest.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"

namespace tolvan {
namespace {

constexpr std::int64_t kDefaultSymbolLimit = 50;

// A missing, empty or non-decimal "limit" asks for the default; the symbol
// side clamps whatever comes to 1...500.
std::int64_t symbolLimit(const RequestContext& context) {
    const auto text = context.query("limit");
    if (!text || text->empty()) return kDefaultSymbolLimit;
    std::string_view digits = *text;
    const bool plus = digits.starts_with('+');
    if (plus) digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        (plus && digits.starts_with('-')))
        return kDefaultSymbolLimit;
    return value;
}

}  // namespace

// What the routes below stand on: the group and what registerSymbolRoutes is given.
struct routes::Symbols {
    RouteGroup& v1;
    std::shared_ptr<SymbolFiles> symbols;
};

void routes::definitions(const Symbols& at, Serves<wire::definitions>) {
    route(at.v1, wire::definitions,
          [symbols = at.symbols](RequestContext& context, const SymbolDefinitionsRequest& request) {
              return symbols->definitions(context.pathParam("root"), request.name, request.context);
          });
}

void routes::symbols(const Symbols& at, Serves<wire::symbols>) {
    route(at.v1, wire::symbols, [symbols = at.symbols](RequestContext& context) {
        return symbols->symbols(context.pathParam("root"), context.query("q").value_or(""), symbolLimit(context));
    });
}

void routes::symbolStatus(const Symbols& at, Serves<wire::symbolStatus>) {
    route(at.v1, wire::symbolStatus,
          [symbols = at.symbols](RequestContext& context) { return symbols->status(context.pathParam("root")); });
}

// Rebuild answers before the new build ends; unload and delete answer 204
// even for an id that names no root.
void routes::rebuildIndex(const Symbols& at, Serves<wire::rebuildIndex>) {
    route(at.v1, wire::rebuildIndex, [symbols = at.symbols](RequestContext& context) {
        symbols->rebuildIndex(context.pathParam("root"));
        return Response{.status = 202};
    });
}

void routes::unloadIndex(const Symbols& at, Serves<wire::unloadIndex>) {
    route(at.v1, wire::unloadIndex,
          [symbols = at.symbols](RequestContext& context) { symbols->unloadIndex(context.pathParam("root")); });
}

void routes::deleteIndex(const Symbols& at, Serves<wire::deleteIndex>) {
    route(at.v1, wire::deleteIndex,
          [symbols = at.symbols](RequestContext& context) { symbols->deleteIndex(context.pathParam("root")); });
}

void registerSymbolRoutes(RouteGroup& v1, std::shared_ptr<SymbolFiles> symbols) {
    if (!symbols) return;
    const routes::Symbols at{v1, symbols};
    routes::definitions(at, {});
    routes::symbols(at, {});
    routes::symbolStatus(at, {});
    routes::rebuildIndex(at, {});
    routes::unloadIndex(at, {});
    routes::deleteIndex(at, {});
}

}  // namespace tolvan
