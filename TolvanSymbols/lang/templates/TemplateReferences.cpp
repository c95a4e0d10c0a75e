/*
 * Finds the definitions that a position in a template refers to. The rules are tried on the tag
 * name around the position first, then on the innermost quoted text of its line, and a rule turns
 * that text into groups of lookups. Groups run in order until one gives rows, and `resolve`
 * answers a single lookup from registrations, file paths, declared types or the scopes of the
 * syntax tree. Lookups by path share one suffix search, whose results are then either narrowed to
 * an exact path or ranked by closeness to the template.
 */
#include "TolvanSymbols/lang/templates/TemplateReferences.h"

#include <algorithm>
#include <set>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/lang/templates/TemplateNames.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SourceText.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::TemplateReferences {
namespace {

using Kind = TemplateLookup::Kind;

// Bytes from 0x80 up count as name bytes, so a name with non-ASCII UTF-8 letters is not cut in the
// middle. The cast to unsigned char matters: std::isalnum is undefined for a negative char.
bool isNameByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return std::isalnum(b) != 0 || c == '-' || c == '.' || c == ':' || c == '_' || b >= 0x80;
}
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isQuote(char c) { return c == '"' || c == '\'' || c == '`'; }

std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}
std::string lastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
std::string joinedPath(const std::string& folder, std::string_view file) {
    return folder.empty() ? std::string(file) : folder + "/" + std::string(file);
}

// The folders of a path without its last component: "app/views/show.html" gives "app" and "views",
// and a bare file name gives none.
std::vector<std::string> folderParts(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (!parts.empty()) parts.pop_back();
    return parts;
}

std::vector<Definition> fileRows(const std::vector<std::string>& paths) {
    std::vector<Definition> rows;
    for (const std::string& p : paths) rows.push_back(Definition{p, 1, ""});
    return rows;
}

// filesEnding also returns deeper paths and, failing a match in the same case, paths in another
// case. Comparing the whole path drops both, so "parts/nav.html" does not match
// "app/parts/nav.html".
std::vector<std::string> exactlyAt(const std::string& relative, const SymbolWorld& world) {
    std::vector<std::string> out;
    for (std::string& p : filesEnding(relative, world))
        if (p == relative) out.push_back(std::move(p));
    return out;
}

// A position inside "<script" or "<style" up to its closing tag's ">".
bool insideElement(std::int64_t offset, std::string_view bytes, std::string_view element) {
    const std::string open = "<" + std::string(element);
    const std::string close = "</" + std::string(element);
    auto markAt = [&](const std::string& mark, std::size_t from) {
        for (std::size_t at = bytes.find(mark, from); at != std::string_view::npos; at = bytes.find(mark, at + 1)) {
            // The byte after the mark must not continue a name, or "<scripts" would pass for
            // "<script".
            const std::size_t after = at + mark.size();
            if (after >= bytes.size() || !isNameByte(bytes[after])) return at;
        }
        return std::string_view::npos;
    };
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = markAt(open, from);
        if (start == std::string_view::npos || static_cast<std::int64_t>(start) > offset) return false;
        const std::size_t closing = markAt(close, start + open.size());
        if (closing == std::string_view::npos) return true;
        const std::size_t gt = bytes.find('>', closing);
        // The search goes on after the closing tag, so a later element is still checked. A closing
        // tag with no ">" ends just past its "<".
        const std::size_t end = gt == std::string_view::npos ? closing + 1 : gt + 1;
        if (offset < static_cast<std::int64_t>(end)) return true;
        from = end;
    }
}

// The rows of the first group that finds any, duplicates dropped.
std::vector<Definition> tryGroups(const TemplateLookupGroups& groups, std::string_view path, const SyntaxTree* tree,
                                  const SymbolWorld& world) {
    // Group order is precedence: a later group is not looked up once an earlier one gives rows,
    // while the lookups within one group are merged in their order.
    for (const auto& group : groups) {
        std::vector<Definition> rows;
        for (const TemplateLookup& lookup : group)
            for (Definition& row : resolve(lookup, path, tree, world))
                if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(std::move(row));
        if (!rows.empty()) return rows;
    }
    return {};
}

