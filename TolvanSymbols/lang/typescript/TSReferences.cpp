#include "TolvanSymbols/lang/typescript/TSReferences.h"

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <unordered_set>

#include "TolvanSymbols/lang/typescript/JSCommonJS.h"
#include "TolvanSymbols/lang/typescript/JSGlobals.h"
#include "TolvanSymbols/lang/typescript/JSLocalMembers.h"
#include "TolvanSymbols/lang/typescript/TSDeclarationMaps.h"
#include "TolvanSymbols/lang/typescript/TSExportFacts.h"
#include "TolvanSymbols/lang/typescript/TSExports.h"
#include "TolvanSymbols/lang/typescript/TSFacts.h"
#include "TolvanSymbols/lang/typescript/TSFocus.h"
#include "TolvanSymbols/lang/typescript/TSFrameworkFacts.h"
#include "TolvanSymbols/lang/typescript/TSInlineTypes.h"
#include "TolvanSymbols/lang/typescript/TSMergedTypes.h"
#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/lang/typescript/TSNarrowing.h"
#include "TolvanSymbols/lang/typescript/TSOverloads.h"
#include "TolvanSymbols/lang/typescript/TSTyper.h"
#include "TolvanSymbols/lang/typescript/TSWorldMemo.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr const char* kTSNamesMemoKey = "ts.names";

// The interface of the JSX namespace whose members are the intrinsic elements.
constexpr std::string_view kIntrinsicElements = "IntrinsicElements";
const std::unordered_set<std::string_view> kTSJSXElementNodes = {"jsx_opening_element", "jsx_closing_element",
                                                                 "jsx_self_closing_element"};

bool inField(const SyntaxNode& node, std::string_view field) {
    const auto name = node.fieldName();
    return name && *name == field;
}

bool declaredLocally(const std::string& text, const SyntaxNode& node) {
    return TSTyper::declarations(text, node.startByte(), node).has_value();
}

// Whether `text` seen from `node` is a local or a parameter rather than
// one of the module's own constants, which hold the file's components.
bool declaredBelowModule(const std::string& text, const SyntaxNode& node) {
    const auto declared = TSTyper::declarations(text, node.startByte(), node);
    if (!declared) return false;
    for (const TSTyper::Declared& d : *declared) {
        const auto holder = d.value ? d.value->parent() : std::nullopt;
        const auto statement = holder ? holder->parent() : std::nullopt;
        if (!statement || !TSFacts::isTopLevel(*statement)) return true;
    }
    return false;
}

Resolution placeOf(const SyntaxNode& name, const TSNames& names) {
    return Resolution{Resolution::Place{Definition{names.path, name.line(), name.text()}}};
}

// A function or class declared in an enclosing block (they are seen in the
// whole block); module-level ones are the file's values and types.
std::optional<SyntaxNode> blockDeclaration(const std::string& text, const SyntaxNode& node) {
    for (std::optional<SyntaxNode> up = node.parent(); up; up = up->parent()) {
        if (up->type() != "statement_block") continue;
        for (const SyntaxNode& statement : up->namedChildren()) {
            const std::string& type = statement.type();
            if (type != "function_declaration" && type != "generator_function_declaration" &&
                type != "class_declaration")
                continue;
            if (const auto name = statement.child("name"); name && name->text() == text) return name;
        }
    }
    return std::nullopt;
}

// The type a block around `node` declares by that name: a block's types are
// its own, whichever block of the file declares another of the same name.
std::optional<SyntaxNode> blockTypeDeclaration(const std::string& text, const SyntaxNode& node) {
    for (std::optional<SyntaxNode> up = node.parent(); up; up = up->parent()) {
        if (up->type() != "statement_block") continue;
        for (const SyntaxNode& statement : up->namedChildren()) {
            const std::string& type = statement.type();
            if (type != "type_alias_declaration" && !isTSTypeDeclarationNode(type)) continue;
            if (const auto name = statement.child("name"); name && name->text() == text) return name;
        }
    }
    return std::nullopt;
}

// Outside every block that declares a type of this name, the file's
// module-level declaration of it: the same name declared in blocks (a test
// file's `type Expected` in each case) is none of those blocks' business
// here. None when the file declares the name only at module level, where
// all its declarations merge.
std::optional<SyntaxNode> moduleTypeOverBlocks(const std::string& text, const SyntaxNode& node, const TSNames& names,
                                               const SymbolWorld& world) {
    std::optional<SyntaxNode> root = node;
    while (root->parent()) root = root->parent();
    std::optional<SyntaxNode> first;
    std::set<std::int64_t> lines;  // of every name the module level declares so
    for (const SyntaxNode& statement : root->namedChildren()) {
        std::optional<SyntaxNode> declaration = statement;
        if (statement.type() == "export_statement") declaration = statement.child("declaration");
        if (!declaration) continue;
        if (declaration->type() == "expression_statement") {
            const std::vector<SyntaxNode> inner = declaration->namedChildren();
            if (inner.empty()) continue;
            declaration = inner.front();
        }
        if (declaration->type() == "lexical_declaration" || declaration->type() == "variable_declaration") {
            for (const SyntaxNode& d : declaration->namedChildren())
                if (const auto name = d.child("name"); name && name->text() == text) lines.insert(name->line());
            continue;
        }
        const auto name = declaration->child("name");
        if (!name || name->text() != text) continue;
        lines.insert(name->line());
        if (!first && (declaration->type() == "type_alias_declaration" || isTSTypeDeclarationNode(declaration->type())))
            first = name;
    }
    if (!first) return std::nullopt;
    for (const DeclaredType& d : world.types(text))
        if (d.path == names.path && d.facts.module == names.module && !lines.contains(d.facts.line)) return first;
    return std::nullopt;
}

// A tag written in lower case (or with a dash) is one of the elements the
// JSX namespace declares, never a component of the same name.
bool isIntrinsicTag(std::string_view tag) {
    return !tag.empty() && ((tag.front() >= 'a' && tag.front() <= 'z') || tag.find('-') != std::string_view::npos);
}

