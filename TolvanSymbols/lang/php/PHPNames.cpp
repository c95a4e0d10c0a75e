/*
 * Turns class names as PHP source or docblocks write them into TypeRefs with a full namespace.
 * PHPNames::build records the namespace regions and their imports, and qualify later picks a
 * region by byte offset, so offsets must come from the tree that was built. The typeRefs overloads
 * go through qualify after sorting out builtin types and the words self, static and parent, which
 * enclosingClass and supers answer from the tree. The docblock readers cut a comment into tokens
 * and pass each class name they accept to the same typeRefs.
 */
#include "TolvanSymbols/lang/php/PHPNames.h"

#include <algorithm>
#include <unordered_set>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

// Anonymous classes are left out because they carry no name child; enclosingClass tests for them
// separately.
const std::unordered_set<std::string_view> kPHPClassDeclarationNodes = {"class_declaration", "interface_declaration",
                                                                        "trait_declaration", "enum_declaration"};
const std::unordered_set<std::string_view> kPHPFunctionNodes = {"method_declaration", "function_definition",
                                                                "anonymous_function", "arrow_function"};
// Entries are lower case and PHP type names ignore case, so look them up with lowercased text.
const std::unordered_set<std::string_view> kPHPBuiltinTypeNames = {"int",    "string", "bool", "float",    "array",
                                                                   "mixed",  "void",   "null", "callable", "iterable",
                                                                   "object", "false",  "true", "never"};
// Wider than the list for native types: words such as "integer" or "resource" are types by
// convention in a docblock, but in a native declaration they can name a class.
const std::unordered_set<std::string_view> kPHPDocBuiltinTypeNames = {
    "int",          "string",       "bool",      "float",    "array",
    "mixed",        "void",         "null",      "callable", "iterable",
    "object",       "false",        "true",      "never",    "integer",
    "boolean",      "double",       "resource",  "list",     "non-empty-string",
    "positive-int", "class-string", "array-key", "scalar",   "numeric"};

// Returns a view into the argument, which has to outlive it. Newlines are kept.
std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Empty pieces are dropped, so a leading backslash adds nothing: "\App\User" and "App\User" both
// give "App", "User". The pieces are views into the argument.
std::vector<std::string_view> backslashPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\\', start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        // Steps past the backslash; after the last piece this becomes size + 1, which ends the
        // loop.
        start = end + 1;
    }
    return pieces;
}

// Adds the class imports of one use declaration to the region, keyed by lowercased alias because
// PHP class names ignore case. `use App\{User, Post as P};` stores "user" as "App\User" and "p" as
// "App\Post".
void readUseDeclaration(const SyntaxNode& declaration, PHPNames::Region& region) {
    for (const SyntaxNode& c : declaration.children()) {
        const std::string text = c.text();
        if (text == "function" || text == "const") return;  // function and constant imports name no class
    }
    // Set for a group import, where the shared part stands outside the braces and has to be put
    // before each clause's name.
    const auto prefixNode = declaration.firstChild("namespace_name");
    const std::string prefix = prefixNode ? prefixNode->text() : "";
    std::vector<SyntaxNode> clauses;
    for (const SyntaxNode& c : declaration.namedChildren()) {
        if (c.type() == "namespace_use_clause") clauses.push_back(c);
        if (c.type() == "namespace_use_group")
            for (const SyntaxNode& g : c.namedChildren())
                if (g.type() == "namespace_use_clause") clauses.push_back(g);
    }
    for (const SyntaxNode& clause : clauses) {
        // The grammar may put the function or const keyword on the clause.
        bool namesClass = true;
        for (const SyntaxNode& c : clause.children())
            if (!c.isNamed() && (c.text() == "function" || c.text() == "const")) namesClass = false;
        if (!namesClass) continue;
        std::optional<SyntaxNode> imported;
        // The imported name is the first named child that isn't the alias, whatever its node type,
        // so plain and qualified names both work.
        for (const SyntaxNode& c : clause.namedChildren()) {
            const auto field = c.fieldName();
            if (!field || *field != "alias") {
                imported = c;
                break;
            }
        }
        if (!imported) continue;
        std::string name = imported->text();
        if (!prefix.empty()) name = prefix + "\\" + name;
        // Stored names have no leading backslash, the form qualify returns.
        if (name.starts_with("\\")) name.erase(0, 1);
        std::string alias;
        if (const auto a = clause.child("alias")) {
            alias = a->text();
        } else {
            const auto pieces = backslashPieces(name);
            if (!pieces.empty()) alias = std::string(pieces.back());
        }
        // A later import under the same alias replaces the earlier one.
        region.uses[lowercased(alias)] = name;
    }
}

