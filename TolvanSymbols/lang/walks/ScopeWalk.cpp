#include "TolvanSymbols/lang/walks/ScopeWalk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include <tree_sitter/api.h>

#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::ScopeWalk {
namespace {

// The most nodes one question reads in the scopes around it, so a class of
// thousands of members costs a bounded walk.
constexpr std::size_t kMaxNodes = 200'000;

// A node type's words: grammars name their nodes in words joined by `_`.
bool hasWord(std::string_view type, std::string_view word) {
    for (std::size_t at = type.find(word); at != std::string_view::npos; at = type.find(word, at + 1)) {
        const bool starts = at == 0 || type[at - 1] == '_';
        const bool ends = at + word.size() == type.size() || type[at + word.size()] == '_';
        if (starts && ends) return true;
    }
    return false;
}

template <std::size_t N>
bool hasAnyWord(std::string_view type, const std::array<std::string_view, N>& words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return hasWord(type, w); });
}

// Nodes whose declarations the code after them does not see.
constexpr std::array<std::string_view, 27> kScopeWords = {
    "block",  "body",      "lambda",   "function", "method",  "constructor", "class", "interface", "enum",
    "record", "closure",   "compound", "for",      "foreach", "catch",       "try",   "switch",    "do",
    "struct", "namespace", "module",   "accessor", "object",  "trait",       "impl",  "protocol",  "extension"};
// The scopes whose declarations are seen before them too: a class's members.
constexpr std::array<std::string_view, 9> kMemberScopeWords = {"class",  "interface", "enum", "record",  "object",
                                                               "struct", "trait",     "impl", "protocol"};
// The nodes that declare a variable of their name child.
constexpr std::array<std::string_view, 17> kDeclaringWords = {
    "variable", "declarator", "parameter", "parameters", "catch",       "resource", "for",   "foreach", "lambda",
    "constant", "pattern",    "binding",   "assignment", "declaration", "property", "field", "local"};
// ... unless they declare a type, a function or a module, or are an
// expression that only uses the name (an assignment to it).
constexpr std::array<std::string_view, 18> kNotVariableWords = {
    "function", "method",  "class",      "interface",   "enum",  "struct", "type",     "module", "namespace",
    "import",   "package", "annotation", "constructor", "union", "macro",  "template", "alias",  "operator"};
// The fields a declared name stands in.
constexpr std::array<std::string_view, 6> kNameFields = {"name", "declarator", "pattern",
                                                         "left", "parameter",  "parameters"};

bool isIdentifier(std::string_view type) { return hasWord(type, "identifier") && !hasWord(type, "type"); }

bool isParameters(std::string_view type) { return hasWord(type, "parameter") || hasWord(type, "parameters"); }

// A function's parameters, its declarator and a primary constructor's
// parameters (properties of the class) stand in the scope around them.
bool opensScope(std::string_view type) {
    return hasAnyWord(type, kScopeWords) && !isParameters(type) && !hasWord(type, "declarator") &&
           !hasWord(type, "primary");
}

bool declares(std::string_view parent) {
    if (!hasAnyWord(parent, kDeclaringWords)) return false;
    if (isParameters(parent)) return true;  // a method's, a block's, a class's parameters
    if (hasAnyWord(parent, kNotVariableWords)) return false;
    return !hasWord(parent, "expression") || hasWord(parent, "lambda") || hasWord(parent, "instanceof");
}

std::string_view typeOf(TSNode node) { return ts_node_type(node); }

std::string_view textOf(const SyntaxTree& tree, TSNode node) {
    const std::string& bytes = tree.bytes();
    const std::uint32_t start = std::min<std::uint32_t>(ts_node_start_byte(node), bytes.size());
    const std::uint32_t end = std::min<std::uint32_t>(ts_node_end_byte(node), bytes.size());
    return std::string_view(bytes).substr(start, end - start);
}

bool sameNode(TSNode a, TSNode b) { return ts_node_eq(a, b); }

