/*
 * Finds the build.zig that applies to a folder and reads module names and their root files out of
 * it with regular expressions. `of` looks in the tree's memo first, then climbs from the folder to
 * the project root until a script can be read. The bytes of that script go through the
 * process-wide cache, which calls `parse` only when the path is new or the hash differs. `parse`
 * first learns which path each module variable stands for, then follows the places that give such
 * a variable an import name.
 */
#include "TolvanSymbols/lang/zig/ZigBuildMap.h"

#include <any>
#include <cstdint>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "TolvanSymbols/lang/walks/ScriptPattern.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr const char* kZigBuildMemo = "zig.build";

struct ZigScriptCache {
    struct Entry {
        std::uint64_t hash = 0;
        std::map<std::string, std::string> modules;
    };
    std::mutex mutex;
    std::map<std::string, Entry> entries;  // guarded by mutex
    std::deque<std::string> order;         // guarded by mutex; oldest first

    // The cache is allocated once and not deleted, so it stays usable while other static objects
    // are being destroyed at exit.
    static ZigScriptCache& shared() {
        static ZigScriptCache* cache = new ZigScriptCache();
        return *cache;
    }

    // The caller must hold the mutex. A key enters `order` only when it is new, so storing an
    // edited script again keeps its old place in the queue: eviction goes by first arrival, not by
    // last use. With 256 scripts kept, storing a 257th path drops the one that came first.
    void storeLocked(const std::string& key, Entry entry) {
        if (!entries.contains(key)) order.push_back(key);
        entries.insert_or_assign(key, std::move(entry));
        // A machine that opens many projects would otherwise keep every
        // script it ever saw; the oldest parse is the one to give up.
        while (entries.size() > ZigBuildMap::kMaxCachedScripts && !order.empty()) {
            entries.erase(order.front());
            order.pop_front();
        }
    }
};

std::uint64_t scriptHash(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    // The length goes in first, as eight bytes from the lowest up, and then the content.
    // Arithmetic is unsigned, so overflow simply wraps.
    std::uint64_t count = bytes.size();
    for (int i = 0; i < 8; ++i) mix(static_cast<std::uint8_t>(count >> (8 * i)));
    for (const char c : bytes) mix(static_cast<std::uint8_t>(c));
    return h;
}

std::optional<std::string> readScript(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty script gives an empty string and not none: copying nothing sets a failure flag on
    // `out` only, and the test looks at `in`. Binary mode keeps the bytes as they are on disk, so
    // the hash covers the real content.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

// "a/b" gives "a", and "a" gives "", which stands for the project root.
std::string parentFolder(std::string_view dir) {
    const std::size_t slash = dir.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(dir.substr(0, slash));
}

bool climbsOut(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        // Whole pieces are compared, so "a/../b" is refused while "a..b" passes.
        if (path.substr(start, slash - start) == "..") return true;
        start = slash + 1;
    }
    return false;
}

std::map<std::string, std::string> cachedModules(const std::string& key, const std::string& bytes,
                                                 const std::string& dir) {
    ZigScriptCache& cache = ZigScriptCache::shared();
    const std::uint64_t hash = scriptHash(bytes);
    {
        std::scoped_lock lock(cache.mutex);
        if (const auto it = cache.entries.find(key); it != cache.entries.end() && it->second.hash == hash)
            return it->second.modules;
    }
    // Parsed outside the lock: two threads may parse one script at once, and
    // the later store wins with the same answer.
    std::map<std::string, std::string> modules = ZigBuildMap::parse(bytes, dir);
    std::scoped_lock lock(cache.mutex);
    cache.storeLocked(key, {hash, modules});
    return modules;
}

}  // namespace

std::shared_ptr<const ZigBuildMap> ZigBuildMap::of(const SyntaxTree& tree, std::string_view dir,
                                                   const SymbolWorld* world) {
    // The memo is the tree's own scratch space: one caller at a time.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    // The memo key names neither folder nor world, so the first call for a tree settles the answer
    // for later ones. The pointer form of any_cast gives null for a value of another type, and the
    // map is then built afresh.
    if (const auto it = memo.find(kZigBuildMemo); it != memo.end())
        if (const auto* kept = std::any_cast<std::shared_ptr<const ZigBuildMap>>(&it->second)) return *kept;

    auto map = std::make_shared<ZigBuildMap>();
    // An empty root is no root: the script would be looked for from "/".
    if (tree.projectRoot && !tree.projectRoot->empty()) {
        // Left empty without a world, which means any script found on disk may be read; an empty
        // set would mean that none may.
        std::optional<std::set<std::string>> listed;
        if (world != nullptr) {
            const std::vector<std::string> scripts = world->pathsNamed("build.zig");
            listed.emplace(scripts.begin(), scripts.end());
        }
        std::string d(dir);
        // For "src/net" this tries src/net/build.zig, src/build.zig and build.zig. The first
        // script that can be read ends the climb even if it declares no modules; one that cannot
        // be read does not.
        while (true) {
            const std::string candidate = d.empty() ? "build.zig" : d + "/build.zig";
            if (!climbsOut(candidate) && (!listed || listed->contains(candidate))) {
                const std::string key = *tree.projectRoot + "/" + candidate;
                if (const std::optional<std::string> bytes = readScript(key)) {
                    map->modules = cachedModules(key, *bytes, d);
                    break;
                }
            }
            // Tested after the attempt, so the root folder's own script is tried before the loop
            // ends.
            if (d.empty()) break;
            d = parentFolder(d);
        }
    }
    std::shared_ptr<const ZigBuildMap> result = std::move(map);
    // An empty map is kept as well, so a tree without a script is not searched for again.
    memo[kZigBuildMemo] = result;
    return result;
}

