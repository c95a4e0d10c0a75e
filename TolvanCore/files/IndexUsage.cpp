/*
 * Builds usage reports, derives a root's base id and converts reports to and from JSON through one
 * field list. A member added to the struct must join that list to travel.
 */
#include "TolvanCore/files/IndexUsage.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kIndexUsageFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("name", v.name);
    field("exists", v.exists);
    field("open", v.open);
    field("paths", v.paths);
    field("pathsBytes", v.pathsBytes);
    field("symbolFiles", v.symbolFiles);
    field("symbols", v.symbols);
    field("symbolsBytes", v.symbolsBytes);
    field("cacheBytes", v.cacheBytes);
    field("lastUsed", v.lastUsed);
    field("watchLimited", v.watchLimited);
};

}  // namespace

IndexUsage IndexUsage::make(std::string root, std::optional<std::string> name, bool exists, bool open,
                            std::optional<std::int64_t> paths, std::int64_t pathsBytes,
                            std::optional<std::int64_t> symbolFiles, std::optional<std::int64_t> symbols,
                            std::int64_t symbolsBytes, std::int64_t cacheBytes, std::optional<Timestamp> lastUsed) {
    IndexUsage usage;
    // Must run before root is moved from below, since the fallback copies it.
    usage.name = name ? std::move(*name) : root;
    usage.root = std::move(root);
    usage.exists = exists;
    usage.open = open;
    usage.paths = paths;
    usage.pathsBytes = pathsBytes;
    usage.symbolFiles = symbolFiles;
    usage.symbols = symbols;
    usage.symbolsBytes = symbolsBytes;
    usage.cacheBytes = cacheBytes;
    usage.lastUsed = lastUsed;
    // watchLimited is not a parameter and is still absent here; a caller sets it afterwards.
    return usage;
}

std::string_view IndexUsage::baseRoot() const {
    const std::string_view id = root;
    // Without "--", find gives npos and substr keeps the whole id; "app--fix--2" gives "app". The
    // view points into root, so it must not outlive or span a change of it.
    return id.substr(0, id.find("--"));
}

void to_json(nlohmann::json& j, const IndexUsage& v) { encodeRecord(j, v, kIndexUsageFields); }
void from_json(const nlohmann::json& j, IndexUsage& v) { decodeRecord(j, v, kIndexUsageFields, "IndexUsage"); }

}  // namespace tolvan
