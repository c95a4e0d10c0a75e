/*
 * Reads the names one script file binds at module level and turns type nodes into references to
 * the modules that declare them. TSNames::build first sets the file's path, config, root and twin
 * extension, then walks the tree; visitNames fills the name tables and decides where the walk goes
 * deeper. Import specifiers found on the way pass through TSNames::reference, which relies on
 * those first fields. Once built, typeRef and typeNames look names up in the tables. The free
 * functions work on syntax nodes alone, apart from tsImportTypeRegistrations, which also needs a
 * built TSNames.
 */
#include "TolvanSymbols/lang/typescript/TSNames.h"

#include <unordered_set>

#include "TolvanSymbols/lang/typescript/JSDocTypes.h"
#include "TolvanSymbols/lang/typescript/TSPackages.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

// Type aliases are left out here; visitNames adds them itself where it records local type names.
// The views in these sets point at string literals, which live as long as the program.
const std::unordered_set<std::string_view> kTSTypeDeclarationNodes = {
    "class_declaration", "abstract_class_declaration", "class", "interface_declaration", "enum_declaration"};
const std::unordered_set<std::string_view> kTSFunctionNodes = {
    "function_declaration",           "function_expression", "arrow_function", "method_definition",
    "generator_function_declaration", "generator_function"};
// Wrappers whose type argument is not the value's own type.
const std::unordered_set<std::string_view> kTSWrapperTypeNames = {"Array", "Record", "ReadonlyArray", "Map", "Set"};
// Types that keep the members of their first argument, each declared where
// the argument declares it.
const std::unordered_set<std::string_view> kTSMappingTypeNames = {"Promise", "Readonly", "Partial",    "Required",
                                                                  "Pick",    "Omit",     "NonNullable"};

// True for a declaration directly in the program or in an export statement there, with or without
// `declare`. One inside a function, a block or a namespace body is not top level.
bool isTopLevelDeclaration(const SyntaxNode& node) {
    auto parent = node.parent();
    // `declare const x: T` declares a module-level name as the plain form does.
    if (parent && parent->type() == "ambient_declaration") parent = parent->parent();
    if (!parent) return false;
    if (parent->type() == "program") return true;
    if (parent->type() != "export_statement") return false;
    const auto grand = parent->parent();
    return grand && grand->type() == "program";
}

void readImport(TSNames& names, const SyntaxNode& node) {
    const auto source = node.child("source");
    if (!source) return;
    const std::string specifier = tsSourceSpecifier(*source);
    // Recorded before the clause is looked at, so a bare `import "./setup"` still leaves its
    // module in `sources`.
    names.sources[specifier] = names.reference("", specifier);
    const auto clause = node.firstChild("import_clause");
    if (!clause) return;
    for (const SyntaxNode& c : clause->namedChildren()) {
        if (c.type() == "identifier") {
            const std::string d = c.text();
            // The default binding is kept under three readings, because the syntax does not tell
            // which one a later lookup needs: a member of the same name, the module's default, and
            // the module itself.
            names.imports[d] = names.reference(d, specifier);
            names.defaults[d] = names.reference("(default)", specifier);
            names.modules[d] = names.reference("", specifier);
        } else if (c.type() == "named_imports") {
            for (const SyntaxNode& s : c.namedChildren()) {
                if (s.type() != "import_specifier") continue;
                const auto name = s.child("name");
                if (!name) continue;
                const auto alias = s.child("alias");
                // Keyed by the name the file uses, pointing at the name the module exports: `{ a
                // as b }` stores b with a reference to a.
                names.imports[alias ? alias->text() : name->text()] = names.reference(name->text(), specifier);
            }
        } else if (c.type() == "namespace_import") {
            const std::vector<SyntaxNode> inner = c.namedChildren();
            // A namespace goes into its own table and not into `imports`; typeNames looks there
            // for the left side of `ns.Type` and fills in the member then.
            if (!inner.empty()) names.namespaces[inner.front().text()] = names.reference("", specifier);
        }
    }
}