// An attribute of an intrinsic element (`<svg width=...>`) where the root
// declares no JSX namespace of intrinsic elements: the language knows no
// type of the element's attributes, so each attribute is its own
// declaration, as its server shows it.
std::optional<SyntaxNode> intrinsicAttribute(const SyntaxNode& name, const SyntaxNode& attribute,
                                             const SymbolWorld& world) {
    const std::vector<SyntaxNode> parts = attribute.namedChildren();
    if (parts.empty() || !(parts.front() == name)) return std::nullopt;
    const auto element = attribute.parent();
    if (!element || !kTSJSXElementNodes.contains(element->type())) return std::nullopt;
    const auto tag = element->child("name");
    if (!tag || (tag->type() != "identifier" && tag->type() != "jsx_namespace_name") || !isIntrinsicTag(tag->text()))
        return std::nullopt;
    if (!world.types(kIntrinsicElements).empty()) return std::nullopt;
    return name;
}

// The namespace import that binds `text`.
std::optional<SyntaxNode> namespaceImport(const std::string& text, const SyntaxNode& node) {
    std::optional<SyntaxNode> root = node;
    while (root->parent()) root = root->parent();
    for (const SyntaxNode& statement : root->namedChildren()) {
        if (statement.type() != "import_statement") continue;
        const auto clause = statement.firstChild("import_clause");
        const auto space = clause ? clause->firstChild("namespace_import") : std::nullopt;
        if (!space) continue;
        for (const SyntaxNode& c : space->namedChildren())
            if (c.type() == "identifier" && c.text() == text) return c;
    }
    return std::nullopt;
}

// The 1-based line of a module's first token, past blank lines, comments
// and a "#!" line, read from its head alone: the language's server shows a
// module as a whole there. Line 1 when the file cannot be read.
std::int64_t firstTokenLine(const std::string& file) {
    constexpr std::size_t kHeadBytes = 65536;
    std::ifstream in(file, std::ios::binary);
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    std::int64_t line = 1;
    std::size_t at = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (head.compare(at, 2, "#!") == 0) at = head.find('\n', at);
    if (at == std::string::npos) return 1;
    while (at < head.size()) {
        const char c = head[at];
        if (c == '\n') {
            ++line;
            ++at;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++at;
        } else if (head.compare(at, 2, "//") == 0) {
            at = head.find('\n', at);
            if (at == std::string::npos) return 1;
        } else if (head.compare(at, 2, "/*") == 0) {
            const std::size_t end = head.find("*/", at + 2);
            if (end == std::string::npos) return 1;
            line += std::count(head.begin() + static_cast<std::ptrdiff_t>(at),
                               head.begin() + static_cast<std::ptrdiff_t>(end), '\n');
            at = end + 2;
        } else {
            return line;
        }
    }
    return 1;
}

// The name `text` that a destructuring pattern binds at its top level
// (`{ a, b: c }` binds a and c).
std::optional<SyntaxNode> patternBinding(const std::string& text, const SyntaxNode& pattern) {
    for (const SyntaxNode& p : pattern.namedChildren()) {
        if (p.type() == "shorthand_property_identifier_pattern" && p.text() == text) return p;
        if (p.type() != "pair_pattern") continue;
        if (const auto bound = p.child("value"); bound && bound->type() == "identifier" && bound->text() == text)
            return bound;
    }
    return std::nullopt;
}

// The module-level function or variable of the file named `text` (also one
// a module-level destructuring binds); where the name is declared more than
// once (overload signatures, an interface or a type merged with a constant),
// the first declaration, as the language's server answers.
std::optional<SyntaxNode> moduleDeclaration(const std::string& text, const SyntaxNode& node) {
    std::optional<SyntaxNode> root = node;
    while (root->parent()) root = root->parent();
    for (SyntaxNode statement : root->namedChildren()) {
        if (statement.type() == "export_statement") {
            const auto declaration = statement.child("declaration");
            if (!declaration) continue;
            statement = *declaration;
        }
        // `declare const window: any` declares the module's name as the plain form does.
        if (statement.type() == "ambient_declaration") {
            const std::vector<SyntaxNode> inner = statement.namedChildren();
            if (inner.empty()) continue;
            statement = inner.front();
        }
        const std::string& type = statement.type();
        if (type == "function_declaration" || type == "generator_function_declaration" ||
            type == "function_signature" || type == "interface_declaration" || type == "type_alias_declaration") {
            if (const auto name = statement.child("name"); name && name->text() == text) return name;
        } else if (type == "lexical_declaration" || type == "variable_declaration") {
            for (const SyntaxNode& d : statement.namedChildren()) {
                const auto name = d.child("name");
                if (name && name->type() == "identifier" && name->text() == text) return name;
                if (name && name->type() == "object_pattern")
                    if (auto bound = patternBinding(text, *name)) return bound;
            }
        }
    }
    return std::nullopt;
}

// The import that binds `text`: a default import or a named one (under
// its alias when it has one).
std::optional<SyntaxNode> importBinding(const std::string& text, const SyntaxNode& node) {
    std::optional<SyntaxNode> root = node;
    while (root->parent()) root = root->parent();
    for (const SyntaxNode& statement : root->namedChildren()) {
        if (statement.type() != "import_statement") continue;
        const auto clause = statement.firstChild("import_clause");
        if (!clause) continue;
        for (const SyntaxNode& c : clause->namedChildren()) {
            if (c.type() == "identifier" && c.text() == text) return c;
            if (c.type() != "named_imports") continue;
            for (const SyntaxNode& specifier : c.namedChildren()) {
                if (specifier.type() != "import_specifier") continue;
                const auto bound = specifier.child("alias") ? specifier.child("alias") : specifier.child("name");
                if (bound && bound->text() == text) return bound;
            }
        }
    }
    return std::nullopt;
}

