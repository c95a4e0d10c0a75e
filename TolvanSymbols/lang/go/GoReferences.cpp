/*
 * Turns the syntax node under a position into a Resolution: a Place, which is a line in a known
 * file, or a Type or Member query saying what to look up. resolve fetches the file's names record,
 * builds a GoTyper over it and branches on the node's kind. For a plain identifier the innermost
 * meaning is tried first: a literal's key, then a local, then an import, then the package level.
 * Another order would send a shadowed name to the wrong target. An empty result means there is
 * nothing to lead to.
 */
#include "TolvanSymbols/lang/go/GoReferences.h"

#include <any>
#include <memory>
#include <set>
#include <vector>

#include "TolvanSymbols/lang/go/GoFacts.h"
#include "TolvanSymbols/lang/go/GoFocus.h"
#include "TolvanSymbols/lang/go/GoNames.h"
#include "TolvanSymbols/lang/go/GoTyper.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr const char* kGoNamesMemo = "go.names";

TypeRef goRef(const std::string& name, const std::string& key) {
    return TypeRef{.name = name, .module = key, .exact = true, .within = false, .caseSensitive = true};
}

// The record sits under one fixed key per tree, so path and world shape it only when it is built;
// later calls on the same tree get that record back whatever they pass. An entry of another type
// fails the any_cast and is replaced.
std::shared_ptr<const GoNames> goNamesOf(const SyntaxTree& tree, std::string_view path, const SymbolWorld& world) {
    // The memo is the tree's own scratch space: one caller at a time.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    std::shared_ptr<const GoNames> names;
    if (const auto it = memo.find(kGoNamesMemo); it != memo.end())
        if (const auto* kept = std::any_cast<std::shared_ptr<const GoNames>>(&it->second)) names = *kept;
    if (!names) names = std::make_shared<const GoNames>(GoNames::of(tree, path, &world));
    memo[kGoNamesMemo] = names;
    return names;
}

bool goStandsUnder(const SyntaxNode& node, const char* field) { return node.fieldName() == field; }