// Top-level declarations only; answers whether the walk goes on inside.
// The names a destructuring of the module `specifier` binds: `{ a, b: c }`
// stand for its members a and b.
void readModulePattern(TSNames& names, const SyntaxNode& pattern, const std::string& specifier) {
    for (const SyntaxNode& p : pattern.namedChildren()) {
        if (p.type() == "shorthand_property_identifier_pattern") {
            names.imports[p.text()] = names.reference(p.text(), specifier);
        } else if (p.type() == "pair_pattern") {
            const auto key = p.child("key");
            const auto bound = p.child("value");
            // Just a plain rename is taken. In `{ a: { b } }` the value is another pattern, so b
            // is not a member of the module itself and is passed over.
            if (key && bound && bound->type() == "identifier")
                names.imports[bound->text()] = names.reference(key->text(), specifier);
        }
    }
}

// Reads the declarators of a top-level `const`, `let` or `var` in two passes: first value names
// and dynamic imports, then `require` calls. The result tells the walk whether to go inside; a
// nested declaration answers false, so nothing under it is read, while a top-level one answers
// true so that an options object in its value is still reached.
bool readDeclaration(TSNames& names, const SyntaxNode& node) {
    if (!isTopLevelDeclaration(node)) return false;
    const std::vector<SyntaxNode> declarators = node.namedChildren();
    for (const SyntaxNode& d : declarators) {
        if (d.type() != "variable_declarator") continue;
        const auto name = d.child("name");
        if (name && name->type() == "object_pattern")
            if (const auto specifier = tsAwaitedImport(d.child("value"))) {
                names.sources[*specifier] = names.reference("", *specifier);
                readModulePattern(names, *name, *specifier);
            }
        if (!name || name->type() != "identifier") continue;
        names.values.insert(name->text());
        // The import may sit deep in the value, as in `const Page = lazy(() => import("./Page"))`,
        // where Page then stands for the module `./Page`. tsDynamicImport gives nothing if the
        // value holds several.
        if (const auto value = d.child("value"))
            if (const auto specifier = tsDynamicImport(*value)) {
                names.sources[*specifier] = names.reference("", *specifier);
                names.modules[name->text()] = names.reference("", *specifier);
            }
    }
    // The parent exists here because isTopLevelDeclaration has already required one. Exported
    // declarations skip the `require` pass but are still walked.
    if (node.parent()->type() == "export_statement") return true;
    for (const SyntaxNode& d : declarators) {
        if (d.type() != "variable_declarator") continue;
        const auto value = d.child("value");
        // The value has to be the call itself: in `require("x").y` it is a member expression, and
        // the name would stand for y rather than for the module.
        if (!value || value->type() != "call_expression") continue;
        const auto function = value->child("function");
        const auto arguments = value->child("arguments");
        if (!function || function->text() != "require" || !arguments) continue;
        const std::vector<SyntaxNode> args = arguments->namedChildren();
        if (args.empty() || args.front().type() != "string") continue;
        const std::string specifier = tsQuoteTrimmed(args.front().text());
        names.sources[specifier] = names.reference("", specifier);
        const auto name = d.child("name");
        if (!name) continue;
        // As with a default import, `const x = require("m")` does not show whether x is the
        // module, its default or a member, so the three readings are stored. A pattern names
        // members outright and goes to `imports` alone.
        if (name->type() == "identifier") {
            const std::string x = name->text();
            names.imports[x] = names.reference(x, specifier);
            names.defaults[x] = names.reference("(default)", specifier);
            names.modules[x] = names.reference("", specifier);
        } else if (name->type() == "object_pattern") {
            readModulePattern(names, *name, specifier);
        }
    }
    return true;
}