// What a default import names when the module's default export is a
// statement of its own (`export default memo(Icon)`, an object, an
// anonymous function): that statement, as the language's server answers,
// never a declaration of the module that happens to share the local name.
// None for a require, a named import, or a default that names a
// declaration (the name's own resolution finds that one).
std::optional<Resolution> ownDefaultExport(const std::string& text, const SyntaxNode& node, const TSNames& names,
                                           const SymbolWorld& world) {
    const auto bound = importBinding(text, node);
    if (!bound || !bound->parent() || bound->parent()->type() != "import_clause") return std::nullopt;
    const auto it = names.defaults.find(text);
    if (it == names.defaults.end()) return std::nullopt;
    auto found = TSExports::resolve(it->second, world);
    if (!found) return std::nullopt;
    const auto* type = std::get_if<Resolution::Type>(&found->value);
    if (!type || type->ref.name != TSExportFacts::kDefaultName) return std::nullopt;
    if (DefinitionEngine::definitions(*found, world, false).empty()) return std::nullopt;
    return found;
}

// Whether the component `tag` names (one of the root's module-level
// constants) is made by a package the root holds no file of
// (`React.forwardRef(...)` without React): its props are unknown.
bool madeByAbsentPackage(const std::string& tag, const TSNames& names, const SymbolWorld& world) {
    const auto component = TSReferences::lookupName(tag, names, world);
    if (!component) return false;
    const std::vector<Definition> rows = DefinitionEngine::definitions(*component, world, false);
    if (rows.empty() || rows.front().name.empty()) return false;
    const std::string made = TSFrameworkFacts::madeByMemberName(rows.front().name);
    for (const DeclaredType& d : world.types("(module)")) {
        if (d.path != rows.front().path) continue;
        for (const MemberFacts& m : d.facts.members)
            if (m.name == made && !m.type.empty() && world.pathsMatching(m.type.front()).empty()) return true;
    }
    return false;
}

// Whether a module a relative or mapped path names (`./x`, `@/test/x`) is
// absent from the root in every form the language would load: the folder,
// the path as written, or with a source or data file's extension. Unknown
// (so not absent) without the root.
bool missingModule(const std::string& module, const TSNames& names) {
    static constexpr std::string_view kLoaded[] = {"",     ".ts",  ".tsx", ".d.ts", ".js",   ".jsx",
                                                   ".mjs", ".cjs", ".mts", ".cts",  ".json", ".node"};
    if (!names.root || names.root->empty()) return false;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::path(*names.root) / module;
    for (std::string_view extension : kLoaded) {
        std::filesystem::path candidate = base;
        candidate += extension;
        if (std::filesystem::exists(candidate, error) || error) return false;
    }
    return true;
}

// A name imported or required from a package the root does not hold (one
// installed elsewhere, a runtime's built-in module), or from a path that
// leads to no file of the root, has no declaration here:
// its own binding is the answer, as the language's server shows it.
std::optional<SyntaxNode> unresolvedImportBinding(const std::string& text, const SyntaxNode& node, const TSNames& names,
                                                  const SymbolWorld& world) {
    const TypeRef* ref = nullptr;
    for (const TSNames::RefMap* map : {&names.imports, &names.defaults, &names.modules})
        if (const auto it = map->find(text); it != map->end()) {
            ref = &it->second;
            break;
        }
    if (!ref || !ref->module || ref->module->empty()) return std::nullopt;
    TypeRef module = *ref;
    module.name.clear();
    if (!world.pathsMatching(module).empty()) return std::nullopt;
    // Asked last: it looks on disk.
    if (ref->within && !missingModule(*ref->module, names)) return std::nullopt;
    if (auto bound = importBinding(text, node)) return bound;
    return moduleDeclaration(text, node);
}

// An imported name that leads to no declaration, from a package specifier
// (one the root holds no manifest for, whatever folder of the root shares its
// name), stands at its own import, as the language's server shows it.
std::optional<Resolution> orImportBinding(std::optional<Resolution> found, const std::string& text,
                                          const SyntaxNode& node, const TSNames& names, const SymbolWorld& world) {
    const auto it = names.imports.find(text);
    if (it != names.imports.end() && TSExports::leadsOutside(it->second, world))
        if (const auto bound = importBinding(text, node)) return placeOf(*bound, names);
    if (found && !DefinitionEngine::definitions(*found, world, false).empty()) return found;
    if (it == names.imports.end() || it->second.within) return found;
    if (const auto bound = importBinding(text, node)) return placeOf(*bound, names);
    return found;
}

// A name imported or required from a module a declaration file types (one
// beside its JavaScript file, or a package's "types"), which no declaration
// file declares: the language sees no declaration of it, and its server
// leaves it at its own binding.
std::optional<Resolution> orTypedBinding(std::optional<Resolution> found, const std::string& text,
                                         const SyntaxNode& node, const TSNames& names, const SymbolWorld& world) {
    const auto it = names.imports.find(text);
    if (it == names.imports.end() || !it->second.file || !TSDeclarationMaps::isDeclarationFile(*it->second.file))
        return found;
    if (found)
        for (const Definition& row : DefinitionEngine::definitions(*found, world, false))
            if (TSDeclarationMaps::isDeclarationFile(row.path)) return found;
    if (const auto bound = importBinding(text, node)) return placeOf(*bound, names);
    if (const auto bound = moduleDeclaration(text, node)) return placeOf(*bound, names);
    return found;
}

// An imported name that stands for a whole module another module exports
// under one name: the server leaves it at the import that binds it.
std::optional<SyntaxNode> wholeModuleBinding(const std::string& text, const SyntaxNode& node, const TSNames& names,
                                             const SymbolWorld& world) {
    const auto it = names.imports.find(text);
    if (it == names.imports.end() || declaredLocally(text, node) || !TSExports::wholeModule(it->second, world))
        return std::nullopt;
    return importBinding(text, node);
}

