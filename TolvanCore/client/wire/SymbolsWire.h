#pragma once
// Symbols of a file root, its index, and the language packs that read them,
// on the wire (see WireOp.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

struct SymbolContext;
struct SymbolDefinitionsRequest;
struct SymbolHit;
struct SymbolStatus;
struct LanguagePackInfo;
struct InstallPacksRequest;

// clang-format off
#define TOLVAN_SYMBOLS_WIRE(OP, C)                                                                                   \
    /* The name and its context go as one body. */                                                                    \
    OP(C, own, std::vector<SymbolHit>, definitions, SymbolDefinitionsRequest, "POST", "/files/:root/definitions", (), \
       (const std::string& rootId, const std::string& name, const SymbolContext& context), (rootId, name, context))   \
    OP(C, plain, std::vector<SymbolHit>, symbols, void, "GET", "/files/:root/symbols", ("q", "limit"),               \
       (const std::string& rootId, const std::optional<std::string>& query, std::int64_t limit),                      \
       (rootId, query, limit))                                                                                        \
    OP(C, plain, SymbolStatus, symbolStatus, void, "GET", "/files/:root/symbols/status", (),                         \
       (const std::string& rootId), (rootId))                                                                         \
    OP(C, plain, void, rebuildIndex, void, "POST", "/files/:root/index/rebuild", (), (const std::string& rootId),    \
       (rootId))                                                                                                      \
    OP(C, plain, void, unloadIndex, void, "POST", "/files/:root/index/unload", (), (const std::string& rootId),      \
       (rootId))                                                                                                      \
    OP(C, plain, void, deleteIndex, void, "DELETE", "/files/:root/index", (), (const std::string& rootId), (rootId)) \
    OP(C, plain, std::vector<LanguagePackInfo>, languagePacks, void, "GET", "/packs", (), (), ())                    \
    OP(C, plain, void, installPack, InstallPacksRequest, "POST", "/packs/install", (),                               \
       (const InstallPacksRequest& request), (request))                                                               \
    OP(C, plain, void, removePack, void, "DELETE", "/packs/:id", (), (const std::string& packId), (packId))
// clang-format on

namespace wire {
TOLVAN_SYMBOLS_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/SymbolRoutes.cpp and PackRoutes.cpp (see Serves).
namespace routes {
struct Symbols;
struct Packs;
void definitions(const Symbols&, Serves<wire::definitions>);
void symbols(const Symbols&, Serves<wire::symbols>);
void symbolStatus(const Symbols&, Serves<wire::symbolStatus>);
void rebuildIndex(const Symbols&, Serves<wire::rebuildIndex>);
void unloadIndex(const Symbols&, Serves<wire::unloadIndex>);
void deleteIndex(const Symbols&, Serves<wire::deleteIndex>);
void languagePacks(const Packs&, Serves<wire::languagePacks>);
void installPack(const Packs&, Serves<wire::installPack>);
void removePack(const Packs&, Serves<wire::removePack>);
}  // namespace routes
TOLVAN_SYMBOLS_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
