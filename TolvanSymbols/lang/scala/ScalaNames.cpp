/*
 * Turns Scala syntax nodes into the plain strings by which types and members are keyed and looked
 * up. One group of functions reads names out of the tree, unwrapping types and selection chains
 * with loops rather than recursion; another composes and splits module keys; the rest answer
 * questions about modifiers, binders and package level. A written type usually passes through
 * typeName() or expressionTypeName() and then deferredRefs(), which packs the name with the place
 * it was written. An unreadable shape gives an empty result instead of a guess.
 */
#include "TolvanSymbols/lang/scala/ScalaNames.h"

#include <algorithm>
#include <cctype>

#include "TolvanSymbols/lang/walks/SyntaxWalk.h"

namespace tolvan::ScalaNames {
namespace {

// The cast is needed because std::isalnum is undefined for negative char values. In the default C
// locale, bytes of non-ASCII letters are refused, as are backquotes.
bool isScalaNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }

std::string withoutSpace(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    return text;
}

// The first named child stands in when the parse carries no such field.
std::optional<SyntaxNode> fieldOrFirstNamed(const SyntaxNode& node, const char* field) {
    if (auto child = node.child(field)) return child;
    const std::vector<SyntaxNode> named = node.namedChildren();
    if (named.empty()) return std::nullopt;
    return named.front();
}

}  // namespace

const std::unordered_set<std::string>& containerTypes() {
    static const std::unordered_set<std::string> kTypes{"class_definition", "object_definition", "trait_definition",
                                                        "enum_definition"};
    return kTypes;
}

// Without a bar the whole text is the key and the build part is empty. Further bars stay in the
// key: "x|y|z" gives "x" and "y|z".
std::pair<std::string, std::string> splitModule(std::string_view module) {
    const std::size_t bar = module.find('|');
    if (bar == std::string_view::npos) return {"", std::string(module)};
    return {std::string(module.substr(0, bar)), std::string(module.substr(bar + 1))};
}

// Loops inwards until a plain name is reached; shapes not listed, such as function or tuple types,
// give no name.
std::optional<std::string> typeName(const std::optional<SyntaxNode>& start) {
    // Projections append their selectors after the inner name; they are
    // gathered on the way in so that no nesting costs stack.
    std::vector<std::string> selectors;
    std::optional<SyntaxNode> node = start;
    std::optional<std::string> base;
    while (node && !base) {
        const std::string& type = node->type();
        if (type == "type_identifier") {
            base = node->text();
        } else if (type == "generic_type" || type == "lazy_parameter_type" || type == "annotated_type") {
            node = fieldOrFirstNamed(*node, "type");
        } else if (type == "compound_type") {
            node = fieldOrFirstNamed(*node, "base");
        } else if (type == "projected_type") {
            const std::optional<SyntaxNode> selector = node->child("selector");
            if (!selector) return std::nullopt;
            selectors.push_back(selector->text());
            node = node->child("type");
        } else if (type == "stable_type_identifier") {
            // White space may stand around the dots and must go before the character test, which
            // would refuse it.
            std::string text = withoutSpace(node->text());
            if (!std::all_of(text.begin(), text.end(), isScalaNameChar)) return std::nullopt;
            base = std::move(text);
        } else {
            return std::nullopt;
        }
    }
    if (!base) return std::nullopt;
    // Selectors were met outermost first, so they are appended backwards: A#B#C collects C, B,
    // ends at base A and yields A.B.C.
    for (auto it = selectors.rbegin(); it != selectors.rend(); ++it) *base += "." + *it;
    return base;
}

// The outermost selection holds the last field, so a.b.c gathers c, then b, before reaching a. A
// chain that starts at anything but an identifier, such as f(x).y, has no dotted name.
std::optional<std::string> dottedName(const SyntaxNode& start) {
    std::vector<std::string> fields;
    SyntaxNode node = start;
    while (node.type() == "field_expression") {
        const std::optional<SyntaxNode> value = node.child("value");
        const std::optional<SyntaxNode> field = node.child("field");
        if (!value || !field) return std::nullopt;
        fields.push_back(field->text());
        node = *value;
    }
    if (node.type() != "identifier") return std::nullopt;
    std::string name = node.text();
    if (name == "this" || name == "super") return std::nullopt;
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) name += "." + *it;
    return name;
}

std::optional<std::string> expressionTypeName(const SyntaxNode& node) {
    if (node.type() == "instance_expression") {
        // The first child that is neither arguments nor a body decides, even if typeName() can't
        // read it.
        for (const SyntaxNode& c : node.namedChildren())
            if (c.type() != "arguments" && c.type() != "template_body") return typeName(c);
        return std::nullopt;
    }
    if (node.type() != "call_expression") return std::nullopt;
    std::optional<SyntaxNode> callee = node.child("function");
    if (!callee) return std::nullopt;
    // In Foo[Int](x) the callee wraps the name together with its type arguments; the name is one
    // level down.
    if (callee->type() == "generic_function")
        if (auto inner = callee->child("function")) callee = inner;
    const std::optional<std::string> dotted = dottedName(*callee);
    if (!dotted) return std::nullopt;
    const std::vector<std::string> pieces = splitDots(*dotted);
    // Only the last piece is tested: a.b.Foo passes, while Foo.apply is refused because its result
    // type isn't evident from the name.
    if (pieces.empty() || !startsUpper(pieces.back())) return std::nullopt;
    return dotted;
}

