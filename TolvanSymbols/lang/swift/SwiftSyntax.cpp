/*
 * Reads Swift syntax nodes by comparing node types, field names and token text, and turns them
 * into plain strings, nodes or yes/no answers. No symbol is looked up: a name comes back as it is
 * spelled, and the typer decides afterwards what it refers to. A shape that a reader does not
 * recognise gives nullopt, an empty result or false, so callers must treat these as ordinary
 * answers. Nested names travel as dotted strings such as "A.B", built with joined and taken apart
 * with splitDots.
 */
#include "TolvanSymbols/lang/swift/SwiftSyntax.h"

#include <algorithm>
#include <cctype>

namespace tolvan::SwiftSyntax {
namespace {

// The cast is required: a byte of a non-ASCII character can be negative as a plain char, and
// std::isalnum is undefined for that. The dot counts as a word character so that a nested name
// such as "Models.Store" passes.
bool isSwiftWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }

// A binding pattern variable: under "bound_identifier", or a plain name in a
// pattern that no "." turns into an enum case.
bool isBindingChild(const std::vector<FieldChild>& siblings, std::size_t i, const std::string& parentType,
                    std::string_view name) {
    const SyntaxNode& c = siblings[i].node;
    if (c.type() != "simple_identifier" || c.text() != name) return false;
    if (siblings[i].field == "bound_identifier") return true;
    // The siblings include unnamed tokens, so in the pattern ".loaded" the "." sits right before
    // the identifier and marks an enum case. The i == 0 test must come first, or siblings[i - 1]
    // would be read out of range.
    return parentType == "pattern" && (i == 0 || siblings[i - 1].node.type() != ".");
}

}  // namespace

const std::unordered_set<std::string>& typeDeclarationNodes() {
    static const std::unordered_set<std::string> kNodes{"class_declaration", "protocol_declaration"};
    return kNodes;
}

const std::unordered_set<std::string>& localScopeNodes() {
    static const std::unordered_set<std::string> kNodes{"function_declaration",
                                                        "init_declaration",
                                                        "deinit_declaration",
                                                        "lambda_literal",
                                                        "computed_property",
                                                        "subscript_declaration",
                                                        "protocol_function_declaration",
                                                        "computed_getter",
                                                        "computed_setter",
                                                        "computed_modify",
                                                        "willset_clause",
                                                        "didset_clause",
                                                        "willset_didset_block"};
    return kNodes;
}

// Empty parts are dropped, so leading, trailing and doubled slashes do not change the key.
// "App/Sources/Core/Net/Client.swift" splits into five parts with "Sources" at index 1, so the
// first 1 + 2 parts are joined into "App/Sources/Core".
std::string moduleKey(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.empty()) return "";
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (parts[i] != "Sources" && parts[i] != "Tests") continue;
        // A module folder must be followed by at least one more part. In "App/Sources/main.swift"
        // the index is 1 and 1 + 2 < 3 is false, so main.swift is not taken for a folder; the loop
        // ends and the fallback gives "App/Sources".
        if (i + 2 < parts.size()) return joined(std::vector<std::string>(parts.begin(), parts.begin() + i + 2), "/");
        break;
    }
    // Examples of the fallback: "App/Models/User.swift" gives "App/Models", "App/main.swift" gives
    // "App", and a bare file name gives the empty key.
    if (parts.size() >= 3) return parts[0] + "/" + parts[1];
    if (parts.size() == 2) return parts[0];
    return "";
}