// The words of a receiver's type parameter list: (m *Map[K, V]) gives Map, K, V.
bool goReceiverDeclares(const std::string& receiver, const std::string& name) {
    // Starting at the bracket leaves out the receiver's own name and its type: for (m *Map[K, V])
    // only K and V can match.
    const std::size_t open = receiver.find('[');
    if (open == std::string::npos) return false;
    std::string word;
    const auto isWord = [](char c) {
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters, so names with non-ASCII
        // letters stay whole. The cast is needed because a plain char may be signed and would then
        // compare as negative.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    // The index runs one past the last character so that a word ending the text is still compared.
    // In [K, V] the comma closes K and the bracket closes V.
    for (std::size_t i = open; i <= receiver.size(); ++i) {
        if (i < receiver.size() && isWord(receiver[i])) {
            word += receiver[i];
            continue;
        }
        if (word == name) return true;
        word.clear();
    }
    return false;
}

bool goTypeParametersDeclare(const SyntaxNode& declaration, const std::string& name) {
    const std::optional<SyntaxNode> parameters = declaration.child("type_parameters");
    if (!parameters) return false;
    for (const SyntaxNode& p : parameters->namedChildren()) {
        if (p.type() != "type_parameter_declaration") continue;
        // One declaration can hold several names before its constraint, as in [K, V comparable].
        for (const SyntaxNode& id : p.namedChildren())
            if (id.type() == "identifier" && id.text() == name) return true;
    }
    return false;
}

Resolution goPlace(const GoTyper& typer, std::int64_t line, const std::string& name) {
    return Resolution{Resolution::Place{Definition{typer.names().path, line, name}}};
}

// A package name used in the file leads to the import that binds it.
std::optional<Resolution> goImportPlace(const std::string& name, const GoTyper& typer) {
    const auto line = typer.names().importLines.find(name);
    if (line == typer.names().importLines.end()) return std::nullopt;
    return goPlace(typer, line->second, name);
}

// An import path leads to the package clause of the package's first file.
std::optional<Resolution> goImportPath(const SyntaxNode& node, const GoTyper& typer) {
    std::optional<SyntaxNode> literal = node;
    // The position may fall on the text between the quotes, a child of the literal; the checks
    // below need the literal itself.
    if (literal->type() == "interpreted_string_literal_content") literal = literal->parent();
    if (!literal || (literal->type() != "interpreted_string_literal" && literal->type() != "raw_string_literal"))
        return std::nullopt;
    const std::optional<SyntaxNode> spec = literal->parent();
    if (!spec || spec->type() != "import_spec" || !goStandsUnder(*literal, "path")) return std::nullopt;
    std::string path = literal->text();
    // Both delimiters are cut off, so "a/b" with its five characters becomes a/b through substr(1,
    // 3). On text shorter than two characters size() - 2 would wrap round.
    if (path.size() < 2) return std::nullopt;
    path = path.substr(1, path.size() - 2);
    const auto key = typer.names().importPaths.find(path);
    if (key == typer.names().importPaths.end() || !key->second) return std::nullopt;
    std::optional<Definition> first;
    // The query carries only a name, so results of other modules are filtered out by key. The
    // smallest path wins, which keeps the answer independent of the order of the results: with
    // b.go and a.go the target is in a.go.
    for (const DeclaredType& declared : typer.world().types(GoNames::packageRef(*key->second).name)) {
        if (declared.facts.module != *key->second) continue;
        for (const MemberFacts& member : declared.facts.members)
            if (member.name.starts_with("package ") && member.line > 0 && (!first || declared.path < first->path))
                first = Definition{declared.path, member.line, member.name};
    }
    if (!first) return std::nullopt;
    return Resolution{Resolution::Place{std::move(*first)}};
}

// Climbs from the key through keyed_element and literal_value to the node that carries the
// literal's type. For Point{X: 1} that is the composite literal, and X becomes a property of
// Point. An empty result does not end the search: goIdentifier then treats the key as an ordinary
// name, which suits keys that are expressions.
std::optional<Resolution> goKeyedLiteral(const SyntaxNode& parent, const std::string& name, const GoTyper& typer) {
    if (parent.type() != "literal_element" || !goStandsUnder(parent, "key")) return std::nullopt;
    const std::optional<SyntaxNode> keyed = parent.parent();
    if (!keyed || keyed->type() != "keyed_element") return std::nullopt;
    const std::optional<SyntaxNode> value = keyed->parent();
    if (!value || value->type() != "literal_value") return std::nullopt;
    const std::optional<SyntaxNode> literal = value->parent();
    std::optional<SyntaxNode> type;
    if (literal && literal->type() == "composite_literal") {
        // A struct written in place or declared inside the function has no package-level name to
        // query, so its field is answered directly by line.
        type = literal->child("type");
        if (const std::optional<SyntaxNode> field = GoTyper::structField(GoTyper::declaredLocally(type), name))
            return goPlace(typer, field->line(), name);
    } else if (literal && literal->type() == "literal_element") {
        // An element of a slice, array or map literal with its type left out
        // has the literal's element type (a test table of unnamed structs).
        std::optional<SyntaxNode> outer = literal->parent();
        // In map[string]T{"a": {X: 1}} the inner literal sits in a keyed_element, one level deeper
        // than in []T{{X: 1}}. After this step outer is the enclosing literal_value in both
        // shapes. Only one omitted type is followed; a literal nested deeper gives an empty
        // result.
        if (outer && outer->type() == "keyed_element") outer = outer->parent();  // a map's value
        const std::optional<SyntaxNode> outerLiteral = outer ? outer->parent() : std::nullopt;
        if (!outer || outer->type() != "literal_value" || !outerLiteral || outerLiteral->type() != "composite_literal")
            return std::nullopt;
        const std::optional<SyntaxNode> element =
            GoTyper::elementType(GoTyper::declaredLocally(outerLiteral->child("type")));
        if (const std::optional<SyntaxNode> field = GoTyper::structField(GoTyper::declaredLocally(element), name))
            return goPlace(typer, field->line(), name);
        // Elements of a named struct type: its field.
        type = element;
    } else {
        return std::nullopt;
    }
    if (!type) return std::nullopt;
    std::vector<TypeRef> refs = GoFacts::typeRefs(type, typer.names());
    if (refs.empty()) return std::nullopt;
    return Resolution{Resolution::Member{std::move(refs), name, {SymbolKind::Property}}};
}

std::optional<Resolution> goFieldIdentifier(const SyntaxNode& node, const SyntaxNode& parent, const GoTyper& typer) {
    // Field names in struct types and method names in declarations are
    // declarations, not references.
    if (parent.type() != "selector_expression" || !goStandsUnder(node, "field")) return std::nullopt;
    const std::optional<SyntaxNode> operand = parent.child("operand");
    if (!operand) return std::nullopt;
    const std::string name = node.text();
    if (operand->type() == "identifier") {
        const std::string package = operand->text();
        // Three outcomes are possible: a null pointer when the name is no import, an empty
        // optional when the import has no key, and a key to look in. The lookup covers a local
        // variable that shares the package's name, in which case the selector reads a field of
        // that local.
        const std::optional<std::string>* entry = typer.names().importEntry(package);
        if (entry != nullptr && !typer.lookup(package, *operand)) {
            if (!*entry) return std::nullopt;  // a package from outside the module
            return GoReferences::packageMember(name, **entry, typer);
        }
    }
    // A field of a struct type without a name is where that type is written.
    if (const std::optional<SyntaxNode> field = GoTyper::structField(typer.typeSyntax(*operand, 0), name))
        return goPlace(typer, field->line(), name);
    // Several owner types may come back and all go into one query. No symbol kind is named, since
    // a selector can mean a field or a method.
    std::vector<TypeRef> types = typer.typeOf(*operand, 0);
    if (types.empty()) return std::nullopt;
    return Resolution{Resolution::Member{std::move(types), name, {}}};
}

std::optional<Resolution> goTypeIdentifier(const SyntaxNode& node, const SyntaxNode& parent, const GoTyper& typer) {
    const std::string& parentType = parent.type();
    if ((parentType == "type_spec" || parentType == "type_alias") && goStandsUnder(node, "name")) return std::nullopt;
    if (parentType == "qualified_type") {
        // The whole pkg.T node is read, because the package part decides which module the type
        // belongs to.
        const std::vector<TypeRef> refs = GoFacts::typeRefs(parent, typer.names());
        if (refs.empty()) return std::nullopt;
        return Resolution{Resolution::Type{refs.front()}};
    }
    const std::string name = node.text();
    // Predeclared types and type parameters are not declared at package level; without this test
    // they would become queries for a package type of that name.
    if (GoNames::builtinTypes().contains(name) || GoReferences::isTypeParameter(name, node)) return std::nullopt;
    if (const std::optional<SyntaxNode> local = GoTyper::localTypeSpec(name, node))
        if (const std::optional<SyntaxNode> declared = local->child("name"))
            return goPlace(typer, declared->line(), name);
    return Resolution{Resolution::Type{goRef(name, typer.names().module)}};
}

std::optional<Resolution> goIdentifier(const SyntaxNode& node, const SyntaxNode& parent, const GoTyper& typer) {
    const std::string name = node.text();
    // Keys go first because in T{name: name} both words are the same text: the left one is a field
    // even when a local called name is in scope.
    if (std::optional<Resolution> keyed = goKeyedLiteral(parent, name, typer)) return keyed;
    if (GoReferences::isDeclarationName(node, parent)) {
        // A short declaration may reuse names as long as it introduces a new one. In a, err := f()
        // with an earlier err in the same scope, err leads to that earlier line while a, being
        // new, leads nowhere.
        const std::optional<SyntaxNode> statement = parent.parent();
        if (statement && statement->type() == "short_var_declaration")
            if (const std::optional<GoTyper::Declared> earlier = GoTyper::reused(*statement, name);
                earlier && earlier->line > 0)
                return goPlace(typer, earlier->line, name);
        return std::nullopt;
    }
    // A local's use leads to its declaration in the file, and the package
    // name of pkg.F to the import; neither is a package-level name.
    if (const std::optional<GoTyper::Declared> local = typer.lookup(name, node))
        return local->line > 0 ? std::optional<Resolution>(goPlace(typer, local->line, name)) : std::nullopt;
    if (parent.type() == "selector_expression" && goStandsUnder(node, "operand") &&
        typer.names().importEntry(name) != nullptr)
        return goImportPlace(name, typer);
    // A type the function declares for itself, named where a value stands
    // (a conversion such as MyString("x")).
    if (const std::optional<SyntaxNode> local = GoTyper::localTypeSpec(name, node))
        if (const std::optional<SyntaxNode> declared = local->child("name"))
            return goPlace(typer, declared->line(), name);
    // What remains is a name of the file's own package, possibly declared in another of its files.
    return GoReferences::packageMember(name, typer.names().module, typer);
}

}  // namespace