// The components option of an options object; answers whether it was one.
bool readComponents(TSNames& names, const SyntaxNode& node) {
    const auto key = node.child("key");
    const auto value = node.child("value");
    if (!key || !value || key->text() != "components" || value->type() != "object") return false;
    for (const SyntaxNode& entry : value->namedChildren()) {
        if (entry.type() == "shorthand_property_identifier") {
            // Keys pass through Registration::key, while the stored value keeps the spelling in
            // the file, since that is the name to look up among its bindings.
            names.components[Registration::key(entry.text())] = entry.text();
            continue;
        }
        if (entry.type() != "pair") continue;
        const auto k = entry.child("key");
        const auto v = entry.child("value");
        if (!k || !v) continue;
        const std::string folded = Registration::key(k->type() == "string" ? tsQuoteTrimmed(k->text()) : k->text());
        // An identifier is kept as a name of this file. Another value counts if it holds a single
        // dynamic import, as in `Card: () => import("./Card.vue")`, and then the module is stored
        // instead.
        if (v->type() == "identifier") names.components[folded] = v->text();
        else if (const auto specifier = tsDynamicImport(*v))
            names.componentModules[folded] = names.reference("", *specifier);
    }
    return true;
}

// The index of the type parameter whose members an alias maps one by one
// (`type Mine<T> = { readonly [K in keyof T]?: T[K] }`), so the alias keeps
// their declarations; none for any other declaration.
std::optional<std::size_t> mappedParameter(const SyntaxNode& declaration) {
    // The body must be an object type whose one member is a mapped clause over `keyof` something;
    // with a further member the alias would no longer be a plain copy of its argument.
    if (declaration.type() != "type_alias_declaration") return std::nullopt;
    const auto value = declaration.child("value");
    const auto parameters = declaration.child("type_parameters");
    if (!value || !parameters || value->type() != "object_type") return std::nullopt;
    const std::vector<SyntaxNode> members = value->namedChildren();
    if (members.size() != 1 || members.front().type() != "index_signature") return std::nullopt;
    const auto clause = members.front().firstChild("mapped_type_clause");
    const auto keys = clause ? clause->child("type") : std::nullopt;
    if (!keys || keys->type() != "index_type_query") return std::nullopt;
    const std::vector<SyntaxNode> queried = keys->namedChildren();
    if (queried.size() != 1) return std::nullopt;
    const std::string mapped = queried.front().text();
    std::size_t index = 0;
    for (const SyntaxNode& p : parameters->namedChildren()) {
        if (p.type() != "type_parameter") continue;
        // The position counts type parameters, to match the argument list typeNames indexes with
        // it: `type Mine<K, T> = { [P in keyof T]: T[P] }` gives 1. When `keyof` names something
        // other than a parameter, the loop runs out and there is no index.
        if (const auto name = p.child("name"); name && name->text() == mapped) return index;
        ++index;
    }
    return std::nullopt;
}

// Records what one node contributes and answers whether its children are to be visited. False
// keeps the walk out of function declarations, finished imports and a components option that has
// been read.
bool visitNames(TSNames& names, const SyntaxNode& node) {
    const std::string_view type = node.type();
    if (type == "import_statement") {
        readImport(names, node);
        return false;
    }
    if (type == "lexical_declaration" || type == "variable_declaration") return readDeclaration(names, node);
    if (type == "export_statement") {
        // A re-export names its module as an import does.
        if (const auto source = node.child("source")) {
            const std::string specifier = tsSourceSpecifier(*source);
            names.sources[specifier] = names.reference("", specifier);
        }
        // Going on inside is what brings the exported declaration itself to this function as a
        // node of its own.
        return true;
    }
    if (isTSTypeDeclarationNode(type) || type == "type_alias_declaration") {
        if (const auto name = node.child("name")) {
            // Nesting is not tested here. Types inside a function declaration stay out because the
            // walk does not enter one.
            names.local.insert(name->text());
            if (const auto mapped = mappedParameter(node)) names.mappings.emplace(name->text(), *mapped);
        }
        return true;
    }
    if (isTSModuleNamespace(node)) {
        // A namespace of the module is one of its declarations.
        if (const auto name = node.child("name"); name && name->type() == "identifier")
            names.local.insert(name->text());
        return true;
    }
    // So is one a declaration file declares (`declare namespace lib`).
    if (type == "internal_module")
        if (const auto parent = node.parent(); parent && parent->type() == "ambient_declaration")
            if (const auto name = node.child("name"); name && name->type() == "identifier")
                names.local.insert(name->text());
    if (type == "function_declaration" || type == "generator_function_declaration") {
        // The name is recorded for a function directly in the program or under an export; the body
        // is skipped in either case, so its locals do not mix with the module's names.
        const auto parent = node.parent();
        if (parent && (parent->type() == "program" || parent->type() == "export_statement"))
            if (const auto name = node.child("name")) names.values.insert(name->text());
        return false;
    }
    if (type == "pair") return !readComponents(names, node);
    // The outcome does not depend on which is visited first: try_emplace leaves an existing import
    // alone, and an import read afterwards assigns over the typedef's entry.
    if (type == "comment" && names.twin == ".js") {
        // A JavaScript file names another module's type with a typedef of
        // an import type; a binding of the same name in the code wins.
        for (const JSDocTypes::Typedef& t : JSDocTypes::importTypedefs(node.text()))
            names.imports.try_emplace(t.name, names.reference(t.member, t.specifier));
        return false;
    }
    return true;
}

}  // namespace