// The member of an awaited dynamic import a destructured name is bound to
// (`const { a, b: c } = await import('m')`), at any depth, as a static
// import of it would be.
std::optional<TypeRef> awaitedImportMember(const SyntaxNode& bound, const TSNames& names) {
    std::optional<SyntaxNode> pattern = bound.parent();
    std::string key = bound.text();
    if (pattern && pattern->type() == "pair_pattern") {
        const auto keyNode = pattern->child("key");
        if (!keyNode || !inField(bound, "value")) return std::nullopt;
        key = keyNode->text();
        pattern = pattern->parent();
    } else if (bound.type() != "shorthand_property_identifier_pattern") {
        return std::nullopt;
    }
    if (!pattern || pattern->type() != "object_pattern") return std::nullopt;
    const auto declarator = pattern->parent();
    if (!declarator || declarator->type() != "variable_declarator") return std::nullopt;
    const auto specifier = tsAwaitedImport(declarator->child("value"));
    if (!specifier) return std::nullopt;
    return names.reference(key, *specifier);
}

// The export a value reads straight from a required module (`require('./h').r`).
std::optional<TypeRef> requiredMember(const std::optional<SyntaxNode>& value, const TSNames& names) {
    if (!value || value->type() != "member_expression") return std::nullopt;
    const auto property = value->child("property");
    if (!property) return std::nullopt;
    const auto specifier = JSCommonJS::requiredModuleOf(*property);
    if (!specifier) return std::nullopt;
    return names.reference(property->text(), *specifier);
}

// A name read as a value: a local or parameter where it is declared, else
// what the file's imports and module-level declarations make of it.
std::optional<Resolution> resolveValue(const SyntaxNode& node, const TSNames& names, const SymbolWorld& world) {
    const std::string text = node.text();
    if (const auto declared = TSTyper::declarations(text, node.startByte(), node))
        if (!declared->empty() && declared->front().name) {
            if (const auto member = awaitedImportMember(*declared->front().name, names))
                if (auto found = TSExports::resolve(*member, world)) return found;
            // `const r = require('./h').r` is that module's export, as a
            // destructuring require would bind it.
            if (const auto member = requiredMember(declared->front().value, names))
                if (auto found = TSExports::resolve(*member, world, true)) return found;
            return placeOf(*declared->front().name, names);
        }
    if (const auto inBlock = blockDeclaration(text, node)) return placeOf(*inBlock, names);
    if (const auto space = namespaceImport(text, node)) return placeOf(*space, names);
    // The file's own module-level values are read from its tree, not looked up.
    if (names.values.contains(text) && !names.imports.contains(text))
        if (const auto declared = moduleDeclaration(text, node)) return placeOf(*declared, names);
    if (const auto bound = unresolvedImportBinding(text, node, names, world)) return placeOf(*bound, names);
    // Imported through a barrel from a package the root does not hold
    // (`export * from '@testing-library/react'`): its import declares it.
    if (const auto it = names.imports.find(text);
        it != names.imports.end() && TSExports::leadsOutside(it->second, world))
        if (const auto bound = importBinding(text, node)) return placeOf(*bound, names);
    if (auto found = orTypedBinding(TSReferences::lookupName(text, names, world), text, node, names, world))
        return found;
    // Neither declared nor imported: a global some JavaScript file assigns through.
    if (auto global = JSGlobals::globalRef(text, world)) return Resolution{Resolution::Type{std::move(*global)}};
    return std::nullopt;
}

// The module an export statement re-exports from, when it names one.
std::optional<std::string> exportSource(const SyntaxNode& specifier) {
    const auto clause = specifier.parent();
    const auto statement = clause ? clause->parent() : std::nullopt;
    const auto source = statement ? statement->child("source") : std::nullopt;
    if (!source) return std::nullopt;
    return tsSourceSpecifier(*source);
}

// A name bound by destructuring a required module: { a, b: c } = require(...).
bool inRequirePattern(const SyntaxNode& node) {
    std::optional<SyntaxNode> pattern = node.parent();
    if (pattern && pattern->type() == "pair_pattern") pattern = pattern->parent();
    if (!pattern || pattern->type() != "object_pattern") return false;
    const auto declarator = pattern->parent();
    return declarator && declarator->type() == "variable_declarator" &&
           TSTyper::isRequireCall(declarator->child("value"));
}

std::optional<Resolution> resolveProperty(const SyntaxNode& node, const SyntaxNode& parent, const TSNames& names,
                                          const TSTyper& typer) {
    if (parent.type() != "member_expression" || !inField(node, "property")) return std::nullopt;
    const auto object = parent.child("object");
    if (!object) return std::nullopt;
    const std::set<SymbolKind> kinds = TSReferences::callKinds(parent);
    if (object->type() == "identifier") {
        // A member of a namespace import or a required module is what that module exports.
        const std::string space = object->text();
        const TSNames::RefMap* bound = names.namespaces.contains(space) ? &names.namespaces
                                       : names.modules.contains(space)  ? &names.modules
                                                                        : nullptr;
        if (bound && !declaredLocally(space, *object)) {
            TypeRef ref = bound->find(space)->second;
            ref.name = node.text();
            const auto outer = parent.parent();
            const bool constructed = outer && outer->type() == "new_expression" && inField(parent, "constructor");
            if (auto found = kinds.empty() && !constructed ? TSExports::resolveRead(ref, typer.world())
                                                           : TSExports::resolve(ref, typer.world()))
                return found;
        }
        if (const auto it = names.imports.find(space); it != names.imports.end() && !declaredLocally(space, *object))
            if (auto module = TSExports::wholeModule(it->second, typer.world())) {
                module->name = node.text();
                if (auto found = TSExports::resolve(*module, typer.world())) return found;
            }
    }
    if (object->type() == "super")
        if (const auto enclosing = TSTyper::enclosingType(*object, names))
            return Resolution{Resolution::Inherited{{enclosing->second}, node.text(), kinds}};
    std::vector<TypeRef> receivers = typer.types(*object, 0);
    if (receivers.empty()) {
        // An object type written out in place has its members right there.
        if (const auto written = TSInlineTypes::member(TSInlineTypes::writtenType(*object, 0), node.text()))
            return placeOf(*written, names);
        // So has an object literal, or a factory of the file that returns one
        // (in JavaScript after what its doc comments and assignments say).
        if (names.twin != ".js")
            if (const auto key = TSInlineTypes::literalMember(*object, node.text(), 0)) return placeOf(*key, names);
        if (const auto key = TSInlineTypes::argumentKey(*object, node.text())) return placeOf(*key, names);
        return std::nullopt;
    }
    receivers = TSNarrowing::narrowed(*object, receivers, typer.world());
    // What a factory returns may carry the keys of the literals it is given
    // where its declared types have no such member.
    if (const auto key = TSInlineTypes::argumentKey(*object, node.text()))
        if (DefinitionEngine::members(node.text(), receivers, typer.world(), kinds, false, false).empty())
            return placeOf(*key, names);
    return Resolution{Resolution::Member{std::move(receivers), node.text(), kinds}};
}