std::string cutBefore(std::string_view text, std::string_view stops) {
    const std::size_t at = text.find_first_of(stops);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

// The cast matters: std::isalpha is undefined for negative values, which a plain char can hold.
// Bytes from 0x80 up count as letters because PHP allows them in names.
bool startsWithLetter(std::string_view text) {
    if (text.empty()) return false;
    const auto c = static_cast<unsigned char>(text.front());
    return std::isalpha(c) != 0 || c >= 0x80;
}

// The element of a list type as a docblock writes it, or "" when it is none.
std::string_view phpDocElement(std::string_view alternative) {
    // Only one list level is unwrapped: "User[]" gives "User", while "User[][]" gives nothing,
    // since its elements are lists and not objects of a class.
    if (alternative.ends_with("[]")) {
        alternative.remove_suffix(2);
        return alternative.ends_with("[]") ? std::string_view() : alternative;
    }
    for (std::string_view generic : {"array<", "list<", "non-empty-array<", "non-empty-list<", "iterable<"}) {
        if (!alternative.starts_with(generic) || !alternative.ends_with(">")) continue;
        std::string_view inside = alternative.substr(generic.size(), alternative.size() - generic.size() - 1);
        // The value type follows the last comma: "array<int,User>" has "int,User" inside and gives
        // "User". Nested types are rejected below, because cutting them at a comma leaves stray
        // brackets, as in "User>".
        if (const std::size_t comma = inside.rfind(','); comma != std::string_view::npos)
            inside.remove_prefix(comma + 1);
        if (inside.find_first_of("<>{}()[]") != std::string_view::npos) return {};
        return inside;
    }
    return {};
}

}  // namespace

// Regions are appended in document order, which region() depends on. Children are pushed in
// reverse so that they pop in source order; otherwise a use declaration could land in the wrong
// namespace.
PHPNames PHPNames::build(const SyntaxTree& tree) {
    PHPNames names;
    // A braced namespace's body is scanned in place, so its use declarations
    // land in its region; other nested statements are not looked at.
    std::vector<SyntaxNode> stack;
    const std::vector<SyntaxNode> top = tree.root().namedChildren();
    stack.assign(top.rbegin(), top.rend());
    while (!stack.empty()) {
        // A copy, since the pop and the insert below would invalidate a reference into the stack.
        const SyntaxNode c = stack.back();
        stack.pop_back();
        if (c.type() == "namespace_definition") {
            const auto name = c.child("name");
            // No end is stored: a region runs until the next one starts. That also covers
            // `namespace A;` without braces, whose statements follow as siblings.
            names.regions.push_back(Region{c.startByte(), name ? name->text() : "", {}});
            if (const auto body = c.child("body")) {
                const std::vector<SyntaxNode> inner = body->namedChildren();
                stack.insert(stack.end(), inner.rbegin(), inner.rend());
            }
        } else if (c.type() == "namespace_use_declaration") {
            readUseDeclaration(c, names.regions.back());
        }
    }
    return names;
}

// The last region starting at or before the offset wins, and an offset before them all falls back
// to the first. The list must not be empty.
const PHPNames::Region& PHPNames::region(std::int64_t offset) const {
    const Region* found = &regions.front();
    for (const Region& r : regions)
        if (r.start <= offset) found = &r;
    return *found;
}

// Follows PHP's order for class names: fully qualified, then relative to `namespace\`, then
// imports, then the current namespace. The result has no leading backslash.
std::string PHPNames::qualify(std::string_view name, std::int64_t offset) const {
    const Region& r = region(offset);
    const std::string_view text = trimmedBlanks(name);
    if (text.starts_with("\\")) return std::string(text.substr(1));
    if (lowercased(text).starts_with("namespace\\")) {
        // Skips the 10 characters of "namespace\", keeping the case of the rest.
        const std::string rest(text.substr(10));
        return r.namespaceName.empty() ? rest : r.namespaceName + "\\" + rest;
    }
    const std::size_t slash = text.find('\\');
    const std::string first = lowercased(text.substr(0, slash));
    // Only the first segment can be an alias. With `use App\Models as M`, "M\User" looks up "m"
    // and gives "App\Models\User"; an alias alone gives the import itself.
    if (const auto it = r.uses.find(first); it != r.uses.end() && !first.empty()) {
        const std::string_view rest = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
        return rest.empty() ? it->second : it->second + "\\" + std::string(rest);
    }
    return r.namespaceName.empty() ? std::string(text) : r.namespaceName + "\\" + std::string(text);
}

