/*
 * Turns an import specifier into a reference to the module it names, using path arithmetic and the
 * aliases of a config file. A caller first gets the aliases from `nearest`, which climbs the
 * folders and hands the config it meets to `load`; `module` then takes them and asks `match` for
 * bare specifiers. `load` and `readConfig` call each other along an "extends" chain, with the
 * depth passed along to end it. The config cache is the one piece of shared state, and its lock is
 * not held while a file is read. Paths are compared as text, so they pass through `normalize`
 * first.
 */
#include "TolvanSymbols/lang/typescript/TSPaths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tolvan {
namespace {

using ConfigTime = std::optional<std::filesystem::file_time_type>;

// Read configs by absolute path; entries are replaced when the file's date
// changes and never removed.
struct TSConfigCache {
    // Not recursive: it must be free while a config is parsed, since an "extends" enters `load`
    // again on the same thread.
    std::mutex mutex;
    // An empty date means it could not be read; an empty second part records a config that gave no
    // result, so failures are cached too.
    std::map<std::string, std::pair<ConfigTime, std::optional<TSPaths>>> configs;  // guarded by mutex

    // Never deleted, so a thread still running at process exit finds the cache alive.
    static TSConfigCache& shared() {
        static TSConfigCache* cache = new TSConfigCache();
        return *cache;
    }
};

// Longest first; a declaration file's ".d.ts" before its ".ts".
constexpr std::string_view kStripExtensions[] = {".d.ts", ".ts",  ".tsx", ".js",  ".jsx",    ".mjs",
                                                 ".cjs",  ".mts", ".cts", ".vue", ".svelte", ".d"};
constexpr std::string_view kSpecifierExtensions[] = {".ts",  ".tsx", ".js",  ".jsx",    ".mjs", ".cjs",
                                                     ".mts", ".cts", ".vue", ".svelte", ".d"};

// The first match wins and one extension at most is cut, so table order matters: "a.d.ts" gives
// "a" with ".d.ts" listed before ".ts", but "a.d" the other way round.
std::string withoutOneExtension(std::string_view path, const std::string_view* first, const std::string_view* last) {
    for (const std::string_view* ext = first; ext != last; ++ext)
        if (path.ends_with(*ext)) return std::string(path.substr(0, path.size() - ext->size()));
    return std::string(path);
}

// A path without a slash lies in the root, whose folder is the empty string.
std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte "é" counts
// once.
std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

ConfigTime modificationTime(const std::string& file) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    return time;
}

// Looks at the link itself, not its target: a dangling link counts as present and so still ends
// the search in `nearest`.
bool itemExists(const std::string& file) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(file, error)) && !error;
}

std::optional<std::string> wholeFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