// The `infer X` inside the extends part of a conditional type.
std::optional<SyntaxNode> inferredIn(const std::string& text, const SyntaxNode& extendsPart) {
    std::vector<SyntaxNode> stack{extendsPart};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (n.type() == "infer_type")
            for (const SyntaxNode& c : n.namedChildren())
                if (c.type() == "type_identifier" && c.text() == text) return c;
        n.pushNamedChildren(stack);
    }
    return std::nullopt;
}

// The nearest declaration of a type's name among what the signatures around
// it bind: a type parameter of an enclosing function, method, class,
// interface or alias (`<T>`), a mapped type's key (`[K in keyof T]`), or an
// `infer X` of an enclosing conditional type.
std::optional<SyntaxNode> typeParameterOf(const std::string& text, const SyntaxNode& node) {
    std::optional<SyntaxNode> below = node;
    for (std::optional<SyntaxNode> up = node.parent(); up; below = up, up = up->parent()) {
        for (const SyntaxNode& c : up->namedChildren()) {
            if (c.type() == "type_parameters") {
                for (const SyntaxNode& p : c.namedChildren())
                    if (p.type() == "type_parameter")
                        if (const auto name = p.child("name"); name && name->text() == text) return name;
            } else if (c.type() == "mapped_type_clause") {
                if (const auto name = c.child("name"); name && name->text() == text) return name;
            }
        }
        if (up->type() == "conditional_type" && below && inField(*below, "consequence"))
            if (const auto right = up->child("right"))
                if (auto inferred = inferredIn(text, *right)) return inferred;
    }
    return std::nullopt;
}

std::optional<Resolution> resolveTypeIdentifier(const SyntaxNode& node, const SyntaxNode& parent, const TSNames& names,
                                                const TSTyper& typer) {
    if ((isTSTypeDeclarationNode(parent.type()) || parent.type() == "type_alias_declaration") && inField(node, "name"))
        return std::nullopt;  // a declaration's own name
    if (parent.type() != "nested_type_identifier") {
        if (const auto parameter = typeParameterOf(node.text(), node)) {
            // An interface merged into its class shares the class's parameters.
            if (const auto first = TSMergedTypes::firstParameter(*parameter)) return placeOf(*first, names);
            return placeOf(*parameter, names);
        }
        if (const auto inBlock = blockTypeDeclaration(node.text(), node)) return placeOf(*inBlock, names);
        if (const auto top = moduleTypeOverBlocks(node.text(), node, names, typer.world())) return placeOf(*top, names);
    }
    if (parent.type() == "nested_type_identifier") {
        const std::vector<SyntaxNode> parts = parent.namedChildren();
        if (parts.empty() || !(parts.back() == node)) return std::nullopt;
        const std::vector<TypeRef> refs = names.typeNames(parent);
        if (refs.empty()) return std::nullopt;
        return Resolution{Resolution::Type{refs.front()}};
    }
    return orImportBinding(Resolution{Resolution::Type{typer.resolveTypeName(node.text())}}, node.text(), node, names,
                           typer.world());
}

// An imported name: through the module's re-exports to its declaration.
std::optional<Resolution> resolveImported(const TypeRef& imported, const SymbolWorld& world) {
    if (auto found = TSExports::resolve(imported, world)) return found;
    return Resolution{Resolution::Type{imported}};
}