namespace PHPNaming {

bool isClassDeclarationNode(std::string_view type) { return kPHPClassDeclarationNodes.contains(type); }
bool isFunctionNode(std::string_view type) { return kPHPFunctionNodes.contains(type); }

// Splits at the last backslash: "App\Models\User" becomes name "User" in module "App\Models", and
// a global class gets an empty module. The name has to be qualified already.
TypeRef typeRef(std::string_view qualified) {
    const auto pieces = backslashPieces(qualified);
    std::string module;
    // Written as i + 1 < size because size - 1 would wrap around when there are no pieces.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (!module.empty()) module += '\\';
        module += pieces[i];
    }
    return TypeRef{.name = pieces.empty() ? "" : std::string(pieces.back()), .module = module, .exact = true};
}

// `at` supplies both the offset for the namespace and the position for self, static and parent.
// These give nothing outside a class, as do builtin types and variables.
std::vector<TypeRef> typeRefs(std::string_view name, const SyntaxNode& at, const PHPNames& names, bool inDocblock) {
    const std::string_view text = trimmedBlanks(name);
    const std::string lower = lowercased(text);
    if (lower == "self" || lower == "static" || lower == "$this" || lower == "\\$this") {
        if (const auto enclosing = enclosingClass(at, names)) return {enclosing->second};
        return {};
    }
    if (lower == "parent") {
        // Can give several types, as an interface may extend more than one.
        if (const auto enclosing = enclosingClass(at, names)) return supers(enclosing->first, names);
        return {};
    }
    const bool builtin = inDocblock ? kPHPDocBuiltinTypeNames.contains(lower) : kPHPBuiltinTypeNames.contains(lower);
    if (builtin || text.empty() || text.starts_with("$")) return {};
    return {typeRef(names.qualify(text, at.startByte()))};
}