// `key` is the absolute path to read, `config` the root-relative one against which "extends" and
// "baseUrl" are resolved. Unreadable text, or JSON that is not an object, gives none.
std::optional<TSPaths> readConfig(const std::string& root, const std::string& config, const std::string& key,
                                  int depth) {
    const std::optional<std::string> bytes = wholeFile(key);
    if (!bytes) return std::nullopt;
    // The last argument turns parse exceptions off; bad input comes back as a discarded value
    // instead.
    const nlohmann::json json = nlohmann::json::parse(TSPaths::stripComments(*bytes), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const std::string folder = folderOf(config);
    nlohmann::json options = nlohmann::json::object();
    if (const auto it = json.find("compilerOptions"); it != json.end() && it->is_object()) options = *it;
    // Kept optional to tell a missing list from an empty one: an empty list still replaces
    // inherited conditions.
    std::optional<std::vector<std::string>> conditions;
    if (const auto it = options.find("customConditions"); it != options.end() && it->is_array()) {
        conditions.emplace();
        for (const auto& c : *it)
            if (c.is_string()) conditions->push_back(c.get<std::string>());
    }
    std::optional<TSPaths> extended;
    if (const auto it = json.find("extends"); it != json.end() && it->is_string()) {
        const std::string extends = *it;
        // Only relative paths are followed. In "web/tsconfig.json", "../base" becomes
        // "web/../base", then "base", then "base.json".
        if (extends.starts_with(".")) {
            std::string next = TSPaths::normalize(folder + "/" + extends);
            if (!next.ends_with(".json")) next += ".json";
            extended = TSPaths::load(root, next, depth + 1);
        }
    }
    // A "paths" object, even an empty one, replaces the inherited aliases whole; only conditions
    // can still come from the extended config.
    if (const auto paths = options.find("paths"); paths != options.end() && paths->is_object()) {
        std::string baseUrl = ".";
        if (const auto it = options.find("baseUrl"); it != options.end() && it->is_string()) baseUrl = *it;
        const std::string base = TSPaths::normalize(folder + "/" + baseUrl);
        TSPaths result;
        for (const auto& [pattern, value] : paths->items()) {
            std::vector<std::string> targets;
            // One target that is not a string leaves the pattern with no targets, and `match` then
            // passes over it.
            if (value.is_array() &&
                std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_string(); }))
                for (const auto& target : value)
                    targets.push_back(TSPaths::normalize(base + "/" + target.get<std::string>()));
            result.aliases.emplace_back(pattern, std::move(targets));
        }
        std::stable_sort(result.aliases.begin(), result.aliases.end(), [](const auto& a, const auto& b) {
            return characterCount(a.first) > characterCount(b.first);
        });
        if (conditions) result.conditions = std::move(*conditions);
        else if (extended) result.conditions = extended->conditions;
        return result;
    }
    // A config's own conditions replace those it extends, as its own options do.
    if (conditions) {
        if (!extended) extended.emplace();
        extended->conditions = std::move(*conditions);
    }
    return extended;
}

}  // namespace

std::optional<TSPaths> TSPaths::nearest(const std::optional<std::string>& root, std::string_view path) {
    if (!root) return std::nullopt;
    std::string folder = folderOf(path);
    for (;;) {
        for (const char* name : {"tsconfig.json", "jsconfig.json"}) {
            const std::string candidate = folder.empty() ? std::string(name) : folder + "/" + name;
            // The nearest config decides, even when it gives no aliases.
            if (itemExists(*root + "/" + candidate)) return load(*root, candidate, 0);
        }
        // Tested after the look, so the root's own folder, the empty string, is searched before
        // giving up.
        if (folder.empty() || folder == "." || folder == "/") return std::nullopt;
        folder = folderOf(folder);
    }
}

std::optional<TSPaths> TSPaths::load(const std::string& root, const std::string& config, int depth) {
    // A chain reads at most four files and never a config above the root.
    if (depth > 3 || config.starts_with("..")) return std::nullopt;
    // `normalize` drops the leading slash, which is put back for an absolute root. Different
    // spellings of one path share a cache entry.
    std::string key = normalize(root + "/" + config);
    if (root.starts_with("/")) key.insert(key.begin(), '/');
    // Taken before the read: if the file changes in between, the stored date is the older one and
    // the next call reads again.
    const ConfigTime time = modificationTime(key);
    TSConfigCache& cache = TSConfigCache::shared();
    {
        std::scoped_lock lock(cache.mutex);
        if (const auto it = cache.configs.find(key); it != cache.configs.end() && it->second.first == time)
            return it->second.second;
    }
    // Read outside the lock: two threads may read one config at once, and
    // the later store wins.
    std::optional<TSPaths> result = readConfig(root, config, key, depth);
    std::scoped_lock lock(cache.mutex);
    cache.configs[key] = {time, result};
    return result;
}