bool isTSTypeDeclarationNode(std::string_view type) { return kTSTypeDeclarationNodes.contains(type); }

// These nodes add no name of their own, so typeNames replaces them with their children. An array
// under `readonly` still yields nothing there, because array types have no branch.
bool isTSTypeGroupNode(std::string_view type) {
    return type == "type_annotation" || type == "parenthesized_type" || type == "union_type" ||
           type == "intersection_type" || type == "readonly_type";
}

// The tree holds a bare `namespace A {}` inside an expression_statement and an exported one inside
// an export_statement. The statement must sit directly in the program, so a namespace within
// another one is refused.
bool isTSModuleNamespace(const SyntaxNode& node) {
    if (node.type() != "internal_module") return false;
    const auto statement = node.parent();
    if (!statement || (statement->type() != "expression_statement" && statement->type() != "export_statement"))
        return false;
    const auto program = statement->parent();
    return program && program->type() == "program";
}

bool isTSFunctionNode(std::string_view type) { return kTSFunctionNodes.contains(type); }

std::optional<SyntaxNode> tsWrittenObject(const std::optional<SyntaxNode>& value) {
    std::optional<SyntaxNode> v = value;
    // Wrappers may be stacked, so they are peeled in a loop: `({ a: 1 } as const)` goes from the
    // parentheses to the `as` expression to the object. The first named child is the value; a
    // written type comes after it.
    while (v && (v->type() == "parenthesized_expression" || v->type() == "as_expression" ||
                 v->type() == "satisfies_expression")) {
        const std::vector<SyntaxNode> inner = v->namedChildren();
        v = inner.empty() ? std::nullopt : std::optional<SyntaxNode>(inner.front());
    }
    if (!v || v->type() != "object") return std::nullopt;
    return v;
}

std::optional<SyntaxNode> tsMappedArgument(const SyntaxNode& type) {
    if (type.type() != "generic_type") return std::nullopt;
    const auto name = type.child("name");
    // Promise shares the set because typeNames sees through it, but it is refused here.
    // `Partial<User>` gives the User node, and so does `Pick<User, "id">`, whose key list is not
    // applied.
    if (!name || name->text() == "Promise" || !kTSMappingTypeNames.contains(name->text())) return std::nullopt;
    const auto arguments = type.child("type_arguments");
    if (!arguments) return std::nullopt;
    const std::vector<SyntaxNode> given = arguments->namedChildren();
    if (given.empty()) return std::nullopt;
    return given.front();
}

// Takes the function's body, not the function: a function node passed in is skipped at once and
// the answer is empty. An arrow function's bare expression body has no return statement, so it
// adds no value either.
std::vector<SyntaxNode> tsOwnReturnValues(const SyntaxNode& body) {
    std::vector<SyntaxNode> values;
    std::vector<SyntaxNode> stack{body};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (n.type() == "return_statement") {
            // A bare `return;` has no named child and adds nothing.
            if (const std::vector<SyntaxNode> given = n.namedChildren(); !given.empty())
                values.push_back(given.front());
            continue;
        }
        // Returns inside a nested function or class belong to that code, not to the body asked
        // about.
        if (isTSFunctionNode(n.type()) || n.type() == "class" || n.type() == "class_declaration") continue;
        n.pushNamedChildrenFirstOnTop(stack);
    }
    return values;
}