std::optional<Resolution> resolveIdentifier(const SyntaxNode& node, const SyntaxNode& parent, const TSNames& names,
                                            const TSTyper& typer) {
    const std::string text = node.text();
    const std::string& parentType = parent.type();
    if (parentType == "import_specifier") {
        auto key = parent.child("alias");
        if (!key) key = parent.child("name");
        const std::string k = key ? key->text() : text;
        if (const auto bound = unresolvedImportBinding(k, node, names, typer.world())) return placeOf(*bound, names);
        if (const auto it = names.imports.find(k); it != names.imports.end())
            return orImportBinding(resolveImported(it->second, typer.world()), k, node, names, typer.world());
        return std::nullopt;
    }
    if (parentType == "import_clause") {
        if (const auto bound = unresolvedImportBinding(text, node, names, typer.world())) return placeOf(*bound, names);
        if (auto own = ownDefaultExport(text, node, names, typer.world())) return own;
        if (const auto it = names.imports.find(text); it != names.imports.end())
            return resolveImported(it->second, typer.world());
        return std::nullopt;
    }
    if (parentType == "export_specifier") {
        // Both the exported name and its alias stand for what is exported.
        const auto name = parent.child("name");
        if (!name) return std::nullopt;
        if (const auto specifier = exportSource(parent))
            return TSExports::resolve(
                names.reference(name->text() == "default" ? TSExportFacts::kDefaultName : name->text(), *specifier),
                typer.world());
        return resolveValue(*name, names, typer.world());
    }
    if (parentType == "pair_pattern" && inField(node, "value") && inRequirePattern(node)) {
        if (const auto it = names.imports.find(text); it != names.imports.end())
            return TSExports::resolve(it->second, typer.world(), true);
        return std::nullopt;
    }
    if (parentType == "member_expression" && inField(node, "property")) return std::nullopt;
    if (const auto bound = wholeModuleBinding(text, node, names, typer.world())) return placeOf(*bound, names);
    if (!declaredLocally(text, node))
        if (const auto bound = unresolvedImportBinding(text, node, names, typer.world())) return placeOf(*bound, names);
    const bool isObject = parentType == "member_expression" && inField(node, "object");
    if (isObject && !declaredLocally(text, node)) {
        // A member read on a name the module declares both as a value and as
        // a type (`const Code = ...; type Code = keyof typeof Code`) reads the
        // value.
        if (names.values.contains(text) && !names.imports.contains(text))
            return resolveValue(node, names, typer.world());
        if (const auto it = names.imports.find(text); it != names.imports.end()) {
            if (TSExports::leadsOutside(it->second, typer.world()))
                if (const auto bound = importBinding(text, node)) return placeOf(*bound, names);
            if (auto value = TSExports::resolveValue(it->second, typer.world())) return value;
            // A CommonJS export that names no declaration of its own
            // (`module.exports.userService = require('./user.service')`)
            // is declared by its assignment.
            if (names.twin == ".js")
                if (auto entry = TSExports::resolve(it->second, typer.world());
                    entry && std::holds_alternative<Resolution::Place>(entry->value))
                    return entry;
        }
    }
    if (parentType == "new_expression" || parentType == "extends_clause" || parentType == "class_heritage" ||
        isObject) {
        if (names.isTypeName(text) && !declaredLocally(text, node) && !names.namespaces.contains(text))
            return Resolution{Resolution::Type{typer.resolveTypeName(text)}};
    }
    const bool called = parentType == "call_expression" && inField(node, "function") && !declaredLocally(text, node);
    // An overloaded function given as a value (`register(make)`) is shown
    // at its first signature, as a call no signature takes is. Only an
    // argument is asked: every other name would pay for the look.
    const bool given = parentType == "arguments" && !declaredLocally(text, node);
    if (called)
        if (auto overload = TSOverloads::resolveCall(text, parent, names, typer.world())) return overload;
    if (given)
        if (auto overload = TSOverloads::resolveReference(text, names, typer.world())) return overload;
    std::optional<Resolution> value = resolveValue(node, names, typer.world());
    // An import renamed on its way (`export { make as build }`) has its
    // signatures where it ends.
    if (const auto imported = names.imports.find(text); (called || given) && value && imported != names.imports.end())
        if (auto overload = TSOverloads::resolveAt(*value, imported->second, called ? &parent : nullptr, typer.world()))
            return overload;
    return value;
}

// An attribute of a component's element (`<Picker mode="single">`, or
// `<ui.Picker mode=...>` with the component its tag's member leads to) is
// the member of that name of the props the component's first parameter
// declares; none where the component is declared in a block, or declares no
// named props type. Props that join the JSX namespace's intrinsic elements
// where the root declares none are unknown to the language as a whole (an
// intersection with an unknown type is unknown), so the attribute is its own
// declaration, as its server shows it.
std::optional<Resolution> componentAttribute(const SyntaxNode& name, const SyntaxNode& attribute, const TSNames& names,
                                             const TSTyper& typer) {
    const SymbolWorld& world = typer.world();
    const std::vector<SyntaxNode> parts = attribute.namedChildren();
    if (parts.empty() || !(parts.front() == name)) return std::nullopt;
    const auto element = attribute.parent();
    const auto tag = element && kTSJSXElementNodes.contains(element->type()) ? element->child("name") : std::nullopt;
    if (!tag) return std::nullopt;
    std::optional<Resolution> component;
    if (tag->type() == "member_expression") {
        const auto property = tag->child("property");
        if (!property || property->type() != "property_identifier") return std::nullopt;
        component = resolveProperty(*property, *tag, names, typer);
    } else {
        if (tag->type() != "identifier" || isIntrinsicTag(tag->text()) || declaredBelowModule(tag->text(), *tag) ||
            blockDeclaration(tag->text(), *tag))
            return std::nullopt;
        component = TSReferences::lookupName(tag->text(), names, world);
    }
    const std::vector<Definition> rows =
        component ? DefinitionEngine::definitions(*component, world, false) : std::vector<Definition>{};
    std::optional<MemberFacts> found;
    if (!rows.empty() && !rows.front().name.empty()) {
        const std::string props = TSFrameworkFacts::propsMemberName(rows.front().name);
        for (const DeclaredType& d : world.types("(module)"))
            for (const MemberFacts& m : d.facts.members)
                if (d.path == rows.front().path && m.name == props && !m.type.empty()) found = m;
    }
    // A member tag whose object holds components gathered from their modules
    // (`const ui = { ...parts, Month }`) leads here to the gathering: the
    // component is then the one the root declares by that name, when it
    // declares one alone.
    if (!found && tag->type() == "member_expression") {
        const std::string props = TSFrameworkFacts::propsMemberName(tag->child("property")->text());
        std::size_t declared = 0;
        for (const DeclaredType& d : world.types("(module)"))
            for (const MemberFacts& m : d.facts.members)
                if (m.name == props && !m.type.empty()) {
                    found = m;
                    ++declared;
                }
        if (declared != 1) found.reset();
    }
    if (!found) return std::nullopt;
    std::vector<TypeRef> types = found->type;
    const auto joined = std::find_if(types.begin(), types.end(), [](const TypeRef& t) {
        return t.name == TSFrameworkFacts::kJSXIntrinsicElements && !t.module;
    });
    if (joined != types.end()) {
        if (world.types(kIntrinsicElements).empty()) return placeOf(name, names);
        types.erase(joined);
        if (types.empty()) return std::nullopt;
    }
    return Resolution{Resolution::Member{std::move(types), name.text(), {}}};
}

