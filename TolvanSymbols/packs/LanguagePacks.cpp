/*
 * Finds the language pack for an id, path or extension, and works out from a root's file counts
 * which packs it lacks and which to suggest. Extension lookups go through an index of positions in
 * the pack list; both are built on first use and then stay unchanged, so pointers to packs remain
 * valid. Whether a grammar is installed is not remembered here but asked of the grammar cache on
 * each call. Answers drawn from counts treat `h` apart, because C++ sources in the same root hand
 * its headers to the C++ pack.
 */
#include "TolvanSymbols/packs/LanguagePacks.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/CppHeaders.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "TolvanSymbols/packs/PackRow.h"

namespace tolvan {
namespace {

// Encoding and decoding share this field list, so a key added here is written and read alike.
constexpr auto kLanguagePackSummaryFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("extensions", v.extensions);
};

const std::unordered_map<std::string, std::size_t>& byExtension() {
    static const std::unordered_map<std::string, std::size_t> index = [] {
        std::unordered_map<std::string, std::size_t> map;
        const auto& packs = LanguagePacks::all();
        // `emplace` keeps an entry that is already there: when two packs list the same extension,
        // the earlier pack in the list gets it.
        for (std::size_t i = 0; i < packs.size(); ++i)
            for (const auto& extension : packs[i].extensions) map.emplace(extension, i);
        return map;
    }();
    return index;
}

const LanguagePack* packOfExtension(const std::string& extension) {
    const auto& index = byExtension();
    const auto it = index.find(extension);
    return it == index.end() ? nullptr : &LanguagePacks::all()[it->second];
}

// The pack that reads the extension's files in a root of these counts: a
// `.h` header is C++'s where the root holds C++ sources.
const LanguagePack* packOfExtensionIn(const std::string& extension, const ExtensionCounts& counts) {
    // Asked before the index, which knows nothing of the root: counts of 10 `h` and 1 `cpp` give
    // the C++ pack, while 10 `h` alone, or with a `cpp` count of 0, give the pack that lists `h`.
    if (extension == "h" && CppHeaders::extensionsHoldCpp(counts)) return LanguagePacks::pack("cpp");
    return packOfExtension(extension);
}

std::string lowered(std::string text) {
    // Changes ASCII letters only, whatever the locale; bytes of UTF-8 names pass through
    // untouched.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool isUnsupported(const std::string& extension) {
    const auto& list = LanguagePacks::unsupportedExtensions();
    return std::find(list.begin(), list.end(), extension) != list.end();
}

}  // namespace

void to_json(nlohmann::json& j, const LanguagePackSummary& v) { encodeRecord(j, v, kLanguagePackSummaryFields); }
void from_json(const nlohmann::json& j, LanguagePackSummary& v) {
    decodeRecord(j, v, kLanguagePackSummaryFields, "LanguagePackSummary");
}

const std::vector<LanguagePack>& LanguagePacks::all() {
    static const std::vector<LanguagePack> packs = packDefinitions();
    return packs;
}

const LanguagePack* LanguagePacks::pack(std::string_view id) {
    for (const auto& p : all())
        if (p.id == id) return &p;
    return nullptr;
}

std::string LanguagePacks::extensionOf(std::string_view path) {
    // The directories are cut off first, so a dot in one of them is not taken for an extension:
    // "conf.d/Makefile" has none.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return "";
    return std::string(name.substr(dot + 1));
}

const LanguagePack* LanguagePacks::packForPath(std::string_view path) {
    // The index is matched exactly, hence the lower-casing: "Main.CPP" is looked up as "cpp".
    // Neither the text nor the root of a `.h` header counts here; `CppHeaders::reading` weighs
    // those.
    const std::string extension = lowered(extensionOf(path));
    return extension.empty() ? nullptr : packOfExtension(extension);
}

const LanguagePack* LanguagePacks::availablePack(std::string_view path, const GrammarCache& grammars) {
    const LanguagePack* found = packForPath(path);
    return found != nullptr && found->isAvailable(grammars) ? found : nullptr;
}

const LanguagePack* LanguagePacks::availablePack(std::string_view path) {
    return availablePack(path, GrammarCache::shared());
}

std::vector<LanguagePackSummary> LanguagePacks::availableInfos(const GrammarCache& grammars) {
    std::vector<LanguagePackSummary> rows;
    for (const auto& p : all())
        if (p.isAvailable(grammars)) rows.push_back({p.id, p.name, p.extensions});
    return rows;
}

std::vector<LanguagePackSummary> LanguagePacks::availableInfos() { return availableInfos(GrammarCache::shared()); }

bool LanguagePacks::isSatisfied(std::string_view id, const GrammarCache& grammars) {
    const PackManifestEntry* entry = PackManifest::entry(id);
    if (entry == nullptr) return false;
    // Only an entry with a url needs a grammar of its own; one without is judged by its
    // requirements alone. These are followed recursively with no record of visited ids, so they
    // must not form a cycle.
    if (entry->url && !grammars.isAvailable(entry->id)) return false;
    return std::all_of(entry->requirements.begin(), entry->requirements.end(),
                       [&](const std::string& required) { return isSatisfied(required, grammars); });
}