TypeRef TSPaths::module(std::string_view member, std::string_view specifier, std::string_view path,
                        const std::optional<TSPaths>& paths) {
    const std::string bare =
        withoutOneExtension(specifier, std::begin(kSpecifierExtensions), std::end(kSpecifierExtensions));
    // Relative specifiers never reach the aliases: "./b" written in "src/a.ts" is "src/b".
    if (bare.starts_with(".")) return fileModule(member, normalize(folderOf(path) + "/" + bare));
    if (paths)
        if (const std::optional<std::string> mapped = paths->match(bare)) return fileModule(member, *mapped);
    // Comes after the aliases, so a config may map "$lib" elsewhere; otherwise "$lib/x" becomes
    // "src/lib/x".
    if (bare == "$lib" || bare.starts_with("$lib/")) return fileModule(member, "src/lib" + bare.substr(4));
    std::string name = bare;
    // Without a matching alias the shorthand is cut and the rest is not marked exact or within. A
    // scoped name such as "@org/pkg" stays whole.
    if (name.starts_with("@/") || name.starts_with("~/")) name.erase(0, 2);
    return TypeRef{.name = std::string(member), .module = name};
}

TypeRef TSPaths::fileModule(std::string_view member, std::string_view path) {
    std::string module = stripExtension(path);
    // A folder's index file stands for the folder: "src/ui/index.ts" becomes "src/ui". A bare
    // "index" in the root has no slash and stays.
    if (module.ends_with("/index")) module.resize(module.size() - 6);
    return TypeRef{.name = std::string(member), .module = module, .exact = true, .within = true};
}

std::optional<std::string> TSPaths::match(std::string_view specifier) const {
    for (const auto& [pattern, targets] : aliases) {
        if (targets.empty()) continue;
        const std::size_t star = pattern.find('*');
        if (star == std::string::npos) {
            if (specifier == pattern) return normalize(targets.front());
            continue;
        }
        const std::string_view prefix = std::string_view(pattern).substr(0, star);
        const std::string_view suffix = std::string_view(pattern).substr(star + 1);
        // The length test keeps prefix and suffix from overlapping: "aba" must not fit "ab*ba",
        // where the middle's length would wrap below zero.
        if (specifier.size() < prefix.size() + suffix.size() || !specifier.starts_with(prefix) ||
            !specifier.ends_with(suffix))
            continue;
        const std::string_view middle =
            specifier.substr(prefix.size(), specifier.size() - prefix.size() - suffix.size());
        std::string target;
        for (char c : targets.front()) {
            if (c == '*') target += middle;
            else target += c;
        }
        return normalize(target);
    }
    return std::nullopt;
}

std::string TSPaths::normalize(std::string_view path) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // A ".." with nothing to fold is kept, so "a/../../b" gives "../b"; `load` recognizes
            // a path above the root by it.
            if (kept.empty() || kept.back() == "..") kept.push_back(part);
            else kept.pop_back();
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        start = end + 1;
    }
    std::string joined;
    for (std::string_view part : kept) {
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    return joined;
}

std::string TSPaths::stripExtension(std::string_view path) {
    return withoutOneExtension(path, std::begin(kStripExtensions), std::end(kStripExtensions));
}

std::string TSPaths::stripComments(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            // The escaped character is copied along with its backslash, so an escaped quote does
            // not end the string.
            if (c == '\\' && i + 1 < json.size()) out += json[++i];
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
        } else if (c == '/' && i + 1 < json.size() && json[i + 1] == '*') {
            const std::size_t close = json.find("*/", i + 2);
            if (close == std::string_view::npos) break;
            // Stops on the closing slash; the loop's own increment steps past it.
            i = close + 1;
        } else if (c == '/' && i + 1 < json.size() && json[i + 1] == '/') {
            const std::size_t feed = json.find('\n', i + 2);
            if (feed == std::string_view::npos) break;
            i = feed - 1;  // the line feed itself stays
        } else if (c == ',') {
            std::size_t next = i + 1;
            while (next < json.size() &&
                   (json[next] == ' ' || json[next] == '\t' || json[next] == '\r' || json[next] == '\n'))
                ++next;
            // The comma is dropped only when a closing bracket or brace follows, with nothing but
            // white space between.
            if (next < json.size() && (json[next] == '}' || json[next] == ']')) continue;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tolvan