// With package p and owners A, B an object gives "p#A.B$"; without owners there is no "#", leaving
// "p" or "p$".
std::string moduleKey(std::string_view package, const std::vector<std::string>& owners, bool isObject) {
    std::string key(package);
    if (!owners.empty()) key += "#" + joined(owners, ".");
    if (isObject) key += "$";
    return key;
}

// The owner's object mark is dropped, since "$" may only end a key: B inside "p#A$" becomes
// "p#A.B". The "#" is written once, between package and first type, so A inside the bare package
// "p" becomes "p#A" and deeper names join with a dot.
std::string nestedKey(std::string_view key, std::string_view name) {
    std::string outer(key);
    if (outer.ends_with('$')) outer.pop_back();
    const bool nested = outer.find('#') != std::string::npos;
    return outer + (nested ? "." : "#") + std::string(name);
}

// Testing the first part alone also rejects selections from a type parameter: with T in
// typeParams, both T and T.Item give nothing. With owners A, B the module reads "?path#A.B"; with
// none it still ends in "#".
std::vector<TypeRef> deferredRefs(const std::optional<std::string>& name, const std::vector<std::string>& owners,
                                  const std::unordered_set<std::string>& typeParams, std::string_view path) {
    if (!name) return {};
    const std::vector<std::string> parts = splitDots(*name);
    if (parts.empty() || typeParams.contains(parts.front())) return {};
    return {TypeRef{.name = *name,
                    .module = "?" + std::string(path) + "#" + joined(owners, "."),
                    .exact = true,
                    .within = false,
                    .caseSensitive = true}};
}

std::vector<std::string> typeParameters(const SyntaxNode& node) {
    std::vector<std::string> names;
    for (const SyntaxNode& list : node.namedChildren()) {
        if (list.type() != "type_parameters") continue;
        const std::vector<SyntaxNode> named = SyntaxWalk::fieldChildren(list, "name");
        // Bounds are children of the same list, so for [T <: Foo] T is taken by its name field or
        // identifier type, while the type Foo is passed over.
        for (const SyntaxNode& c : list.namedChildren())
            if (c.type() == "identifier" || std::find(named.begin(), named.end(), c) != named.end())
                names.push_back(c.text());
    }
    return names;
}

std::string nameText(const SyntaxNode& node) {
    const std::optional<SyntaxNode> name = node.child("name");
    return name ? withoutSpace(name->text()) : "";
}

// Compares whole words split at white space, so "seal" isn't found in "sealed", and "private[app]"
// is one word that differs from "private".
bool hasModifier(const SyntaxNode& node, std::string_view word) {
    const std::optional<SyntaxNode> modifiers = node.firstChild("modifiers");
    if (!modifiers) return false;
    const std::string text = modifiers->text();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
        std::size_t end = i;
        while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0) ++end;
        // Trailing white space leaves an empty word, which must not match even when word is empty.
        if (end > i && std::string_view(text).substr(i, end - i) == word) return true;
        i = end;
    }
    return false;
}

// val a, b = 1 gives both nodes. Destructuring such as val (a, b) = pair gives none, so callers
// that need those names must read the pattern themselves.
std::vector<SyntaxNode> boundNames(const SyntaxNode& node) {
    if (auto name = node.child("name")) return {*name};
    const std::optional<SyntaxNode> pattern = node.child("pattern");
    if (!pattern) return {};
    if (pattern->type() == "identifier") return {*pattern};
    std::vector<SyntaxNode> names;
    if (pattern->type() == "identifiers")
        for (const SyntaxNode& c : pattern->namedChildren())
            if (c.type() == "identifier") names.push_back(c);
    return names;
}

bool isPackageLevel(const SyntaxNode& container) {
    if (container.type() == "compilation_unit") return true;
    // A definition's parent is the body, not the package node, hence the look one level higher. A
    // class body fails here because its parent is the class.
    const std::optional<SyntaxNode> above = container.parent();
    return above && (above->type() == "package_object" || above->type() == "package_clause");
}

// Parents in kAlways make any identifier directly under them a declaration; those in kNamed do so
// just for the name or alias field, which keeps default values and similar children out. A node
// without a field compares unequal to both.
bool isDeclarationName(const SyntaxNode& node, const SyntaxNode& parent) {
    static const std::unordered_set<std::string> kNamed{
        "class_definition",         "object_definition",    "trait_definition", "enum_definition",
        "function_definition",      "function_declaration", "given_definition", "val_declaration",
        "var_declaration",          "class_parameter",      "parameter",        "binding",
        "simple_enum_case",         "full_enum_case",       "package_object",   "type_definition",
        "arrow_renamed_identifier", "as_renamed_identifier"};
    static const std::unordered_set<std::string> kAlways{
        "identifiers",   "package_identifier", "self_type",  "type_parameters", "typed_pattern",      "capture_pattern",
        "tuple_pattern", "case_class_pattern", "enumerator", "infix_pattern",   "alternative_pattern"};
    const std::string& type = parent.type();
    if (kAlways.contains(type)) return true;
    if (kNamed.contains(type)) {
        const std::optional<std::string> field = node.fieldName();
        return field == "name" || field == "alias";
    }
    // In val x = y this accepts x and refuses y. Names deeper in a pattern have the inner pattern
    // node as parent and are settled by kAlways.
    if (type == "val_definition" || type == "var_definition") return node.fieldName() == "pattern";
    if (type == "lambda_expression") return node.fieldName() == "parameters";
    return false;
}

}  // namespace tolvan::ScalaNames