std::map<std::string, std::string> ZigBuildMap::parse(std::string_view source, std::string_view dir) {
    static const ScriptPattern created(
        R"re((?:(?:const|var)\s+(\w+)\s*=\s*)?\w+\.(addModule|createModule)\(\s*(?:"([^"]+)"\s*,)?)re");
    static const ScriptPattern rootFile(
        R"re(\.root_source_file\s*=\s*(?:\w+\.path\(\s*"([^"]+)"\s*\)|\.\{\s*\.(?:path|cwd_relative)\s*=\s*"([^"]+)"))re");
    static const ScriptPattern imported(R"re(\.addImport\(\s*"([^"]+)"\s*,\s*(\w+)\s*\))re");
    static const ScriptPattern entry(R"re(\.name\s*=\s*"([^"]+)"\s*,\s*\.module\s*=\s*(\w+)\b)re");

    std::map<std::string, std::string> modules;
    std::map<std::string, std::string> variables;
    for (const ScriptPattern::Match& m : created.allMatches(source)) {
        // Nothing the pattern accepts before the call's own parenthesis can contain one, so the
        // first "(" in the match opens the argument list. Both numbers count bytes, as
        // `argumentSpan` needs.
        const std::size_t open = m.start + m.groups[0]->find('(');
        const std::string span = argumentSpan(source, open);
        // Only this call's arguments are searched, so a module without a root file cannot pick up
        // that of the next call. A call that never closes gives an empty span and is skipped.
        const std::vector<ScriptPattern::Match> files = rootFile.allMatches(span);
        if (files.empty()) continue;
        const std::string raw =
            files.front().groups[1] ? *files.front().groups[1] : files.front().groups[2].value_or("");
        const std::optional<std::string> path = normalizePath(dir.empty() ? raw : std::string(dir) + "/" + raw);
        if (!path) continue;
        if (m.groups[1]) variables[*m.groups[1]] = *path;
        // createModule gives no public name, so such a module can only be reached through its
        // variable in the second pass.
        if (*m.groups[2] == "addModule" && m.groups[3]) modules[*m.groups[3]] = *path;
    }
    std::vector<ScriptPattern::Match> links = imported.allMatches(source);
    std::vector<ScriptPattern::Match> entries = entry.allMatches(source);
    links.insert(links.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    for (const ScriptPattern::Match& m : links) {
        const auto variable = variables.find(*m.groups[2]);
        // With `const util = b.createModule(...)` rooted at "src/util.zig", a later
        // `.addImport("util", util)` maps "util" to that path. try_emplace lets the first name
        // win: addModule names come before addImport links, and those before `.name`/`.module`
        // entries.
        if (variable != variables.end()) modules.try_emplace(*m.groups[1], variable->second);
    }
    return modules;
}

// `open` must be the index of a "(", since the text is returned from there once the depth falls
// back from 1. In ("a)", (b)) the quoted parenthesis is not counted and the whole text comes back.
std::string ZigBuildMap::argumentSpan(std::string_view text, std::size_t open) {
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 1) return std::string(text.substr(open, i - open + 1));
            --depth;
        }
    }
    return {};
}

// "a/./b//../c.zig" becomes "a/c.zig", and "a/../../b" gives none because the second ".." finds
// nothing left to remove. A leading slash is dropped with the other empty pieces, so the result is
// always relative.
std::optional<std::string> ZigBuildMap::normalizePath(std::string_view path) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view piece = path.substr(start, slash - start);
        start = slash + 1;
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            if (kept.empty()) return std::nullopt;
            kept.pop_back();
            continue;
        }
        kept.push_back(piece);
    }
    std::string out;
    for (const std::string_view piece : kept) {
        if (!out.empty()) out += '/';
        out += piece;
    }
    return out;
}

std::size_t ZigBuildMap::cachedScripts() {
    ZigScriptCache& cache = ZigScriptCache::shared();
    std::scoped_lock lock(cache.mutex);
    return cache.entries.size();
}

}  // namespace tolvan