// A type parameter of a generic class or method: `<T>` declares the type T.
bool isTypeParameterName(TSNode parent, TSNode child) {
    return hasWord(typeOf(child), "identifier") && hasWord(typeOf(parent), "type") &&
           hasWord(typeOf(parent), "parameter");
}

// Whether `child`, standing in `parent` under `field`, is a name the parent declares.
bool isDeclaredName(TSNode parent, TSNode child, const char* field) {
    if (isTypeParameterName(parent, child)) return true;
    if (!isIdentifier(typeOf(child)) || !declares(typeOf(parent))) return false;
    if (field != nullptr) {
        const std::string_view f = field;
        return std::find(kNameFields.begin(), kNameFields.end(), f) != kNameFields.end();
    }
    const std::string_view p = typeOf(parent);
    if (hasWord(p, "parameter") || hasWord(p, "parameters") || hasWord(p, "lambda")) return true;
    // A grammar without fields names the declared variable first.
    const std::uint32_t count = ts_node_named_child_count(parent);
    for (std::uint32_t i = 0; i < count; ++i) {
        const TSNode c = ts_node_named_child(parent, i);
        if (isIdentifier(typeOf(c))) return sameNode(c, child);
    }
    return false;
}

// The last name of a declared type's text: `Map<K, V>` gives Map,
// `a.b.Reader[]` Reader, `const Node*` Node.
std::string lastTypeName(std::string_view text) {
    if (const std::size_t open = text.find_first_of("<[("); open != std::string_view::npos) text = text.substr(0, open);
    while (!text.empty() && (text.back() == ' ' || text.back() == '*' || text.back() == '&' || text.back() == '?'))
        text.remove_suffix(1);
    const std::size_t cut = text.find_last_of(".: \t\n");
    if (cut != std::string_view::npos) text = text.substr(cut + 1);
    return std::string(text);
}

// The type written for the variable `parent` declares: the parent's own
// `type` field, else its declaration's (a declarator's), else the first
// child whose node names a type (grammars without fields).
std::string declaredType(const SyntaxTree& tree, TSNode parent) {
    for (TSNode at = parent; !ts_node_is_null(at); at = ts_node_parent(at)) {
        const TSNode type = ts_node_child_by_field_name(at, "type", 4);
        if (!ts_node_is_null(type)) return lastTypeName(textOf(tree, type));
        if (!sameNode(at, parent) || !hasWord(typeOf(at), "declarator")) break;
    }
    const std::uint32_t count = ts_node_named_child_count(parent);
    for (std::uint32_t i = 0; i < count; ++i) {
        const TSNode c = ts_node_named_child(parent, i);
        if (hasWord(typeOf(c), "type")) return lastTypeName(textOf(tree, c));
    }
    return "";
}

struct Found {
    TSNode name;
    TSNode parent;
};

// The declarations of `name` in `scope`'s subtree outside `skip` (the next
// node toward the question, read as a scope of its own) and outside the
// scopes that do not hold the question.
void collect(const SyntaxTree& tree, TSNode scope, TSNode skip, std::string_view name, std::vector<Found>& found,
             std::size_t& budget) {
    struct Step {
        TSNode node;
    };
    std::vector<Step> stack{{scope}};
    while (!stack.empty() && budget > 0) {
        const TSNode node = stack.back().node;
        stack.pop_back();
        const std::uint32_t count = ts_node_child_count(node);
        for (std::uint32_t i = count; i-- > 0;) {
            --budget;
            const TSNode child = ts_node_child(node, i);
            if (!ts_node_is_named(child) || sameNode(child, skip)) continue;
            if (hasWord(typeOf(child), "identifier")) {
                if (textOf(tree, child) == name && isDeclaredName(node, child, ts_node_field_name_for_child(node, i)))
                    found.push_back({child, node});
                continue;
            }
            if (opensScope(typeOf(child))) continue;
            stack.push_back({child});
        }
    }
}