// Whether `name` names an attribute (not its value) of an element whose
// component the module knows by a module-level or imported name, the name
// a member tag (`<Kit.Root>`) is read from included: where such a
// component's props declare no member of that name the root can read, the
// attribute is its own declaration. A lower-case tag is an intrinsic
// element, and a component declared in a block has props no facts hold.
bool attributeOfOutsideProps(const SyntaxNode& name, const SyntaxNode& attribute) {
    const std::vector<SyntaxNode> parts = attribute.namedChildren();
    if (parts.empty() || !(parts.front() == name)) return false;
    const auto element = attribute.parent();
    const auto tag = element && kTSJSXElementNodes.contains(element->type()) ? element->child("name") : std::nullopt;
    if (!tag) return false;
    std::optional<SyntaxNode> root = tag;
    while (root && root->type() == "member_expression") root = root->child("object");
    if (!root || root->type() != "identifier") return false;
    if (*root == *tag && isIntrinsicTag(tag->text())) return false;
    return !blockDeclaration(root->text(), *root) && !declaredBelowModule(root->text(), *root);
}

// CommonJS in a JavaScript file: the names of an export assignment lead to
// what it exports, a member of the file's own exports object or of a
// required module to that module's export.
std::optional<Resolution> resolveCommonJS(const SyntaxNode& node, const TSNames& names, const SymbolWorld& world) {
    if (const auto site = JSCommonJS::exportSite(node)) {
        if (site->wholeModule) return Resolution{Resolution::Place{Definition{names.path, 1, ""}}};
        if (site->assigned)
            if (auto found = resolveValue(*site->assigned, names, world)) return found;
        return placeOf(site->self, names);
    }
    if (JSCommonJS::readsOwnExports(node)) return TSExports::resolve(names.localRef(node.text()), world, true);
    // `module.exports(...)` inside the module calls what the module exports whole.
    if (JSCommonJS::callsOwnExports(node)) {
        TypeRef own = names.localRef(TSExportFacts::kDefaultName);
        own.within = false;
        return TSExports::resolve(own, world);
    }
    if (const auto specifier = JSCommonJS::requiredModuleOf(node))
        return TSExports::resolve(names.reference(node.text(), *specifier), world, true);
    return std::nullopt;
}

}  // namespace

const TSNames& TSReferences::names(const SyntaxTree& tree, std::string_view path) {
    // The memo belongs to the tree, which one caller uses at a time.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    auto& entry = memo[kTSNamesMemoKey];
    if (const auto* kept = std::any_cast<std::shared_ptr<const TSNames>>(&entry)) return **kept;
    auto built = std::make_shared<const TSNames>(TSNames::build(tree, path));
    entry = built;
    return *built;
}

FileFacts TSReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    return TSFacts::facts(tree, path);
}

std::optional<Resolution> TSReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                const SymbolWorld& asked) const {
    // The world's answers to this tree's earlier questions serve this one.
    const std::shared_ptr<const TSWorldMemo> memo = TSWorldMemo::of(tree, asked);
    const SymbolWorld& world = memo ? *memo : asked;
    const auto node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    const auto parent = node->parent();
    if (!parent) return std::nullopt;
    const TSNames& n = names(tree, path);
    const TSTyper typer(n, world);
    const std::string& type = node->type();
    const std::string text = node->text();

    if (n.twin == ".js" && (type == "identifier" || type == "property_identifier"))
        if (auto commonJS = resolveCommonJS(*node, n, world)) return commonJS;

    if ((type == "identifier" || type == "shorthand_property_identifier") && n.modules.contains(text) &&
        (parent->type() != "member_expression" || inField(*node, "object")) && parent->type() != "import_specifier" &&
        !declaredLocally(text, *node)) {
        if (const auto bound = unresolvedImportBinding(text, *node, n, world)) return placeOf(*bound, n);
        if (parent->type() == "call_expression" && inField(*node, "function"))
            if (auto overload = TSOverloads::resolveModuleCall(text, *parent, n, world)) return overload;
        if (auto own = ownDefaultExport(text, *node, n, world)) return own;
        return lookupName(text, n, world);
    }

    if (type == "identifier" && kTSJSXElementNodes.contains(parent->type()) && inField(*node, "name")) {
        if (isIntrinsicTag(text))
            return Resolution{Resolution::Member{{TypeRef{std::string(kIntrinsicElements)}}, text, {}}};
        if (const auto declared = TSTyper::declarations(text, node->startByte(), *node)) {
            // Only components declared at module level are known by name; one
            // declared inside a function (a callback's own constant) is
            // where it is bound.
            for (const TSTyper::Declared& d : *declared) {
                const auto holder = d.value ? d.value->parent() : std::nullopt;
                const auto statement = holder ? holder->parent() : std::nullopt;
                if (!statement || !TSFacts::isTopLevel(*statement))
                    return d.name ? placeOf(*d.name, n) : std::optional<Resolution>();
            }
        }
        // So is a function or class component an enclosing block declares
        // (a test suite's callback declaring the component its tests render).
        if (const auto inBlock = blockDeclaration(text, *node)) return placeOf(*inBlock, n);
        if (auto own = ownDefaultExport(text, *node, n, world)) return own;
        // A component imported from a package the root does not hold, or
        // through a barrel that exports such a package whole, is declared
        // at its import as far as the root can tell.
        if (const auto bound = unresolvedImportBinding(text, *node, n, world)) return placeOf(*bound, n);
        return orImportBinding(lookupName(text, n, world), text, *node, n, world);
    }

    if (type == "string_fragment" || type == "string") {
        if (const auto it = n.sources.find(tsQuoteTrimmed(text)); it != n.sources.end())
            return Resolution{Resolution::File{it->second}};
        return std::nullopt;
    }
    if (type == "property_identifier" && parent->type() == "jsx_attribute") {
        if (const auto own = intrinsicAttribute(*node, *parent, world)) return placeOf(*own, n);
        if (auto prop = componentAttribute(*node, *parent, n, typer);
            prop && !DefinitionEngine::definitions(*prop, world, false).empty())
            return prop;
        // A component imported from a package the root does not hold,
        // directly or through a barrel that exports the package whole, has
        // props the language cannot read: the attribute is its own
        // declaration, never a same-named member found elsewhere by name.
        if (const auto parts = parent->namedChildren(); !parts.empty() && parts.front() == *node)
            if (const auto element = parent->parent(); element && kTSJSXElementNodes.contains(element->type()))
                if (const auto tag = element->child("name");
                    tag && tag->type() == "identifier" && !isIntrinsicTag(tag->text())) {
                    const std::string component = tag->text();
                    const auto imported = n.imports.find(component);
                    if (!declaredLocally(component, *tag) &&
                        (unresolvedImportBinding(component, *tag, n, world) ||
                         (imported != n.imports.end() && TSExports::leadsOutside(imported->second, world)) ||
                         madeByAbsentPackage(component, n, world)))
                        return placeOf(*node, n);
                }
        // Props the root declares nowhere it can read (a type of a package it
        // does not hold, or no such key): the attribute declares itself, as
        // the language's server shows it, never a same-named member found
        // elsewhere by name.
        if (attributeOfOutsideProps(*node, *parent)) return placeOf(*node, n);
    }
    if (type == "property_identifier" || type == "private_property_identifier") {
        if (n.twin == ".js")
            if (const auto line = JSLocalMembers::ownThisLine(*node))
                return Resolution{Resolution::Place{Definition{n.path, *line, text}}};
        auto found = resolveProperty(*node, *parent, n, typer);
        if (!found && n.twin == ".js") {
            if (const auto line = JSLocalMembers::declarationLine(*node))
                return Resolution{Resolution::Place{Definition{n.path, *line, text}}};
            if (const auto object = parent->child("object"); object && parent->type() == "member_expression")
                if (const auto key = TSInlineTypes::literalMember(*object, text, 0)) return placeOf(*key, n);
        }
        return found;
    }
    if (type == "type_identifier") return resolveTypeIdentifier(*node, *parent, n, typer);
    if (type == "identifier") return resolveIdentifier(*node, *parent, n, typer);
    if (type == "shorthand_property_identifier") return resolveValue(*node, n, world);
    if (type == "shorthand_property_identifier_pattern") {
        if (inRequirePattern(*node)) {
            if (const auto it = n.imports.find(text); it != n.imports.end())
                return TSExports::resolve(it->second, world, true);
            return std::nullopt;
        }
        return resolveValue(*node, n, world);
    }
    return std::nullopt;
}

