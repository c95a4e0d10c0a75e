/*
 * Orders symbol hits for a name lookup and scores names against a query text. rankDefinitions
 * keeps the hits whose names match, gives each a tier from how the name was reached and which type
 * contains the hit, may drop weaker tiers, then sorts by tier and a chain of tie-breakers.
 * Container, receiver and file type names are lowercased before they are compared, so the parent
 * map must hold lowercased names on both sides. Scoring is handed to FileFinder, and no state is
 * kept between calls.
 */
#include "TolvanCore/symbols/SymbolRanker.h"

#include <algorithm>
#include <array>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "TolvanCore/symbols/DefinitionResolver.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan::SymbolRanker {
namespace {

constexpr std::array<std::string_view, 5> kKeywordReceivers = {"this", "self", "static", "parent", "super"};

std::string_view withoutDollar(std::string_view text) {
    if (text.starts_with('$')) text.remove_prefix(1);
    return text;
}

std::string_view folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Reads only the last path part, and a dot at its very start opens no extension: "src/App.TS"
// gives "ts", while ".env" and "Makefile" give an empty string.
std::string lowerExtension(std::string_view path) {
    const std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return lowercased(name.substr(dot + 1));
}

// U8_NEXT yields a negative code point for ill-formed UTF-8, so the sign is tested before the
// character is classified. "Dog" passes, "_Dog" does not.
bool startsWithUppercaseLetter(std::string_view text) {
    if (text.empty()) return false;
    UChar32 c = 0;
    std::int32_t i = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, static_cast<std::int32_t>(text.size()), c);
    return c >= 0 && u_charType(c) == U_UPPERCASE_LETTER;
}

// Sort keys of one kept hit. rankDefinitions fills the struct by position, so adding or moving a
// member means changing that initializer as well.
struct Ranked {
    std::size_t position = 0;
    int tier = 0;
    int callable = 0;  // a called name: 2 a function or method, 1 a type of the very name
    bool propertyFirst = false;
    bool testElsewhere = false;  // a test file's asked from outside its folder, or a declaration file's
    int proximity = 0;
    std::size_t sharedFolders = 0;  // leading folders the candidate shares with the context
    std::size_t pathBytes = 0;
};

// Gives the folders only, since the piece after the last slash is not pushed: "src/lib/a.ts" gives
// "src" and "lib". The views point into the caller's text, which must outlive them.
std::vector<std::string_view> folderParts(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/')) {
        parts.push_back(path.substr(0, slash));
        path.remove_prefix(slash + 1);
    }
    return parts;
}

}  // namespace

// Folder names must match whole and in this case, so "src/latest/a.ts" is no test path, while
// "FooTest.php" and "foo_test.go" match by file name.
bool isTestPath(std::string_view path) {
    for (std::string_view part : folderParts(path))
        if (part == "test" || part == "tests" || part == "testing" || part == "__tests__" || part == "spec" ||
            part == "specs")
            return true;
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.starts_with("test_") || name == "conftest.py" || name.find("_test.") != std::string_view::npos ||
           name.find(".test.") != std::string_view::npos || name.find(".spec.") != std::string_view::npos ||
           name.find("Test.") != std::string_view::npos;
}

namespace {

// A declaration file (".d.ts") describes code written elsewhere: the
// source's own declaration is the better answer.
bool isDeclarationFile(std::string_view path) {
    return path.ends_with(".d.ts") || path.ends_with(".d.mts") || path.ends_with(".d.cts");
}

// The index stays in range because a folder that starts with top without equalling it is longer.
// The slash test keeps "a/tests2" from counting as below "a/tests"; an empty top, the root, holds
// every folder.
bool isAtOrBelow(std::string_view folder, std::string_view top) {
    return top.empty() || folder == top || (folder.starts_with(top) && folder[top.size()] == '/');
}

}  // namespace

// Follows the single parent of each start for at most kMaxAncestors steps. Stopping at a name
// already gathered or among the starts ends cycles: if a and b are each other's parent, starting
// from a gives just b. The starts are never in the result, so a caller that wants them adds them.
NameSet ancestors(const NameSet& names, const ParentMap& parents) {
    NameSet result;
    for (const std::string& start : names) {
        std::string current = start;
        for (int added = 0; added < kMaxAncestors; ++added) {
            const auto it = parents.find(current);
            if (it == parents.end()) break;
            const std::string& next = it->second;
            if (result.contains(next) || names.contains(next)) break;
            result.insert(next);
            current = next;
        }
    }
    return result;
}