std::optional<std::string> typeName(const std::optional<SyntaxNode>& start) {
    // Wrappers are unwrapped in a loop: a type nested a hundred thousand
    // levels deep costs no stack.
    std::optional<SyntaxNode> node = start;
    // A missing child is stored in node as an empty optional, which ends the loop and gives
    // nullopt, so the branches need no check of their own for it.
    while (node) {
        const std::string& type = node->type();
        if (type == "user_type") {
            std::vector<std::string> parts;
            // Only direct type_identifier children are read. Generic arguments sit in other child
            // nodes, so Cache.Entry<Int> gives "Cache.Entry".
            for (const SyntaxNode& c : node->namedChildren())
                if (c.type() == "type_identifier") parts.push_back(c.text());
            if (parts.empty()) return std::nullopt;
            return joined(parts, ".");
        }
        if (type == "type_identifier") return node->text();
        if (type == "optional_type") {
            std::optional<SyntaxNode> wrapped = node->child("wrapped");
            if (!wrapped) {
                const std::vector<SyntaxNode> named = node->namedChildren();
                if (!named.empty()) wrapped = named.front();
            }
            node = wrapped;
        } else if (type == "type_annotation") {
            node = node->child("name");
        } else if (type == "opaque_type" || type == "existential_type" || type == "implicitly_unwrapped_type" ||
                   type == "parenthesized_type") {
            const std::vector<SyntaxNode> named = node->namedChildren();
            if (named.empty()) return std::nullopt;
            node = named.front();
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// An extension of a nested type, such as extension A.B, has a user_type as its name and gives the
// components A and B, with node moved on to the identifier B. Other names give one component with
// their whole text.
std::optional<DeclaredName> declaredName(const SyntaxNode& declaration) {
    const std::optional<SyntaxNode> name = declaration.child("name");
    if (!name) return std::nullopt;
    if (name->type() != "user_type") return DeclaredName{{name->text()}, *name};
    DeclaredName out{{}, *name};
    for (const SyntaxNode& c : name->namedChildren()) {
        if (c.type() != "type_identifier") continue;
        out.components.push_back(c.text());
        out.node = c;
    }
    // Keeps the promise of at least one component; a name without a type_identifier counts as
    // unreadable.
    if (out.components.empty()) return std::nullopt;
    return out;
}

std::string declarationKind(const SyntaxNode& declaration) {
    if (declaration.type() == "protocol_declaration") return "protocol";
    const std::optional<SyntaxNode> kind = declaration.child("declaration_kind");
    return kind ? kind->text() : "class";
}

std::vector<std::string> genericNames(const SyntaxNode& declaration) {
    const std::optional<SyntaxNode> parameters = declaration.firstChild("type_parameters");
    if (!parameters) return {};
    std::vector<std::string> names;
    // Takes the first type_identifier directly under each parameter, so for <T: Shape> the result
    // is T and not its constraint.
    for (const SyntaxNode& p : parameters->namedChildren())
        if (const auto id = p.firstChild("type_identifier")) names.push_back(id->text());
    return names;
}

// Only direct children are scanned, so an arrow inside the function type of a parameter is not
// mistaken for the declaration's own. Without an arrow the result is nullopt, which typeName
// accepts and passes on.
std::optional<SyntaxNode> returnType(const SyntaxNode& declaration) {
    bool afterArrow = false;
    for (const SyntaxNode& c : declaration.children()) {
        if (!afterArrow) {
            afterArrow = !c.isNamed() && c.type() == "->";
        } else if (c.isNamed()) {
            return c;
        }
    }
    return std::nullopt;
}

// The keyword can appear in two places: as an unnamed token directly under the declaration, or as
// a property_modifier inside its modifiers node. Both are checked.
bool isStatic(const SyntaxNode& declaration) {
    for (const SyntaxNode& c : declaration.children()) {
        if (!c.isNamed() && (c.type() == "class" || c.type() == "static")) return true;
        if (c.type() != "modifiers") continue;
        for (const SyntaxNode& m : c.namedChildren())
            if (m.type() == "property_modifier" && (m.text() == "static" || m.text() == "class")) return true;
    }
    return false;
}

std::optional<std::string> typeNameOfExpression(const SyntaxNode& expression) {
    // The suffixes are gathered walking into the targets, then checked from
    // the innermost outward; a long chain costs no stack.
    std::vector<std::string> suffixes;
    SyntaxNode node = expression;
    // Member access nests to the left: A.B.C is an access to C on the target A.B. The loop
    // therefore gathers C, then B, and stops at A; appending the suffixes in reverse gives
    // "A.B.C". A lowercase part, or a base that is not an identifier, as in A().B, gives none.
    while (node.type() == "navigation_expression") {
        const std::optional<SyntaxNode> target = node.child("target");
        const std::optional<SyntaxNode> suffix = node.child("suffix");
        const std::optional<SyntaxNode> member = suffix ? suffix->child("suffix") : std::nullopt;
        if (!target || !member) return std::nullopt;
        std::string text = member->text();
        if (!startsUpper(text)) return std::nullopt;
        suffixes.push_back(std::move(text));
        node = *target;
    }
    if (node.type() != "simple_identifier") return std::nullopt;
    std::string name = node.text();
    if (!startsUpper(name)) return std::nullopt;
    for (auto it = suffixes.rbegin(); it != suffixes.rend(); ++it) name += "." + *it;
    return name;
}

bool hasOnlyTrailingClosures(const SyntaxNode& call) {
    const std::vector<SyntaxNode> named = call.namedChildren();
    if (named.empty() || named.back().type() != "call_suffix") return false;
    const std::vector<SyntaxNode> parts = named.back().namedChildren();
    // std::all_of is true for an empty range, so a suffix without parts has to be turned down
    // beforehand.
    if (parts.empty()) return false;
    return std::all_of(parts.begin(), parts.end(), [](const SyntaxNode& p) {
        return p.type() == "lambda_literal" || p.type() == "annotated_lambda";
    });
}

std::optional<std::string> environmentType(const SyntaxNode& modifier) {
    if (modifier.type() != "attribute") return std::nullopt;
    std::string s = modifier.text();
    // Whitespace is removed first, so an attribute with inner spaces or line breaks matches the
    // same fixed prefix and suffix.
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; }), s.end());
    constexpr std::string_view kOpen = "@Environment(";
    constexpr std::string_view kClose = ".self)";
    // For "@Environment(Store.self)" the 24 characters minus 13 for the prefix and 6 for the
    // suffix leave the five of "Store". The comparison is strict about length so that the inner
    // name has at least one character.
    if (!s.starts_with(kOpen) || !s.ends_with(kClose) || s.size() <= kOpen.size() + kClose.size()) return std::nullopt;
    const std::string inner = s.substr(kOpen.size(), s.size() - kOpen.size() - kClose.size());
    if (!startsUpper(inner) || !std::all_of(inner.begin(), inner.end(), isSwiftWordChar)) return std::nullopt;
    return inner;
}