std::vector<Definition> registeredRows(const std::string& name, const SymbolWorld& world) {
    std::vector<Definition> rows;
    for (const auto& [file, registration] : world.registrations(RegistrationKind::Tag, name)) {
        std::vector<Definition> found;
        if (registration.target)
            for (const DeclaredType& t : DefinitionEngine::declarations(*registration.target, world))
                found.push_back(Definition{t.path, t.facts.line, t.facts.name});
        // The module's files stand in only when no declaration of the target type was found.
        if (found.empty() && registration.module) found = fileRows(world.pathsMatching(*registration.module));
        rows.insert(rows.end(), found.begin(), found.end());
    }
    return rows;
}

std::vector<Definition> joinedRows(const TemplateLookup& lookup, std::string_view path, const SymbolWorld& world) {
    // The lookup applies only where the world holds a file with one of the marker names; without
    // markers it gives nothing.
    const bool marked = std::any_of(lookup.markers.begin(), lookup.markers.end(),
                                    [&](const std::string& m) { return !world.pathsNamed(m).empty(); });
    if (!marked) return {};
    const std::vector<std::string> words = TemplateNames::words(lookup.name);
    std::set<std::string> fileNames;
    // Folders may supply the leading words, so the file can be named after any tail of them. For
    // "UserCard" and ext "vue" the set holds UserCard.vue, user-card.vue, Card.vue and card.vue.
    for (std::size_t first = 0; first < words.size(); ++first) {
        const std::vector<std::string> suffix(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
        std::string plain;
        for (const std::string& w : suffix) plain += w;
        fileNames.insert(plain + "." + lookup.ext);
        fileNames.insert(TemplateNames::kebabCase(suffix) + "." + lookup.ext);
    }
    std::vector<std::string> collected;
    const std::string wanted = lowercased(lookup.name);
    for (const std::string& fileName : fileNames)
        for (std::string& p : world.pathsNamed(fileName)) {
            // A matching file name is not enough: the name derived from the whole path must equal
            // the wanted one, so for "UserCard" a Card.vue counts under user/ but not under post/.
            const auto name = TemplateNames::componentName(p, lookup.folder, lookup.ext);
            if (name && lowercased(*name) == wanted &&
                std::find(collected.begin(), collected.end(), p) == collected.end())
                collected.push_back(std::move(p));
        }
    return fileRows(nearest(std::move(collected), path));
}

std::vector<Definition> renderedRows(const std::string& name, std::string_view path, const SymbolWorld& world) {
    // The file's name up to its first "." (leading dots skipped).
    const std::string fileName = lastComponent(path);
    const std::size_t first = std::min(fileName.find_first_not_of('.'), fileName.size());
    const std::string base = fileName.substr(first, fileName.find('.', first) - first);
    const std::string folder = folderOf(path);
    // Keys go from most to least specific. For "app/views/orders/show.html.erb" they are
    // "app/views/orders/show", "app/views/orders", "app/views" and "app".
    std::vector<std::string> keys{joinedPath(folder, base)};
    for (std::vector<std::string> parts = folderParts(path); !parts.empty(); parts.pop_back()) {
        std::string k;
        for (const std::string& p : parts) k += (k.empty() ? "" : "/") + p;
        keys.push_back(k);
    }
    for (const std::string& key : keys) {
        for (const auto& [file, registration] : world.registrations(RegistrationKind::Views, key)) {
            if (Registration::key(registration.name) != Registration::key(key)) continue;
            const LanguagePack* pack = LanguagePacks::packForPath(file);
            if (!pack || !pack->references) continue;
            if (pack->source != PackSource::Scripts && !pack->isAvailable()) continue;
            const auto resolution = pack->references->resolveFile(registration, path, name, world);
            if (!resolution) continue;
            std::vector<Definition> rows =
                DefinitionEngine::definitions(*resolution, world, pack->references->ignoresCase());
            if (!rows.empty()) return rows;
        }
    }
    return {};
}

}  // namespace