std::string tsSourceSpecifier(const SyntaxNode& source) {
    const std::vector<SyntaxNode> parts = source.namedChildren();
    // The text inside the quotes is a child node of the string. An empty string has no such child,
    // so its own text is trimmed instead.
    return parts.empty() ? tsQuoteTrimmed(source.text()) : parts.front().text();
}

// Strips runs of quote characters from both ends without pairing them, so `'./a'` becomes `./a`
// and unquoted text comes back unchanged.
std::string tsQuoteTrimmed(std::string_view text) {
    auto quote = [](char c) { return c == '\'' || c == '"' || c == '`'; };
    while (!text.empty() && quote(text.front())) text.remove_prefix(1);
    while (!text.empty() && quote(text.back())) text.remove_suffix(1);
    return std::string(text);
}

namespace {

// Every file of a folder has the same nearest config: a scan of the root
// looks for it once per folder.
std::optional<TSPaths> nearestPaths(const SyntaxTree& tree, std::string_view path) {
    // Without a memo or a root there is nothing to share or to key by, so the search runs afresh.
    if (tree.scanMemo == nullptr || !tree.projectRoot) return TSPaths::nearest(tree.projectRoot, path);
    const std::size_t slash = path.rfind('/');
    // The zero bytes keep the parts apart: without them root `a` with folder `bc` would share a
    // key with root `ab` and folder `c`. A path without a slash uses an empty folder.
    std::string key = "tsconfig";
    key += '\0';
    key += *tree.projectRoot;
    key += '\0';
    key += path.substr(0, slash == std::string_view::npos ? 0 : slash);
    std::map<std::string, std::any>& memo = *tree.scanMemo;
    // A folder known to have no config is a hit too: `kept` is then a valid pointer to an empty
    // optional. The pointer form of any_cast gives null for another stored type instead of
    // throwing, and the search below replaces the entry.
    if (const auto it = memo.find(key); it != memo.end())
        if (const auto* kept = std::any_cast<std::optional<TSPaths>>(&it->second)) return *kept;
    std::optional<TSPaths> found = TSPaths::nearest(tree.projectRoot, path);
    memo[key] = found;
    return found;
}

}  // namespace

TSNames TSNames::build(const SyntaxTree& tree, std::string_view path) {
    TSNames names;
    // These fields must be set before the walk. reference reads path, paths, root and twin for the
    // imports it meets, and visitNames tests twin to decide whether comments are read for
    // typedefs.
    names.module = TSPaths::stripExtension(path);
    names.path = std::string(path);
    names.paths = nearestPaths(tree, path);
    names.root = tree.projectRoot;
    const std::string& id = tree.pack().id;
    names.twin = id == "typescript" || id == "tsx" ? ".ts" : ".js";
    // Later siblings are visited first, so of two statements writing one key
    // the one nearer the top of the file writes last and stays.
    std::vector<SyntaxNode> stack{tree.root()};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (!visitNames(names, node)) continue;
        node.pushNamedChildren(stack);
    }
    return names;
}

namespace {

// A relative specifier that can only name a folder: ".", "..", "../.." or
// one ending in "/". Only these are looked up on disk, so other requires
// cost no file checks.
bool namesFolder(std::string_view specifier) {
    if (!specifier.starts_with(".")) return false;
    if (specifier.ends_with("/")) return true;
    const std::size_t slash = specifier.rfind('/');
    // The last segment decides: `../..` ends in `..` and names a folder, while `./util` ends in
    // `util` and may be a file.
    const std::string_view last = slash == std::string_view::npos ? specifier : specifier.substr(slash + 1);
    return last == "." || last == "..";
}

}  // namespace