// Whether the name follows `this.`: a member of the class the code is in.
bool followsThis(std::string_view bytes, std::size_t offset) {
    std::size_t at = offset;
    while (at > 0 && (bytes[at - 1] == ' ' || bytes[at - 1] == '\t' || bytes[at - 1] == '\n')) --at;
    if (at == 0 || bytes[at - 1] != '.') return false;
    --at;
    while (at > 0 && (bytes[at - 1] == ' ' || bytes[at - 1] == '\t' || bytes[at - 1] == '\n')) --at;
    return at >= 4 && bytes.substr(at - 4, 4) == "this" &&
           (at == 4 || !std::isalnum(static_cast<unsigned char>(bytes[at - 5])));
}

bool isMemberName(std::string_view bytes, std::size_t offset) {
    std::size_t at = offset;
    while (at > 0 && (bytes[at - 1] == ' ' || bytes[at - 1] == '\t' || bytes[at - 1] == '\n' || bytes[at - 1] == '\r'))
        --at;
    if (at == 0) return false;
    if (bytes[at - 1] == '.') return true;
    // `p->x` and `T::x`, written close; `s -> s` is a lambda's arrow.
    return at == offset && at >= 2 &&
           ((bytes[at - 1] == '>' && bytes[at - 2] == '-') || (bytes[at - 1] == ':' && bytes[at - 2] == ':'));
}

}  // namespace

std::optional<ScopedDeclaration> declarationOf(const SyntaxTree& tree, std::size_t offset) {
    const std::string& bytes = tree.bytes();
    if (offset >= bytes.size()) return std::nullopt;
    const bool ofThis = followsThis(bytes, offset);
    if (!ofThis && isMemberName(bytes, offset)) return std::nullopt;
    // The chain from the root down to the name.
    std::vector<TSNode> path{ts_tree_root_node(tree.raw())};
    for (;;) {
        const TSNode child = ts_node_first_child_for_byte(path.back(), static_cast<std::uint32_t>(offset));
        if (ts_node_is_null(child) || ts_node_start_byte(child) > offset) break;
        path.push_back(child);
    }
    const TSNode target = path.back();
    if (ts_node_start_byte(target) != offset || !hasWord(typeOf(target), "identifier")) return std::nullopt;
    const std::string_view name = textOf(tree, target);
    std::size_t budget = kMaxNodes;
    // A member after `this.` is one of the innermost class's own.
    std::size_t outermost = 1;
    if (ofThis) {
        std::size_t level = path.size() - 1;
        while (level > 1 && !hasAnyWord(typeOf(path[level - 1]), kMemberScopeWords)) --level;
        if (level <= 1) return std::nullopt;
        outermost = level - 1;
    }
    // Each node toward the name, inside out; the root's own declarations are
    // the file's, which the search by name reads.
    for (std::size_t level = path.size() - 1; level-- > outermost;) {
        const TSNode scope = path[level];
        if (ofThis && level > outermost) continue;
        std::vector<Found> found;
        collect(tree, scope, path[level + 1], name, found, budget);
        if (found.empty()) continue;
        bool members = false;
        for (std::size_t up = level + 1; up-- > 0;)
            if (opensScope(typeOf(path[up]))) {
                members = hasAnyWord(typeOf(path[up]), kMemberScopeWords);
                break;
            }
        // The nearest declaration before the name; a member may come after it.
        std::optional<Found> best;
        for (const Found& f : found)
            if (ts_node_start_byte(f.name) <= offset &&
                (!best || ts_node_start_byte(f.name) > ts_node_start_byte(best->name)))
                best = f;
        if (!best && members)
            best = *std::min_element(found.begin(), found.end(), [](const Found& a, const Found& b) {
                return ts_node_start_byte(a.name) < ts_node_start_byte(b.name);
            });
        if (!best) continue;
        ScopedDeclaration out;
        out.line = static_cast<std::int64_t>(ts_node_start_point(best->name).row) + 1;
        out.nameByte = ts_node_start_byte(best->name);
        out.name = std::string(name);
        out.type = declaredType(tree, best->parent);
        return out;
    }
    return std::nullopt;
}

}  // namespace tolvan::ScopeWalk