// The rule comes from the hit's own file, not the file asking. Properties, constants and the kind
// Type are compared exactly in every language.
bool ignoresCase(const SymbolHit& hit) {
    switch (hit.kind) {
        case SymbolKind::Class:
        case SymbolKind::Interface:
        case SymbolKind::Trait:
        case SymbolKind::Enum:
        case SymbolKind::Function:
        case SymbolKind::Method: return nameRulesForExtension(lowerExtension(hit.path)).ignoresCase;
        default: return false;
    }
}

bool nameMatches(std::string_view name, const SymbolHit& hit) {
    return hit.name == name || (ignoresCase(hit) && lowercased(hit.name) == lowercased(name));
}

int kindWeight(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Class:
        case SymbolKind::Interface:
        case SymbolKind::Trait:
        case SymbolKind::Enum: return 0;
        case SymbolKind::Function:
        case SymbolKind::Type: return 1;
        case SymbolKind::Method: return 2;
        case SymbolKind::Property:
        case SymbolKind::Constant: return 3;
    }
    return 3;
}

std::vector<SymbolHit> rankDefinitions(std::string_view rawName, const std::vector<SymbolHit>& candidates,
                                       const SymbolContext& context, const std::vector<std::string>& fileTypes,
                                       const ParentMap& parents, std::int64_t limit, bool called) {
    // A leading "$" marks a variable, except where it is a letter of names.
    const bool dollarLetter = DefinitionResolver::keepsDollarInNames(context.path);
    // "$count" is looked up as "count" and later lifts properties over other hits of equal tier
    // and callable value.
    const bool dollarName = !dollarLetter && rawName.starts_with('$');
    const std::string_view name = dollarName ? rawName.substr(1) : rawName;

    std::vector<const SymbolHit*> kept;
    for (const SymbolHit& hit : candidates)
        if (nameMatches(name, hit)) kept.push_back(&hit);
    // Later steps rely on this exit: max_element needs a non-empty range, and a negative limit
    // would turn huge when cast to size_t.
    if (kept.empty() || limit <= 0) return {};

    NameSet types;
    for (const auto& type : fileTypes) types.insert(lowercased(type));
    const NameSet typeAncestors = ancestors(types, parents);

    const std::string receiver = context.receiver.value_or(std::string());
    const std::string_view receiverText = dollarLetter ? std::string_view(receiver) : withoutDollar(receiver);
    const std::string r = lowercased(receiverText);
    const bool keywordReceiver =
        std::find(kKeywordReceivers.begin(), kKeywordReceivers.end(), r) != kKeywordReceivers.end();
    // The case test needs the receiver as written, since r is already lowercased. "Dog" counts as
    // a type, "Self" as a keyword and "dog" as neither.
    const bool typeReceiver = !keywordReceiver && startsWithUppercaseLetter(receiverText);
    NameSet receiverTypes;
    if (typeReceiver) {
        receiverTypes = ancestors(NameSet{r}, parents);
        receiverTypes.insert(r);
    }

    const SymbolAccess access = context.access;
    // Higher is better. For the receiver "Dog" with parent Animal, a member of Dog gets 6, of
    // Animal 5, of Cat 2, and a hit without a container 1. A tier above 3 means the container
    // matched the receiver or the file's types, save after `new`, where 4 is simply a class.
    const auto tierOf = [&](const SymbolHit& hit) -> int {
        const std::optional<std::string> c = hit.container ? std::optional(lowercased(*hit.container)) : std::nullopt;
        const SymbolKind k = hit.kind;
        if (typeReceiver && (access == SymbolAccess::Instance || access == SymbolAccess::Static)) {
            if (!c) return 1;
            if (*c == r) return 6;
            return receiverTypes.contains(*c) ? 5 : 2;
        }
        if (access == SymbolAccess::New) {
            if (k == SymbolKind::Class) return 4;
            if (k == SymbolKind::Interface || k == SymbolKind::Trait || k == SymbolKind::Enum) return 3;
            return c ? 1 : 2;
        }
        if (access == SymbolAccess::Plain) {
            if (isType(k) || k == SymbolKind::Function || k == SymbolKind::Type) return 3;
            if (!c || k == SymbolKind::Method) return 2;
            return 1;  // a property or constant of some type
        }
        if (access == SymbolAccess::Static) {
            if (r == "self" || r == "static") {
                if (!c) return 1;
                if (types.contains(*c)) return 5;
                return typeAncestors.contains(*c) ? 4 : 2;
            }
            // The file's own types are not among their ancestors, so an override in this file gets
            // 2 and the inherited declaration 5.
            if (r == "parent" || r == "super") {
                if (!c) return 1;
                return typeAncestors.contains(*c) ? 5 : 2;
            }
            if (c) return 3;
            return isType(k) ? 2 : 1;
        }
        // Instance access.
        if ((r == "this" || r == "self") && c) {
            if (types.contains(*c)) return 5;
            if (typeAncestors.contains(*c)) return 4;
        }
        // Also the fallback for this and self when the container is neither a file type nor an
        // ancestor, so an unknown parent chain still leaves ranked hits.
        if (!c) return 1;
        return k == SymbolKind::Method || k == SymbolKind::Property ? 3 : 2;
    };

    const std::optional<std::string_view> contextPath =
        context.path ? std::optional<std::string_view>(*context.path) : std::nullopt;
    // What the context path gives is the same for every candidate.
    const auto contextFolder = contextPath ? folderOf(*contextPath) : std::string_view();
    const std::vector<std::string_view> mine =
        contextPath ? folderParts(*contextPath) : std::vector<std::string_view>();
    const bool contextIsDeclaration = contextPath && isDeclarationFile(*contextPath);
    std::vector<Ranked> ranked;
    ranked.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const SymbolHit& hit = *kept[i];
        Ranked entry{i, tierOf(hit), 0, dollarName && hit.kind == SymbolKind::Property, false, 0, 0, hit.path.size()};
        // In a call of "Foo", a function or method gets 2, a class spelled exactly so 1, and a
        // class matched only by ignoring case 0.
        if (called)
            entry.callable = hit.kind == SymbolKind::Function || hit.kind == SymbolKind::Method ? 2
                             : isType(hit.kind) && hit.name == name                             ? 1
                                                                                                : 0;
        if (contextPath) {
            if (hit.path == *contextPath) entry.proximity = 2;
            else if (folderOf(hit.path) == contextFolder) entry.proximity = 1;
            // Nearer folders first: the same package, then the same top
            // folder, before scripts, benchmarks or docs elsewhere; and a test
            // helper only answers the tests at or below its own folder.
            const auto theirs = folderParts(hit.path);
            // For "src/app/a.ts" and "src/lib/b.ts" the count ends at 1, as only "src" is shared
            // before the first difference.
            while (entry.sharedFolders < mine.size() && entry.sharedFolders < theirs.size() &&
                   mine[entry.sharedFolders] == theirs[entry.sharedFolders])
                ++entry.sharedFolders;
            entry.testElsewhere = (isTestPath(hit.path) && !isAtOrBelow(contextFolder, folderOf(hit.path))) ||
                                  (isDeclarationFile(hit.path) && !contextIsDeclaration);
        }
        ranked.push_back(entry);
    }

    // A receiver that names a type or a type keyword narrows the answer to
    // the members it really reaches, once one of them is found.
    if ((typeReceiver || keywordReceiver) && access != SymbolAccess::New) {
        // Own members at 6 push out inherited ones at 5, while a best of 3 or less ties nothing to
        // the receiver and all hits stay. Access by `new` is excluded because its class tier of 4
        // would drop the other kinds.
        const int best = std::max_element(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
                             return a.tier < b.tier;
                         })->tier;
        if (best > 3) std::erase_if(ranked, [best](const Ranked& e) { return e.tier < best; });
    }

    // The order of these tests is the ranking policy: a later key counts only when all earlier
    // ones are equal. The position comes last, so full ties keep the order of the candidates.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.tier != b.tier) return a.tier > b.tier;
        if (a.callable != b.callable) return a.callable > b.callable;
        if (a.propertyFirst != b.propertyFirst) return a.propertyFirst;
        if (a.testElsewhere != b.testElsewhere) return b.testElsewhere;
        if (a.proximity != b.proximity) return a.proximity > b.proximity;
        if (a.sharedFolders != b.sharedFolders) return a.sharedFolders > b.sharedFolders;
        if (a.pathBytes != b.pathBytes) return a.pathBytes < b.pathBytes;
        return a.position < b.position;
    });
    const std::size_t take = std::min(ranked.size(), static_cast<std::size_t>(limit));
    std::vector<SymbolHit> result;
    result.reserve(take);
    for (std::size_t i = 0; i < take; ++i) result.push_back(*kept[ranked[i].position]);
    return result;
}

FileFinder::Query query(std::string_view text) { return FileFinder::prepareQuery(text); }

FileFinder::Candidate candidate(std::string_view name) { return FileFinder::Candidate{std::string(name)}; }

// Takes prepared input, so one query can be reused over many names; the text overload below
// prepares both at each call.
std::optional<std::int64_t> score(const FileFinder::Query& q, const FileFinder::Candidate& c) {
    return FileFinder::score(q, c);
}

std::optional<std::int64_t> score(std::string_view text, std::string_view name) {
    return SymbolRanker::score(query(text), candidate(name));
}

}  // namespace tolvan::SymbolRanker
