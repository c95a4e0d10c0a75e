/*
 * Writes the symbol status and its phase as JSON and reads them back. One table of phase names and
 * one list of fields each serve both directions, so the written and the read form cannot drift
 * apart.
 */
#include "TolvanCore/symbols/SymbolStatus.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<SymbolPhase> kPhaseNames[] = {
    {SymbolPhase::Idle, "idle"},         {SymbolPhase::Walking, "walking"},       {SymbolPhase::Loading, "loading"},
    {SymbolPhase::Indexing, "indexing"}, {SymbolPhase::Installing, "installing"},
};

// Generic over `v` and `field` because encoding passes a const status and decoding a mutable one.
// A new field needs `kDefaulted` unless it is optional like `failure`, or boxes that do not send
// its key can no longer be read.
constexpr auto kSymbolStatusFields = [](auto& v, auto& field) {
    field("indexed", v.indexed);
    field("symbols", v.symbols, kDefaulted);
    field("packs", v.packs, kDefaulted);
    field("missing", v.missing, kDefaulted);
    field("ready", v.ready, kDefaulted);
    field("phase", v.phase, kDefaulted);
    field("done", v.done, kDefaulted);
    field("total", v.total, kDefaulted);
    field("installing", v.installing, kDefaulted);
    field("suggested", v.suggested, kDefaulted);
    field("cppHeaders", v.cppHeaders, kDefaulted);
    field("failure", v.failure);
};

}  // namespace

void to_json(nlohmann::json& j, SymbolPhase v) { encodeEnum(j, v, kPhaseNames); }
void from_json(const nlohmann::json& j, SymbolPhase& v) { decodeTolerantEnum(j, v, kPhaseNames, SymbolPhase::Idle); }
void to_json(nlohmann::json& j, const SymbolStatus& v) { encodeRecord(j, v, kSymbolStatusFields); }
void from_json(const nlohmann::json& j, SymbolStatus& v) { decodeRecord(j, v, kSymbolStatusFields, "SymbolStatus"); }

}  // namespace tolvan