// Collects the classes a native type names, in source order and with duplicates kept. Node types
// not tested here add nothing.
std::vector<TypeRef> typeRefs(const std::optional<SyntaxNode>& typeNode, const PHPNames& names) {
    std::vector<TypeRef> out;
    if (!typeNode) return out;
    // Unions, intersections and their groups nest as the source does: an
    // explicit stack, children pushed last first to keep document order.
    std::vector<SyntaxNode> stack{*typeNode};
    while (!stack.empty()) {
        // Copied because pushing the children below can reallocate the stack.
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const std::string& type = n.type();
        std::vector<TypeRef> found;
        if (type == "named_type") {
            const std::vector<SyntaxNode> children = n.namedChildren();
            found = typeRefs(children.empty() ? n.text() : children.front().text(), n, names, false);
        } else if (type == "optional_type" || type == "union_type" || type == "intersection_type" ||
                   type == "disjunctive_normal_form_type" || type == "type_list") {
            n.pushNamedChildrenFirstOnTop(stack);
        } else if (type == "name" || type == "qualified_name" || type == "relative_scope") {
            found = typeRefs(n.text(), n, names, false);
        }
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

// Starts at the parent, so a class node passed in yields the class around it, not itself. Closures
// and functions on the way are passed through.
std::optional<std::pair<SyntaxNode, TypeRef>> enclosingClass(const SyntaxNode& node, const PHPNames& names) {
    for (std::optional<SyntaxNode> up = node.parent(); up; up = up->parent()) {
        const std::string& type = up->type();
        // `$this` inside an anonymous class is that class.
        if (type == "anonymous_class")
            return std::make_pair(*up, TypeRef{.name = anonymousClassName(*up),
                                               .module = names.region(up->startByte()).namespaceName,
                                               .exact = true});
        if (!isClassDeclarationNode(type)) continue;
        const auto name = up->child("name");
        // Stops at a nameless declaration; going on would credit its members to an outer class.
        if (!name) return std::nullopt;
        return std::make_pair(
            *up, TypeRef{.name = name->text(), .module = names.region(up->startByte()).namespaceName, .exact = true});
    }
    return std::nullopt;
}

// The start byte tells apart anonymous classes within one file. It isn't unique across files and
// changes when text before the class does.
std::string anonymousClassName(const SyntaxNode& anonymousClass) {
    return "class@anonymous:" + std::to_string(anonymousClass.startByte());
}

// Reads the base clause only, so interfaces a class implements aren't included.
std::vector<TypeRef> supers(const SyntaxNode& declaration, const PHPNames& names) {
    std::vector<TypeRef> out;
    const auto base = declaration.firstChild("base_clause");
    if (!base) return out;
    for (const SyntaxNode& c : base->namedChildren())
        if (c.type() == "name" || c.type() == "qualified_name")
            out.push_back(typeRef(names.qualify(c.text(), c.startByte())));
    return out;
}

std::optional<std::string> docComment(const SyntaxNode& node) {
    const auto previous = node.previousNamedSibling();
    if (!previous || previous->type() != "comment") return std::nullopt;
    return previous->text();
}

// Splitting on '*' as well as blanks removes the stars that lead docblock lines.
std::vector<std::string> docTokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '*') {
            if (!current.empty()) tokens.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before reuse.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    return tokens;
}

// The list mark lives in the name and the module stays that of the element. elementOf takes one
// such mark off again, so "User[][]" gives "User[]".
TypeRef listOf(TypeRef element) {
    element.name += "[]";
    return element;
}

std::optional<TypeRef> elementOf(const TypeRef& list) {
    if (!list.name.ends_with("[]")) return std::nullopt;
    TypeRef element = list;
    element.name.resize(element.name.size() - 2);
    return element;
}

// Reads the first matching tag and stops there, even if its types are all builtin. With `elements`
// it returns what listed types contain, otherwise the types themselves. "@param User|null $u"
// gives User alone, as null is builtin.
std::vector<TypeRef> docTypes(std::string_view doc, std::string_view tag, const std::optional<std::string>& variable,
                              const SyntaxNode& at, const PHPNames& names, bool elements) {
    if (!doc.starts_with("/*")) return {};
    std::string text(doc);
    // Keeps the closing slash from becoming a token, which a tag with nothing after it would take
    // for its type.
    for (std::size_t end = text.find("*/"); end != std::string::npos; end = text.find("*/", end))
        text.replace(end, 2, " ");
    const std::vector<std::string> tokens = docTokens(text);
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] != tag) continue;
        // Tag, type and variable must be three tokens in a row, so a type containing blanks
        // doesn't match here.
        if (variable && (i + 2 >= tokens.size() || tokens[i + 2] != "$" + *variable)) continue;
        std::vector<TypeRef> out;
        std::size_t start = 0;
        const std::string& types = tokens[i + 1];
        while (start <= types.size()) {
            const std::size_t end = std::min(types.find('|', start), types.size());
            std::string_view alternative = std::string_view(types).substr(start, end - start);
            start = end + 1;
            if (alternative.empty()) continue;
            if (alternative.starts_with("?")) alternative.remove_prefix(1);
            if (elements) {
                const std::string_view element = phpDocElement(alternative);
                if (!element.empty())
                    for (TypeRef& r : typeRefs(element, at, names, true)) out.push_back(std::move(r));
                continue;
            }
            // A list of User is not a User, so it is skipped here and reported only with
            // `elements`.
            if (alternative.ends_with("[]")) continue;
            // Drops type arguments and shapes: "Collection<User>" counts as Collection, and
            // "array<int,User>" as the builtin array.
            for (TypeRef& r : typeRefs(cutBefore(alternative, "<{("), at, names, true)) out.push_back(std::move(r));
        }
        return out;
    }
    return {};
}

// Unlike docTypes, gathers the types after every occurrence of the given tags, since a class can
// repeat them.
std::vector<TypeRef> classDocTypes(std::string_view doc, const std::vector<std::string>& tags, const SyntaxNode& at,
                                   const PHPNames& names) {
    if (!doc.starts_with("/*")) return {};
    const std::vector<std::string> tokens = docTokens(doc);
    std::vector<TypeRef> out;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (std::find(tags.begin(), tags.end(), tokens[i]) == tags.end()) continue;
        // Cutting at ':' reduces a reference such as "Foo::bar()" to its class, "Foo".
        const std::string name = cutBefore(tokens[i + 1], "<:(");
        // Drops tokens that can't start a class name here, such as the slash that ends the comment
        // or a variable.
        if (!name.starts_with("\\") && !startsWithLetter(name)) continue;
        for (TypeRef& r : typeRefs(name, at, names, true)) out.push_back(std::move(r));
    }
    return out;
}

bool isStatic(const SyntaxNode& node) {
    for (const SyntaxNode& c : node.namedChildren())
        if (c.type() == "static_modifier") return true;
    return false;
}

}  // namespace PHPNaming
}  // namespace tolvan
