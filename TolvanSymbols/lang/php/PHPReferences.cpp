/*
 * Turns the name at an offset of a PHP file into what it refers to: a class-like type, a member of
 * a receiver's types, an inherited member or a place in the same file. Member accesses are tried
 * first, then variables, class scopes and constants, and last the names that stand for a class.
 * Receivers of `->` are typed by PHPTyper, while `Foo::`, `self::` and `parent::` share one scope
 * step. They work from the tree's namespace and alias tables, built on first request and kept in
 * its memo.
 */
#include "TolvanSymbols/lang/php/PHPReferences.h"

#include <algorithm>
#include <any>
#include <memory>
#include <unordered_set>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/lang/php/PHPFacts.h"
#include "TolvanSymbols/lang/php/PHPLocals.h"
#include "TolvanSymbols/lang/php/PHPNames.h"
#include "TolvanSymbols/lang/php/PHPTyper.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr const char* kPHPNamesMemoKey = "php.names";

const std::unordered_set<std::string_view> kPHPMemberAccessNodes = {
    "member_call_expression", "nullsafe_member_call_expression", "member_access_expression",
    "nullsafe_member_access_expression"};
// Parents under which a name names a class.
const std::unordered_set<std::string_view> kPHPTypeNameParents = {"named_type",
                                                                  "base_clause",
                                                                  "class_interface_clause",
                                                                  "object_creation_expression",
                                                                  "use_declaration",
                                                                  "binary_expression",
                                                                  "type_list",
                                                                  "attribute",
                                                                  "class_constant_access_expression",
                                                                  "scoped_call_expression",
                                                                  "scoped_property_access_expression",
                                                                  "optional_type",
                                                                  "union_type",
                                                                  "intersection_type"};
// Parents under which a name is a function, a namespace segment, a label or
// a declaration's own name: none of them resolve.
const std::unordered_set<std::string_view> kPHPUnresolvedParents = {"function_call_expression",
                                                                    "namespace_name",
                                                                    "method_declaration",
                                                                    "function_definition",
                                                                    "const_element",
                                                                    "enum_case",
                                                                    "property_element",
                                                                    "argument",
                                                                    "named_label_statement",
                                                                    "goto_statement"};

std::optional<std::string> fieldOf(const SyntaxNode& node) { return node.fieldName(); }

// Resolves a name inside a use clause without the alias tables, since names there are fully
// qualified already. Under `use A\B as C`, both B and C give A\B; in the group form `use A\{B}`
// the declaration's prefix is put in front, so B gives A\B.
std::optional<Resolution> useClauseType(const SyntaxNode& target, const SyntaxNode& clause) {
    std::string name = target.text();
    // The alias of `use A\B as C` stands for the class it names, as where
    // the file reads C.
    if (fieldOf(target) == "alias") {
        name.clear();
        for (const SyntaxNode& c : clause.namedChildren())
            if (fieldOf(c) != "alias" && (c.type() == "name" || c.type() == "qualified_name")) name = c.text();
        if (name.empty()) return std::nullopt;
    }
    const auto declaration =
        clause.ancestor([](const SyntaxNode& n) { return n.type() == "namespace_use_declaration"; });
    if (declaration)
        if (const auto prefix = declaration->firstChild("namespace_name")) name = prefix->text() + "\\" + name;
    // A use may be written with a leading backslash, as in `use \A\B`; references are kept without
    // one, so that both spellings compare equal.
    if (name.starts_with("\\")) name.erase(0, 1);
    return Resolution{Resolution::Type{PHPNaming::typeRef(name)}};
}

}  // namespace

// Returns the name tables of the tree, building them on the first call. The reference points into
// an object the memo entry shares, so it holds as long as that entry is kept.
const PHPNames& PHPReferences::names(const SyntaxTree& tree) {
    // The memo belongs to the tree, which one caller uses at a time.
    auto& entry = const_cast<SyntaxTree&>(tree).memo()[kPHPNamesMemoKey];
    // A key not seen before gets an empty entry, for which the cast gives null and the build below
    // runs.
    if (const auto* kept = std::any_cast<std::shared_ptr<const PHPNames>>(&entry)) return **kept;
    auto built = std::make_shared<const PHPNames>(PHPNames::build(tree));
    entry = built;
    return *built;
}

FileFacts PHPReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    return PHPFacts::facts(tree, path);
}