std::shared_ptr<SyntaxTree> GoReferences::focusedTree(const std::string& text, std::size_t offset,
                                                      const LanguagePack& pack, const SyntaxTree* previous,
                                                      std::vector<std::pair<std::size_t, std::size_t>>& blanked) const {
    return GoFocus::tree(text, offset, pack, previous, blanked);
}

FileFacts GoReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    return GoFacts::facts(tree, path);
}

std::optional<Resolution> GoReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                const SymbolWorld& world) const {
    const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    const std::optional<SyntaxNode> parent = node->parent();
    if (!parent) return std::nullopt;
    // Held in a local for the whole call, because the typer is built on the record it points to.
    const std::shared_ptr<const GoNames> names = goNamesOf(tree, path, world);
    const GoTyper typer(*names, world);
    const std::string& kind = node->type();
    if (kind == "field_identifier") return goFieldIdentifier(*node, *parent, typer);
    if (kind == "type_identifier") return goTypeIdentifier(*node, *parent, typer);
    if (kind == "identifier") return goIdentifier(*node, *parent, typer);
    if (kind == "package_identifier") return goImportPlace(node->text(), typer);
    // Any other kind of node is tried as an import path; goImportPath returns empty when the
    // surrounding shape does not fit.
    return goImportPath(*node, typer);
}