// Builds the reference for `member` of the module `specifier` names, as seen from this file.
// Callers pass an empty member for the module itself and `(default)` for its default export. A
// folder's main file is tried first, then a module within the project, then a package; if none
// applies, the reference stays as TSPaths::module gave it.
TypeRef TSNames::reference(std::string_view member, std::string_view specifier) const {
    TypeRef ref = TSPaths::module(member, specifier, path, paths);
    if (root && namesFolder(specifier) && ref.module) {
        // `require('..')`: the folder's package.json types, main or index file.
        if (const std::optional<std::string> file = TSPackages::folderMain(*root, *ref.module)) {
            ref = TSPaths::fileModule(member, *file);
            ref.file = *file;
            return ref;
        }
    }
    if (ref.within && ref.module) {
        // The file is formed from the name without a look at the disk: module `src/util` with twin
        // `.ts` becomes `src/util.ts`. For `.js` with a known root, a typed module found by
        // TSPackages takes its place.
        ref.file = *ref.module + twin;
        if (twin == ".js" && root)
            if (std::optional<std::string> typed = TSPackages::typedModule(*root, *ref.module)) ref.file = *typed;
    } else if (root) {
        // A bare name of a package inside the root: its exports, main or
        // types name the file, as the language's own resolution finds it.
        if (const std::optional<std::string> file = TSPackages::resolve(*root, path, specifier)) {
            ref = TSPaths::fileModule(member, *file);
            ref.file = *file;
        }
    }
    return ref;
}

// Points at this very file and does not check that the file declares the name; isTypeName answers
// that.
TypeRef TSNames::localRef(std::string_view name) const {
    return TypeRef{.name = std::string(name), .module = module, .exact = true, .within = false, .file = path};
}

TypeRef TSNames::typeRef(std::string_view name) const {
    // An import wins over a declaration of the file. An unknown name still gets a local reference,
    // so the result is no proof that the type exists.
    if (const auto it = imports.find(name); it != imports.end()) return it->second;
    return localRef(name);
}

bool TSNames::isTypeName(std::string_view name) const { return imports.contains(name) || local.contains(name); }

// Lists the named types a type node stands for. `Promise<User> | Admin` gives User and Admin,
// `Box<User>` gives Box, and `Array<User>` gives nothing, since the array is not a User.
std::vector<TypeRef> TSNames::typeNames(const std::optional<SyntaxNode>& node) const {
    std::vector<TypeRef> out;
    if (!node) return out;
    // Unions, intersections and parentheses nest as deep as the source does:
    // an explicit stack keeps the call stack flat. Children are pushed last
    // first so the answer keeps document order.
    std::vector<SyntaxNode> stack{*node};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const std::string_view type = n.type();
        if (isTSTypeGroupNode(type)) {
            n.pushNamedChildrenFirstOnTop(stack);
        } else if (type == "type_identifier" || type == "identifier") {
            out.push_back(typeRef(n.text()));
        } else if (type == "nested_type_identifier" || type == "member_expression") {
            const std::vector<SyntaxNode> children = n.namedChildren();
            if (children.size() != 2) continue;
            const auto it = namespaces.find(children[0].text());
            if (it == namespaces.end()) {
                // A namespace the file declares holds its types as the
                // file's own (`lib.Lib` beside `declare namespace lib`).
                if (children[0].type() == "identifier" && local.contains(children[0].text()))
                    out.push_back(localRef(children[1].text()));
                continue;
            }
            // A copy, because the table's entry stands for the namespace itself and serves its
            // other members too.
            TypeRef ref = it->second;
            ref.name = children[1].text();
            out.push_back(std::move(ref));
        } else if (type == "generic_type") {
            const auto name = n.child("name");
            if (!name) continue;
            const std::string text = name->text();
            std::optional<std::size_t> mapped;
            // The file's own mapped alias is asked first, so it takes precedence over a built-in
            // name such as Partial. The built-in ones take argument 0.
            if (const auto own = mappings.find(text); own != mappings.end()) mapped = own->second;
            else if (kTSMappingTypeNames.contains(text)) mapped = 0;
            if (mapped) {
                if (const auto arguments = n.child("type_arguments")) {
                    const std::vector<SyntaxNode> args = arguments->namedChildren();
                    // Pushed back rather than answered, so the argument may be a union or another
                    // wrapper: `Readonly<Partial<User>>` comes down to User. With fewer arguments
                    // than the index needs, nothing is added.
                    if (*mapped < args.size()) stack.push_back(args[*mapped]);
                }
            } else if (!kTSWrapperTypeNames.contains(text)) {
                // The name goes through the same branches, which lets `ns.Box<T>` resolve through
                // the namespace table.
                stack.push_back(*name);
            }
        }
    }
    return out;
}

