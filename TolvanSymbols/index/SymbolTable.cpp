#include "TolvanSymbols/index/SymbolTable.h"

#include <algorithm>
#include <unordered_set>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

// Compaction runs once this many names are dead, or once dead names are at
// least an eighth of all candidates.
constexpr std::int64_t kCompactDeadKeys = 1000;
constexpr std::int64_t kCompactShare = 8;

std::string fileNameKey(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return lowercased(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void removePath(std::unordered_map<std::string, std::vector<std::string>>& map, const std::string& key,
                const std::string& path) {
    const auto it = map.find(key);
    if (it == map.end()) return;
    std::erase(it->second, path);
    if (it->second.empty()) map.erase(it);
}

std::unordered_set<std::string> typeKeys(const std::optional<FileFacts>& facts) {
    std::unordered_set<std::string> keys;
    if (facts)
        for (const TypeFacts& t : facts->types) keys.insert(lowercased(t.name));
    return keys;
}

std::unordered_set<std::string> registrationKeys(const std::optional<FileFacts>& facts) {
    std::unordered_set<std::string> keys;
    if (facts)
        for (const Registration& r : facts->registrations) keys.insert(Registration::key(r.name));
    return keys;
}

}  // namespace

void SymbolTable::update(const std::string& path, std::optional<File> file) {
    const auto old = files.find(path);
    if (!file && old == files.end()) return;
    ++revision;

    if (old != files.end()) {
        std::unordered_set<std::string> names;
        for (const SourceSymbol& s : old->second.symbols) names.insert(lowercased(s.name));
        for (const std::string& key : names) {
            const auto it = byName.find(key);
            if (it == byName.end()) continue;
            std::erase_if(it->second, [&path](const Ref& ref) { return ref.path == path; });
            if (it->second.empty()) {
                byName.erase(it);
                ++deadKeys;
            }
        }
        symbolCount -= static_cast<std::int64_t>(old->second.symbols.size());
        for (const std::string& key : typeKeys(old->second.facts)) removePath(typesByName, key, path);
        for (const std::string& key : registrationKeys(old->second.facts)) removePath(registered, key, path);
    }

    if (file) {
        std::vector<std::string>& named = byFileName[fileNameKey(path)];
        if (std::find(named.begin(), named.end(), path) == named.end()) named.push_back(path);
    }

    if (!file) {
        files.erase(path);
        return;
    }
    const File& stored = files.insert_or_assign(path, std::move(*file)).first->second;

    for (const std::string& key : registrationKeys(stored.facts)) registered[key].push_back(path);
    for (const std::string& key : typeKeys(stored.facts)) typesByName[key].push_back(path);
    for (const SourceSymbol& symbol : stored.symbols) {
        std::string key = lowercased(symbol.name);
        auto named = byName.find(key);
        const bool slotted = keySlot.contains(key);
        if (named == byName.end()) {
            if (slotted) --deadKeys;  // the name comes back
            named = byName.emplace(key, std::vector<Ref>{}).first;
        }
        named->second.push_back(Ref{path, symbol});
        if (!slotted) {
            keySlot.emplace(key, keys.size());
            keys.emplace_back(std::move(key));
        }
    }
    symbolCount += static_cast<std::int64_t>(stored.symbols.size());
}

void SymbolTable::setPaths(std::vector<std::string> newPaths) {
    if (newPaths == paths && !byFileName.empty()) return;
    ++revision;
    paths = std::move(newPaths);
    byFileName.clear();
    for (const std::string& path : paths) byFileName[fileNameKey(path)].push_back(path);
}

void SymbolTable::compactKeys() {
    if (deadKeys < 1) return;
    if (deadKeys < kCompactDeadKeys && static_cast<std::int64_t>(keys.size()) > kCompactShare * deadKeys) return;
    std::vector<NameKey> kept;
    kept.reserve(keys.size() - static_cast<std::size_t>(std::min<std::int64_t>(deadKeys, keys.size())));
    keySlot.clear();
    for (NameKey& key : keys) {
        if (!byName.contains(key.path)) continue;
        keySlot.emplace(key.path, kept.size());
        kept.push_back(std::move(key));
    }
    keys = std::move(kept);
    deadKeys = 0;
}

std::map<std::string, std::int64_t> SymbolTable::countExtensions(const std::vector<std::string>& paths) {
    std::map<std::string, std::int64_t> counts;
    for (const std::string& path : paths)
        if (const std::string_view extension = pathExtension(path); !extension.empty())
            ++counts[lowercased(extension)];
    return counts;
}

std::string_view pathExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
    return name.substr(dot + 1);
}

}  // namespace tolvan