Resolution GoReferences::packageMember(const std::string& name, const std::string& key, const GoTyper& typer) {
    if (typer.hasType(name, key)) return Resolution{Resolution::Type{goRef(name, key)}};
    return Resolution{Resolution::Member{{GoNames::packageRef(key)}, name, {}}};
}

bool GoReferences::isTypeParameter(const std::string& name, const SyntaxNode& at) {
    // The climb does not stop at the first function, so a type parameter is also found from inside
    // a nested function literal.
    for (const SyntaxNode& a : SyntaxWalk::ancestors(at)) {
        const std::string& kind = a.type();
        if ((kind == "function_declaration" || kind == "type_spec") && goTypeParametersDeclare(a, name)) return true;
        // A method names its type parameters inside the receiver's brackets, so the receiver's
        // text is searched instead of a type_parameters child.
        if (kind == "method_declaration") {
            const std::optional<SyntaxNode> receiver = a.child("receiver");
            if (receiver && goReceiverDeclares(receiver->text(), name)) return true;
        }
    }
    return false;
}

bool GoReferences::isDeclarationName(const SyntaxNode& node, const SyntaxNode& parent) {
    static const std::set<std::string, std::less<>> declaring = {
        "function_declaration", "parameter_declaration",     "variadic_parameter_declaration", "var_spec",
        "const_spec",           "type_parameter_declaration"};
    // The field test keeps identifiers that play another role under the same parent from counting
    // as names.
    if (declaring.contains(parent.type())) return goStandsUnder(node, "name");
    if (parent.type() != "expression_list") return false;
    const std::optional<SyntaxNode> statement = parent.parent();
    if (!statement) return false;
    const std::string& kind = statement->type();
    if (kind != "short_var_declaration" && kind != "range_clause" && kind != "receive_statement") return false;
    // These statements can hold expression lists on both sides, so the side decides: in a, b := c,
    // d only a and b are being declared.
    return goStandsUnder(parent, "left");
}

}  // namespace tolvan