// The branches go from the most specific parent to the most general, and one that doesn't match
// falls through to the class-name step at the end. There the sets of parent types decide, so a
// name under a parent that isn't listed gives nothing, use clauses apart.
std::optional<Resolution> PHPReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                 const SymbolWorld& world) const {
    std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    // The node at the offset may be the whole `$name`; the branches below work on its inner name.
    if (node->type() == "variable_name") {
        const std::vector<SyntaxNode> inner = node->namedChildren();
        if (!inner.empty()) node = inner.front();
    }
    if (node->type() != "name") return std::nullopt;
    const PHPNames& n = names(tree);
    const PHPTyper typer(n, world);
    const std::string text = node->text();
    const auto p = node->parent();
    if (!p) return std::nullopt;
    const std::optional<std::string> f = fieldOf(*node);
    const std::string& pType = p->type();

    if (kPHPMemberAccessNodes.contains(pType) && f == "name")
        if (const auto object = p->child("object")) {
            std::vector<TypeRef> receivers = typer.type(*object, 0);
            if (receivers.empty()) return std::nullopt;
            const bool isCall = pType.find("call") != std::string::npos;
            return Resolution{
                Resolution::Member{std::move(receivers), text, {isCall ? SymbolKind::Method : SymbolKind::Property}}};
        }
    if (pType == "variable_name") {
        // For `Foo::$bar` the grandparent is the static access, so the name is a property of Foo.
        // A variable that matches none of these cases falls through and gets no answer, as
        // variable_name isn't a parent a class is read under.
        const auto g = p->parent();
        if (g && g->type() == "scoped_property_access_expression")
            if (const auto scope = g->child("scope"))
                return scopedResolution(*scope, text, {SymbolKind::Property}, n, world);
        // A property's own declaration stands for itself; any other variable
        // is a local or a parameter, where its scope binds it.
        if (g && g->type() == "property_element")
            return Resolution{Resolution::Place{Definition{std::string(path), p->line(), text}}};
        if (const auto line = PHPLocals::bindingLine(text, *p))
            return Resolution{Resolution::Place{Definition{std::string(path), *line, text}}};
    }
    if (pType == "scoped_call_expression" && f == "name")
        if (const auto scope = p->child("scope")) return scopedResolution(*scope, text, {SymbolKind::Method}, n, world);
    // In `Foo::BAR` the first child is the class and falls through to the class-name step; a later
    // one is the constant. `Foo::class` isn't a declared constant, so `class` gives no answer.
    if (pType == "class_constant_access_expression") {
        const std::vector<SyntaxNode> children = p->namedChildren();
        if (!children.empty() && !(children.front() == *node)) {
            if (lowercased(text) == "class") return std::nullopt;
            return scopedResolution(children.front(), text, {SymbolKind::Constant}, n, world);
        }
    }

    // From here the name is taken for a class. `target` is the whole name to qualify and `q` the
    // node it stands under: for X in `Parser\Inline\X`, the target is the full text and `q` is
    // what holds the qualified name.
    SyntaxNode target = *node;
    std::optional<SyntaxNode> q = p;
    // A namespace segment of a qualified name (Parser\Inline\X, or a name a
    // use clause imports) stands for the whole name, as the language's
    // server reads it.
    if (const auto qualified = pType == "namespace_name" ? p->parent() : std::nullopt;
        qualified && qualified->type() == "qualified_name") {
        target = *qualified;
        q = qualified->parent();
        if (!q) return std::nullopt;
    } else if (pType == "qualified_name") {
        const std::vector<SyntaxNode> parts = p->namedChildren();
        if (f != "name" && !(!parts.empty() && parts.back() == *node)) return std::nullopt;
        target = *p;
        q = p->parent();
        if (!q) return std::nullopt;
    }
    const std::string& qType = q->type();
    if (kPHPUnresolvedParents.contains(qType)) return std::nullopt;
    if (qType == "namespace_use_clause") return useClauseType(target, *q);
    const std::optional<std::string> targetField = fieldOf(target);
    if (PHPNaming::isClassDeclarationNode(qType) && targetField == "name") return std::nullopt;
    if (!kPHPTypeNameParents.contains(qType)) return std::nullopt;
    // In `$x instanceof Foo` the class is the right operand; a name on the left is not read as
    // one.
    if (qType == "binary_expression" && targetField != "right") return std::nullopt;
    const std::vector<TypeRef> refs = PHPNaming::typeRefs(target.text(), target, n, false);
    // The answer has to be unambiguous: no type (a builtin such as int) and several types both
    // give none.
    if (refs.size() != 1) return std::nullopt;
    return Resolution{Resolution::Type{refs.front()}};
}

// Inside a class, `parent::` gives an inherited or an outside member. Other class scopes give a
// member of the class they name, and a scope that is an expression, as in `$x::run()`, gives none.
std::optional<Resolution> PHPReferences::scopedResolution(const SyntaxNode& scope, std::string_view member,
                                                          std::set<SymbolKind> kinds, const PHPNames& names,
                                                          const SymbolWorld& world) {
    const std::string& type = scope.type();
    if (type == "relative_scope" && lowercased(scope.text()) == "parent")
        if (const auto enclosing = PHPNaming::enclosingClass(scope, names)) {
            // A parent outside the root declares the member out there.
            const std::vector<TypeRef> parents = PHPNaming::supers(enclosing->first, names);
            // The member counts as outside when not one parent has a declaration in the world,
            // which includes a class with no parents. One known parent is enough for the search to
            // go on.
            if (std::all_of(parents.begin(), parents.end(), [&](const TypeRef& parent) {
                    return DefinitionEngine::declarations(parent, world).empty();
                }))
                return Resolution{Resolution::Outside{}};
            return Resolution{Resolution::Inherited{{enclosing->second}, std::string(member), std::move(kinds)}};
        }
    if (type != "name" && type != "qualified_name" && type != "relative_scope") return std::nullopt;
    std::vector<TypeRef> refs = PHPNaming::typeRefs(scope.text(), scope, names, false);
    if (refs.empty()) return std::nullopt;
    return Resolution{Resolution::Member{std::move(refs), std::string(member), std::move(kinds)}};
}

}  // namespace tolvan