bool LanguagePacks::shouldSuggest(std::string_view id, const ExtensionCounts& counts) {
    const PackRow* row = PackRow::of(id);
    if (row == nullptr || !row->quorum) return true;
    std::int64_t codeFiles = 0;
    std::int64_t packFiles = 0;
    for (const auto& [extension, count] : counts) {
        if (const LanguagePack* p = packOfExtensionIn(extension, counts)) {
            codeFiles += count;
            if (p->id == id) packFiles += count;
        } else if (isUnsupported(extension)) {
            // Code no pack reads still enlarges the total and so lowers a pack's share; extensions
            // unknown to both packs and list count for nothing.
            codeFiles += count;
        }
    }
    // Multiplying avoids the rounding of a division: 5 files of 20 pass (20 >= 20), 5 of 21 do not
    // (20 < 21), though 21 / 4 would round down to 5. Four files of four fail on the minimum.
    return packFiles >= 5 && 4 * packFiles >= codeFiles;
}

bool LanguagePacks::isMissing(std::string_view extension, const GrammarCache& grammars) {
    if (const LanguagePack* p = packOfExtension(std::string(extension))) {
        // Asked separately because `isSatisfied` skips the grammar of an entry without a url.
        if (p->source == PackSource::Grammar && !grammars.isAvailable(p->id)) return true;
        return !isSatisfied(p->id, grammars);
    }
    return isUnsupported(std::string(extension));
}

ExtensionCounts LanguagePacks::missingExtensions(const ExtensionCounts& counts, const GrammarCache& grammars) {
    ExtensionCounts missing;
    const bool holdsCpp = CppHeaders::extensionsHoldCpp(counts);
    for (const auto& [extension, count] : counts) {
        // `.h` headers lack a pack when C++ is missing in a root of C++
        // sources, and elsewhere when both C and C++ are, since C++ reads
        // them where C cannot.
        if (extension == "h" ? isMissing("cpp", grammars) && (holdsCpp || isMissing("c", grammars))
                             : isMissing(extension, grammars)) {
            const LanguagePack* p = packOfExtensionIn(extension, counts);
            // An extension without a pack is reported at any count; one whose pack misses its
            // quorum is left out.
            if (p != nullptr && !shouldSuggest(p->id, counts)) continue;
            missing.emplace(extension, count);
        }
    }
    return missing;
}

ExtensionCounts LanguagePacks::missingExtensions(const ExtensionCounts& counts) {
    return missingExtensions(counts, GrammarCache::shared());
}

std::vector<std::string> LanguagePacks::suggestedPacks(const ExtensionCounts& counts, const GrammarCache& grammars) {
    std::set<std::string> chosen;
    for (const auto& [extension, count] : counts) {
        const LanguagePack* p = packOfExtensionIn(extension, counts);
        // A header C++ reads needs no C.
        if (extension == "h" && p != nullptr && p->id != "cpp" && isSatisfied("cpp", grammars)) continue;
        // Several extensions can lead to one pack, so a pack already chosen is not weighed again.
        if (p == nullptr || chosen.contains(p->id) || isSatisfied(p->id, grammars)) continue;
        if (shouldSuggest(p->id, counts)) chosen.insert(p->id);
    }
    std::vector<std::string> ids;
    // The set is sorted by id; walking the manifest restores its order and drops a chosen id that
    // has no entry there.
    for (const auto& entry : PackManifest::entries())
        if (chosen.contains(entry.id)) ids.push_back(entry.id);
    return ids;
}

std::vector<std::string> LanguagePacks::suggestedPacks(const ExtensionCounts& counts) {
    return suggestedPacks(counts, GrammarCache::shared());
}

std::vector<std::string> LanguagePacks::suggestedPacks(const std::vector<std::string>& paths,
                                                       const GrammarCache& grammars) {
    ExtensionCounts counts;
    // Keys must be lower-cased, as the lookups expect: "a.PY" and "b.py" add up to 2 under "py".
    for (const auto& path : paths) counts[lowered(extensionOf(path))] += 1;
    return suggestedPacks(counts, grammars);
}

const std::vector<std::string>& LanguagePacks::unsupportedExtensions() {
    // Compared exactly with lower-cased extensions, so entries need lower case and no dot. Packs
    // are looked up first: an entry here has no effect once a pack lists the same extension.
    static const std::vector<std::string> list = {
        "groovy", "gradle", "erl", "hrl", "fs",  "fsx", "vb",   "m",   "mm",    "dart",    "r",
        "jl",     "nim",    "hs",  "ml",  "mli", "clj", "cljs", "elm", "php5",  "pl",      "pm",
        "astro",  "sol",    "cr",  "v",   "d",   "pas", "ps1",  "tf",  "proto", "graphql", "gql",
    };
    return list;
}

}  // namespace tolvan