// Accepts exactly `await import("m")`. The stricter form matters because readDeclaration takes the
// pattern's keys as members of the module, which would not hold if the import were buried in
// another call.
std::optional<std::string> tsAwaitedImport(const std::optional<SyntaxNode>& node) {
    if (!node || node->type() != "await_expression") return std::nullopt;
    const std::vector<SyntaxNode> inner = node->namedChildren();
    if (inner.size() != 1 || inner.front().type() != "call_expression") return std::nullopt;
    const auto function = inner.front().child("function");
    const auto arguments = inner.front().child("arguments");
    if (!function || function->type() != "import" || !arguments) return std::nullopt;
    const std::vector<SyntaxNode> args = arguments->namedChildren();
    if (args.size() != 1 || args.front().type() != "string") return std::nullopt;
    return tsQuoteTrimmed(args.front().text());
}

std::optional<std::string> tsDynamicImport(const SyntaxNode& node) {
    std::vector<std::string> found;
    std::vector<SyntaxNode> stack{node};
    // The search ends at the second import, which already rules out an answer: `flag ?
    // import("./a") : import("./b")` gives none. Two imports of one specifier also count as two.
    while (!stack.empty() && found.size() <= 1) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        bool descend = true;
        if (n.type() == "call_expression") {
            const auto function = n.child("function");
            const auto arguments = n.child("arguments");
            if (function && function->type() == "import" && arguments) {
                const std::vector<SyntaxNode> args = arguments->namedChildren();
                // An import whose argument is not a plain string is not counted, and the walk
                // continues into it.
                if (!args.empty() && args.front().type() == "string") {
                    found.push_back(tsQuoteTrimmed(args.front().text()));
                    descend = false;
                }
            }
        }
        if (!descend) continue;
        n.pushNamedChildren(stack);
    }
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

// Turns properties typed with an import type into tag registrations. Later siblings are taken
// first, as in TSNames::build, so the result runs from the bottom of the declaration upwards.
std::vector<Registration> tsImportTypeRegistrations(const SyntaxNode& node, const TSNames& names) {
    std::vector<Registration> out;
    std::vector<SyntaxNode> stack{node};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const auto name = n.type() == "property_signature" ? n.child("name") : std::nullopt;
        // Nodes other than a named property are opened up. A named property is handled through its
        // text and not entered, so it yields one registration at most, from the first import in
        // it.
        if (!name) {
            n.pushNamedChildren(stack);
            continue;
        }
        const std::string text = n.text();
        const std::size_t call = text.find("import(");
        if (call == std::string::npos) continue;
        // The 7 is the length of `import(`. In `Btn: typeof import('./Btn.vue')['default']` the
        // call is at 12, the opening quote at 19 and the closing one at 29, which leaves the 9
        // characters `./Btn.vue`.
        const std::size_t open = text.find_first_of("'\"", call + 7);
        if (open == std::string::npos) continue;
        const std::size_t close = text.find(text[open], open + 1);
        if (close == std::string::npos) continue;
        const std::string specifier = text.substr(open + 1, close - open - 1);
        out.push_back(Registration{.kind = RegistrationKind::Tag,
                                   .name = tsQuoteTrimmed(name->text()),
                                   .target = std::nullopt,
                                   .module = names.reference("", specifier),
                                   .folder = std::nullopt,
                                   .line = name->line()});
    }
    return out;
}

}  // namespace tolvan
