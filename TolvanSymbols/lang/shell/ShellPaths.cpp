/*
 * Maps the argument of a source command to root-relative script paths, without running anything.
 * sourceTarget removes quotes, splits a leading expansion from its tail, and decides whether the
 * expansion is the script's folder, a variable with a known folder or something unknown.
 * sourceRefs then turns the result into type references, exact for a candidate path and inexact
 * when just the tail is known. An empty path stands for the root folder.
 */
#include "TolvanSymbols/lang/shell/ShellPaths.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tolvan::ShellPaths {
namespace {

std::string joinedPath(std::string_view a, std::string_view b) {
    return a.empty() ? std::string(b) : std::string(a) + "/" + std::string(b);
}

// The length of the run of letters, digits and "_" at the start of `text`.
std::size_t wordRun(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = at;
        UChar32 c;
        U8_NEXT(text.data(), next, text.size(), c);
        if (c < 0 || !(c == '_' || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0)) break;
        at = next;
    }
    return at;
}

}  // namespace

const std::map<std::string, std::vector<std::string>, std::less<>>& sourceCommands() {
    // The values are suffixes in the order they are used: for load helper, helper.bash comes
    // before helper.
    static const std::map<std::string, std::vector<std::string>, std::less<>> table = {
        {"source", {""}}, {".", {""}}, {"load", {".bash", ""}}};
    return table;
}

// Drops every quote, not just an outer pair, so "$DIR"/lib.sh becomes $DIR/lib.sh.
std::string unquoted(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != '\'' && c != '"') out += c;
    return out;
}

// Expects v to start with a dollar sign. In $(cd $(dirname $0) && pwd)/x.sh the count reaches 2,
// the first closing parenthesis lowers it to 1 and the second one splits, so the tail is /x.sh. An
// unclosed opener, or a special parameter such as $@, gives nothing.
std::optional<std::pair<std::string, std::string>> splitExpansion(std::string_view v) {
    if (v.size() < 2) return std::nullopt;
    const char opener = v[1];
    if (opener == '(' || opener == '{') {
        const char closer = opener == '(' ? ')' : '}';
        int count = 0;
        for (std::size_t at = 1; at < v.size(); ++at) {
            if (v[at] == opener) {
                ++count;
            } else if (v[at] == closer) {
                if (count == 1) return std::pair{std::string(v.substr(0, at + 1)), std::string(v.substr(at + 1))};
                --count;
            }
        }
        return std::nullopt;
    }
    const std::size_t run = wordRun(v.substr(1));
    if (run == 0) return std::nullopt;
    return std::pair{std::string(v.substr(0, run + 1)), std::string(v.substr(run + 1))};
}

bool isPlainPath(std::string_view s) { return !s.empty() && s.find_first_of("$*?`({[ \t\n") == std::string_view::npos; }

bool isScriptFolder(std::string_view head) {
    if (head == "$BATS_TEST_DIRNAME" || head == "${BATS_TEST_DIRNAME}") return true;
    const auto containsAny = [head](std::initializer_list<std::string_view> needles) {
        for (std::string_view n : needles)
            if (head.find(n) != std::string_view::npos) return true;
        return false;
    };
    return containsAny({"$0", "{0", "BASH_SOURCE", "%x", "%N"}) && containsAny({"dirname", "%/*", ":h", ":A"});
}

std::optional<std::string> normalizedPath(std::string_view path) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Climbing above the root has no root-relative answer: scripts/../lib gives lib, but
            // ../lib gives nothing.
            if (kept.empty()) return std::nullopt;
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string out;
    for (std::string_view part : kept) out += (out.empty() ? "" : "/") + std::string(part);
    return out;
}

std::optional<SourceTarget> sourceTarget(std::string_view text, std::string_view folder,
                                         const std::map<std::string, std::string>& folders) {
    const std::string v = unquoted(text);
    if (v.starts_with('$')) {
        const auto split = splitExpansion(v);
        if (!split) return std::nullopt;
        const auto& [head, tail] = *split;
        // In ${DIR}_x/a.sh the expansion is just part of a folder name, so the tail cannot be
        // joined as a path.
        if (!tail.empty() && !tail.starts_with('/')) return std::nullopt;
        const std::string rest = tail.substr(std::min(tail.find_first_not_of('/'), tail.size()));
        if (!rest.empty() && !isPlainPath(rest)) return std::nullopt;
        if (isScriptFolder(head)) {
            if (auto path = normalizedPath(joinedPath(folder, rest))) return SourceTarget{{std::move(*path)}, {}};
            return std::nullopt;
        }
        // Both $DIR and ${DIR} give the key DIR.
        const std::size_t first = head.find_first_not_of("${}");
        const std::size_t last = head.find_last_not_of("${}");
        const std::string key = first == std::string::npos ? std::string() : head.substr(first, last - first + 1);
        if (const auto known = folders.find(key); known != folders.end()) {
            if (auto path = normalizedPath(joinedPath(known->second, rest)))
                return SourceTarget{{std::move(*path)}, {}};
            return std::nullopt;
        }
        if (rest.empty()) return std::nullopt;
        if (auto path = normalizedPath(rest); path && !path->empty()) return SourceTarget{{}, std::move(*path)};
        return std::nullopt;
    }
    if (!isPlainPath(v) || v.starts_with('/') || v.starts_with('~')) return std::nullopt;
    SourceTarget target;
    // The shell resolves a relative path from its working directory, which is unknown here, so
    // both the script's folder and the root are offered, the nearer first. From scripts/run.sh,
    // lib/a.sh gives scripts/lib/a.sh and lib/a.sh; for a script in the root the two coincide and
    // one is kept.
    const std::optional<std::string> nearby = normalizedPath(joinedPath(folder, v));
    const std::optional<std::string> fromRoot = normalizedPath(v);
    if (nearby && !nearby->empty()) target.candidates.push_back(*nearby);
    if (fromRoot && !fromRoot->empty() && fromRoot != nearby) target.candidates.push_back(*fromRoot);
    if (target.candidates.empty()) return std::nullopt;
    return target;
}

std::vector<TypeRef> sourceRefs(const SourceTarget& target, std::string_view suffix) {
    std::vector<TypeRef> refs;
    for (const std::string& c : target.candidates) {
        // The suffix is added before the name is cut, so name and module match what fileRef builds
        // for that script.
        const std::string module = c + std::string(suffix);
        refs.push_back(TypeRef{.name = "(sh) " + lastComponent(module), .module = module, .exact = true});
    }
    if (target.unanchored) {
        const std::string module = *target.unanchored + std::string(suffix);
        refs.push_back(TypeRef{.name = "(sh) " + lastComponent(module), .module = module, .exact = false});
    }
    return refs;
}

TypeRef fileRef(std::string_view path) {
    return TypeRef{.name = "(sh) " + lastComponent(path), .module = std::string(path), .exact = true};
}

std::string lastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A path without a slash lies in the root, hence the empty folder.
std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

}  // namespace tolvan::ShellPaths