// No value and an empty list differ: no value means that no rule produced a lookup here, an empty
// list that some rule did but nothing was found. Tag rules that find nothing do not stop the path
// rules from being tried.
std::optional<std::vector<Definition>> definitions(std::int64_t offset, std::string_view bytes, std::string_view path,
                                                   const TemplateRules& rules, const SyntaxTree* tree,
                                                   const SymbolWorld& world) {
    const auto count = static_cast<std::int64_t>(bytes.size());
    if (offset < 0 || offset >= count) return std::nullopt;
    bool found = false;
    if (!rules.tags.empty())
        if (const auto tag = tagName(offset, bytes)) {
            for (const TagRule& rule : rules.tags) {
                if (rule.region == TagRule::Region::Markup && insideScriptOrStyle(offset, bytes)) continue;
                const TemplateLookupGroups groups = rule.lookups(*tag);
                if (groups.empty()) continue;
                std::vector<Definition> rows = tryGroups(groups, path, tree, world);
                if (!rows.empty()) return rows;
                found = true;
            }
        }
    const auto answer = [&]() -> std::optional<std::vector<Definition>> {
        if (found) return std::vector<Definition>{};
        return std::nullopt;
    };
    if (rules.paths.empty()) return answer();
    // The search for the line's start begins one byte before the offset, so a position on a line
    // feed belongs to the line which that feed ends. Offset 0 is handled apart because one less
    // would wrap when cast to size_t.
    const std::size_t feed =
        offset == 0 ? std::string_view::npos : bytes.rfind('\n', static_cast<std::size_t>(offset - 1));
    const std::int64_t lineStart = feed == std::string_view::npos ? 0 : static_cast<std::int64_t>(feed) + 1;
    const std::size_t next = bytes.find('\n', static_cast<std::size_t>(offset));
    const std::int64_t lineEnd = next == std::string_view::npos ? count : static_cast<std::int64_t>(next);
    const auto literal = quotedLiteral(offset, lineStart, lineEnd, bytes);
    if (!literal) return answer();
    const std::string text =
        cutText(bytes, static_cast<std::uint64_t>(literal->first + 1), static_cast<std::uint64_t>(literal->second));
    const std::string lead = leadText(literal->first, bytes);
    for (const PathRule& rule : rules.paths) {
        if (!rule.matches(lead)) continue;
        const TemplateLookupGroups groups = rule.lookups(text);
        if (groups.empty()) continue;
        std::vector<Definition> rows = tryGroups(groups, path, tree, world);
        if (!rows.empty()) return rows;
        found = true;
    }
    return answer();
}