// The callee is the first named child of a call. An argument lies deeper, inside the call suffix,
// so it does not pass.
bool isCallee(const SyntaxNode& node) {
    const std::optional<SyntaxNode> parent = node.parent();
    if (!parent || parent->type() != "call_expression") return false;
    const std::vector<SyntaxNode> named = parent->namedChildren();
    return !named.empty() && named.front() == node;
}

bool binds(const SyntaxNode& subtree, std::string_view name) {
    // A lone identifier cannot tell whether it binds, since that depends on its field and on the
    // token before it. It is therefore located among its parent's children and judged there.
    if (subtree.type() == "simple_identifier" && subtree.text() == name) {
        const std::optional<SyntaxNode> parent = subtree.parent();
        if (parent) {
            const std::vector<FieldChild> siblings = childrenWithFields(*parent);
            for (std::size_t i = 0; i < siblings.size(); ++i)
                if (siblings[i].node == subtree) return isBindingChild(siblings, i, parent->type(), name);
        }
        return false;
    }
    std::vector<SyntaxNode> stack{subtree};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        // Children are tested from their parent, which supplies the siblings and field names the
        // test needs. Unnamed tokens stay in the list for that reason, but only named nodes are
        // walked further.
        const std::vector<FieldChild> children = childrenWithFields(node);
        for (std::size_t i = 0; i < children.size(); ++i)
            if (isBindingChild(children, i, node.type(), name)) return true;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (it->node.isNamed()) stack.push_back(it->node);
    }
    return false;
}

// The longest prefix comes first, so a caller that tries them in order meets the innermost scope
// first. The file's top level is not included; the typer appends the empty scope itself.
std::vector<std::string> scopePrefixes(std::string_view scope) {
    std::vector<std::string> parts = splitDots(scope);
    std::vector<std::string> out;
    while (!parts.empty()) {
        out.push_back(joined(parts, "."));
        parts.pop_back();
    }
    return out;
}

}  // namespace tolvan::SwiftSyntax