void TSReferences::placeDefinitions(std::vector<Definition>& rows, const SyntaxTree& tree) const {
    if (!tree.projectRoot || tree.projectRoot->empty()) return;
    std::vector<Definition> placed;
    for (Definition& row : rows) {
        if (row.name.empty()) row.line = firstTokenLine(*tree.projectRoot + "/" + row.path);
        else if (auto source = TSDeclarationMaps::inSource(*tree.projectRoot, row)) row = std::move(*source);
        // Overloads declared apart in the built file may meet on one line of the source.
        if (std::find(placed.begin(), placed.end(), row) == placed.end()) placed.push_back(std::move(row));
    }
    rows = std::move(placed);
}

void TSReferences::prepare(const SyntaxTree& tree, std::string_view path) const { names(tree, path); }

std::shared_ptr<SyntaxTree> TSReferences::focusedTree(const std::string& text, std::size_t offset,
                                                      const LanguagePack& pack, const SyntaxTree* previous,
                                                      std::vector<std::pair<std::size_t, std::size_t>>& blanked) const {
    return TSFocus::tree(text, offset, pack, previous, blanked);
}

std::optional<Resolution> TSReferences::resolveName(const SyntaxTree& tree, std::string_view name,
                                                    std::string_view path, const SymbolWorld& asked) const {
    const std::shared_ptr<const TSWorldMemo> memo = TSWorldMemo::of(tree, asked);
    const SymbolWorld& world = memo ? *memo : asked;
    const TSNames& n = names(tree, path);
    const std::string folded = Registration::key(name);
    if (const auto it = n.componentModules.find(folded); it != n.componentModules.end())
        return Resolution{Resolution::File{it->second}};
    if (const auto it = n.components.find(folded); it != n.components.end()) return lookupName(it->second, n, world);
    return lookupName(name, n, world);
}

std::optional<Resolution> TSReferences::lookupName(std::string_view name, const TSNames& names,
                                                   const SymbolWorld& world) {
    if (const auto module = names.modules.find(name); module != names.modules.end()) {
        // A declaration file stands for the module the language reads: its
        // `export =` (its default here) or, without one, the module as a
        // whole; a name it exports like the binding is not what it gives.
        const bool declared = module->second.file && TSDeclarationMaps::isDeclarationFile(*module->second.file);
        if (const auto it = names.defaults.find(name); it != names.defaults.end() && !declared)
            if (auto shown = TSExports::shownDefault(it->second, world)) return shown;
        if (names.imports.contains(name) && !declared) {
            // The declaration the module gives, when it names one.
            const TypeRef resolved = TSTyper(names, world).resolveTypeName(name);
            if (auto found = TSExports::resolve(resolved, world)) return found;
        }
        // A default import: the module's default export, when it has one.
        if (const auto it = names.defaults.find(name); it != names.defaults.end())
            if (auto found = TSExports::resolve(it->second, world);
                found && !DefinitionEngine::definitions(*found, world, false).empty())
                return found;
        return Resolution{Resolution::File{module->second}};
    }
    if (const auto imported = names.imports.find(name); imported != names.imports.end())
        return TSExports::resolve(imported->second, world);
    if (names.local.contains(name)) return Resolution{Resolution::Type{names.typeRef(name)}};
    if (names.values.contains(name)) {
        // Found among the module's own exports type rather than every module's "(module)".
        if (auto found = TSExports::resolve(names.localRef(name), world)) return found;
        return Resolution{Resolution::Member{{names.localRef("(module)")}, std::string(name), {}}};
    }
    return std::nullopt;
}

std::set<SymbolKind> TSReferences::callKinds(const SyntaxNode& member) {
    const auto parent = member.parent();
    if (parent && parent->type() == "call_expression")
        if (const auto function = parent->child("function"); function && *function == member)
            return {SymbolKind::Method, SymbolKind::Property};
    return {};
}

}  // namespace tolvan