// Each kind reads only some of the lookup's fields. A lookup that can't be answered, for lack of a
// tree, a type or a match, gives an empty list, and tryGroups moves on when its whole group is
// empty.
std::vector<Definition> resolve(const TemplateLookup& lookup, std::string_view path, const SyntaxTree* tree,
                                const SymbolWorld& world) {
    switch (lookup.kind) {
        case Kind::Scope: {
            if (!tree || !tree->pack().references) return {};
            const ReferenceResolver& resolver = *tree->pack().references;
            const auto resolution = resolver.resolveName(*tree, lookup.name, path, world);
            if (!resolution) return {};
            return DefinitionEngine::definitions(*resolution, world, resolver.ignoresCase());
        }
        case Kind::Registered: return registeredRows(lookup.name, world);
        case Kind::File: return fileRows(nearest(filesEnding(lookup.path, world), path));
        case Kind::Relative:
            // From "app/pages/home.html" the path "../parts/nav.html" joins to
            // "app/pages/../parts/nav.html" and folds to "app/parts/nav.html". exactlyAt compares
            // plain text, so the folding must come first.
            return fileRows(exactlyAt(TemplateNames::normalizedPath(joinedPath(folderOf(path), lookup.path)), world));
        case Kind::Namespaced: {
            std::vector<std::string> found;
            for (const auto& [file, registration] : world.registrations(RegistrationKind::Views, lookup.name)) {
                if (!registration.folder) continue;
                for (std::string& p :
                     exactlyAt(TemplateNames::normalizedPath(*registration.folder) + "/" + lookup.path, world))
                    found.push_back(std::move(p));
            }
            return fileRows(found);
        }
        case Kind::Beside: {
            std::vector<std::string> found;
            // Here the path is relative to the folder of each file named `lookup.name`, not to the
            // template's folder.
            for (const std::string& holder : world.pathsNamed(lookup.name))
                for (std::string& p :
                     exactlyAt(TemplateNames::normalizedPath(joinedPath(folderOf(holder), lookup.path)), world))
                    found.push_back(std::move(p));
            return fileRows(found);
        }
        case Kind::Joined: return joinedRows(lookup, path, world);
        case Kind::Type:
            if (!lookup.type) return {};
            return DefinitionEngine::definitions(Resolution{Resolution::Type{*lookup.type}}, world, true);
        case Kind::Own:
            if (lastComponent(path) == lookup.name) return {Definition{std::string(path), 1, ""}};
            return {};
        case Kind::Rendered: return renderedRows(lookup.name, path, world);
    }
    return {};
}

// Reads the tag name that covers the offset, in an opening or a closing tag: any position in
// "x-card" works in both "<x-card" and "</x-card". An offset on the "<" or "/" gives nothing,
// since neither is a name byte.
std::optional<std::string> tagName(std::int64_t offset, std::string_view bytes) {
    const auto count = static_cast<std::int64_t>(bytes.size());
    if (offset <= 0 || offset >= count || !isNameByte(bytes[static_cast<std::size_t>(offset)])) return std::nullopt;
    std::int64_t start = offset;
    while (start > 0 && isNameByte(bytes[static_cast<std::size_t>(start - 1)])) --start;
    if (start == 0) return std::nullopt;
    const char before = bytes[static_cast<std::size_t>(start - 1)];
    if (before != '<' && !(before == '/' && start >= 2 && bytes[static_cast<std::size_t>(start - 2)] == '<'))
        return std::nullopt;
    const char first = bytes[static_cast<std::size_t>(start)];
    // A leading dot is accepted only before a letter, as in "<.button".
    const bool dotted = first == '.' && start + 1 < count && isAsciiLetter(bytes[static_cast<std::size_t>(start + 1)]);
    if (!isAsciiLetter(first) && !dotted) return std::nullopt;
    std::int64_t end = offset;
    while (end < count && isNameByte(bytes[static_cast<std::size_t>(end)])) ++end;
    return cutText(bytes, static_cast<std::uint64_t>(start), static_cast<std::uint64_t>(end));
}

bool insideScriptOrStyle(std::int64_t offset, std::string_view bytes) {
    return insideElement(offset, bytes, "script") || insideElement(offset, bytes, "style");
}

// Returns the positions of the two quotes of the innermost literal around the offset, searching
// from `from` up to but not including `to`. In a="b('c')" with offset 6 on the c, the first pass
// finds quotes 2 and 9, the second 5 and 7, and the third finds none, so 5 and 7 are returned.
std::optional<std::pair<std::int64_t, std::int64_t>> quotedLiteral(std::int64_t offset, std::int64_t from,
                                                                   std::int64_t to, std::string_view bytes) {
    // Narrowed in a loop, not by recursion: quotes inside quotes may nest as
    // often as a line repeats them.
    std::optional<std::pair<std::int64_t, std::int64_t>> innermost;
    for (;;) {
        std::optional<std::pair<std::int64_t, std::int64_t>> found;
        for (std::int64_t i = from; i < to; ++i) {
            const char q = bytes[static_cast<std::size_t>(i)];
            if (!isQuote(q)) continue;
            std::int64_t p = i + 1;
            // A backslash skips the byte after it, so an escaped quote does not close the literal.
            // The skip may land past `to`, hence the >= test below.
            while (p < to && bytes[static_cast<std::size_t>(p)] != q)
                p += bytes[static_cast<std::size_t>(p)] == '\\' ? 2 : 1;
            if (p >= to) return innermost;  // an unclosed quote hides what follows it
            // Both comparisons are strict: a position on a quote is outside its literal.
            if (i < offset && offset < p) {
                found = std::make_pair(i, p);
                break;
            }
            i = p;
        }
        if (!found) return innermost;
        innermost = found;
        // The next pass looks strictly between the two quotes, so the range shrinks each time and
        // the loop ends.
        from = found->first + 1;
        to = found->second;
    }
}

// The text before the quote that path rules match against: the quote's own line and up to two
// lines above, at most 401 bytes. Line breaks become spaces, so a rule sees a call split over
// lines as one line.
std::string leadText(std::int64_t quote, std::string_view bytes) {
    std::int64_t start = quote;
    int feeds = 0;
    for (int steps = 0; start > 0 && steps < 401; ++steps) {
        if (bytes[static_cast<std::size_t>(start - 1)] == '\n' && ++feeds == 3) break;
        --start;
    }
    std::string text = cutText(bytes, static_cast<std::uint64_t>(start), static_cast<std::uint64_t>(quote));
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

// Files whose path is `relative` or ends with it at a folder boundary. A match in the same case
// wins: paths that differ in case are returned only when none matches exactly.
std::vector<std::string> filesEnding(std::string_view relative, const SymbolWorld& world) {
    const std::string name = lastComponent(relative);
    if (name.empty()) return {};
    const std::vector<std::string> candidates = world.pathsNamed(name);
    // The leading slash keeps "parts/nav.html" from matching "app/subparts/nav.html".
    const std::string tail = "/" + std::string(relative);
    std::vector<std::string> out;
    for (const std::string& c : candidates)
        if (c == relative || c.ends_with(tail)) out.push_back(c);
    if (!out.empty()) return out;
    const std::string lower = lowercased(relative);
    const std::string lowerTail = "/" + lower;
    for (const std::string& c : candidates) {
        const std::string l = lowercased(c);
        if (l == lower || l.ends_with(lowerTail)) out.push_back(c);
    }
    return out;
}

// Keeps the candidates that share the most leading folders with `path`, then the shallowest of
// those, sorted; ties all stay. For "app/pages/home.html", the candidates "lib/nav.html",
// "app/parts/nav.html" and "app/pages/menu/nav.html" share 0, 1 and 2 folders, so only the last is
// kept, though it is the deepest.
std::vector<std::string> nearest(std::vector<std::string> candidates, std::string_view path) {
    if (candidates.size() < 2) return candidates;
    const std::vector<std::string> mine = folderParts(path);
    auto score = [&](const std::string& c) {
        const std::vector<std::string> theirs = folderParts(c);
        std::size_t shared = 0;
        while (shared < mine.size() && shared < theirs.size() && mine[shared] == theirs[shared]) ++shared;
        return shared;
    };
    auto depth = [](const std::string& c) { return folderParts(c).size() + 1; };
    std::size_t best = 0;
    for (const std::string& c : candidates) best = std::max(best, score(c));
    std::erase_if(candidates, [&](const std::string& c) { return score(c) != best; });
    std::size_t shallowest = SIZE_MAX;
    for (const std::string& c : candidates) shallowest = std::min(shallowest, depth(c));
    std::erase_if(candidates, [&](const std::string& c) { return depth(c) != shallowest; });
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

}  // namespace tolvan::TemplateReferences
