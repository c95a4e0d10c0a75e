#include "TolvanSymbols/lang/python/PythonReferences.h"

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <memory>

#include "TolvanSymbols/lang/python/PythonAnnotations.h"
#include "TolvanSymbols/lang/python/PythonBindings.h"
#include "TolvanSymbols/lang/python/PythonClassFacts.h"
#include "TolvanSymbols/lang/python/PythonContainers.h"
#include "TolvanSymbols/lang/python/PythonFocus.h"
#include "TolvanSymbols/lang/python/PythonNames.h"
#include "TolvanSymbols/lang/python/PythonTyper.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

namespace PA = PythonAnnotations;

constexpr const char* kNamesMemo = "py.names";
constexpr const char* kCacheMemo = "py.cache";

bool isInsideFunctionOrClass(const SyntaxNode& node) {
    const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(node);
    return std::any_of(ancestors.begin(), ancestors.end(), [](const SyntaxNode& n) {
        return PA::functionTypes().contains(n.type()) || n.type() == "class_definition";
    });
}

void appendReexports(const SyntaxNode& statement, const PythonNames& names, std::vector<TypeFacts>& types) {
    if (isInsideFunctionOrClass(statement)) return;
    const std::optional<SyntaxNode> clause = statement.child("module_name");
    if (!clause) return;
    const std::optional<PythonModulePath> module = PythonNames::modulePath(*clause, names.package);
    if (!module) return;
    for (const SyntaxNode& c : SyntaxWalk::fieldChildren(statement, "name")) {
        if (!c.isNamed()) continue;
        std::optional<SyntaxNode> imported = c;
        std::optional<SyntaxNode> bound = c;
        if (c.type() == "aliased_import") {
            imported = c.child("name");
            bound = c.child("alias");
        }
        if (!imported || !bound || imported->namedChildren().size() > 1) continue;
        types.push_back(TypeFacts{
            .name = bound->text(),
            .module = names.module,
            .kind = SymbolKind::Type,
            .line = bound->line(),
            .supers = {TypeRef{
                .name = imported->text(), .module = module->path, .exact = module->exact, .within = true}},
        });
    }
}

std::optional<MemberFacts> moduleFunction(const SyntaxNode& definition, const PythonNames& names) {
    const std::optional<SyntaxNode> name = definition.child("name");
    if (!name || isInsideFunctionOrClass(definition)) return std::nullopt;
    std::vector<TypeRef> returns;
    if (const auto annotation = definition.child("return_type"))
        returns = PythonContainers::declaredTypes(*annotation, names, std::nullopt);
    else returns = PA::returnedInstances(definition, names);
    return MemberFacts{name->text(), SymbolKind::Function, name->line(), false, std::move(returns)};
}

// A name the module itself assigns ("app_ctx = LocalProxy(...)" at the top
// level, in a module-level if or try too): an import of that name from the
// module leads there.
std::optional<MemberFacts> moduleVariable(const SyntaxNode& statement) {
    const std::vector<SyntaxNode> parts = statement.namedChildren();
    if (parts.empty() || parts.front().type() != "assignment") return std::nullopt;
    const std::optional<SyntaxNode> left = parts.front().child("left");
    if (!left || left->type() != "identifier") return std::nullopt;
    return MemberFacts{left->text(), SymbolKind::Constant, left->line(), false, {}};
}

// Which branches of an `if` a type checker reads: `if TYPE_CHECKING:` (also
// `typing.TYPE_CHECKING`) holds for it, so its other branches never run
// there, and `if not TYPE_CHECKING:` never holds. A class declared for the
// checker is then the one class of its name, not one of two with its
// runtime stand-in. All branches for any other condition.
std::vector<SyntaxNode> checkedBranches(const SyntaxNode& statement) {
    std::vector<SyntaxNode> branches = statement.namedChildren();
    std::optional<SyntaxNode> condition = statement.child("condition");
    bool negated = false;
    if (condition && condition->type() == "not_operator") {
        condition = condition->child("argument");
        negated = true;
    }
    const auto namesTypeChecking = [](const SyntaxNode& c) {
        if (c.type() == "identifier") return c.text() == "TYPE_CHECKING";
        const std::optional<SyntaxNode> attribute = c.child("attribute");
        return c.type() == "attribute" && attribute && attribute->text() == "TYPE_CHECKING";
    };
    if (!condition || !namesTypeChecking(*condition)) return branches;
    const std::optional<SyntaxNode> consequence = statement.child("consequence");
    std::erase_if(branches, [&](const SyntaxNode& b) {
        const bool isAlternative = b.type() == "elif_clause" || b.type() == "else_clause";
        return negated ? consequence && b == *consequence : isAlternative;
    });
    return branches;
}

template <typename T>
std::shared_ptr<T> memoEntry(const SyntaxTree& tree, const char* key, const std::function<std::shared_ptr<T>()>& make) {
    // The memo is the tree's own scratch space: a tree is resolved by one
    // caller at a time, and what is kept there lives and dies with the tree.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    std::shared_ptr<T> value;
    if (const auto it = memo.find(key); it != memo.end())
        if (const auto* kept = std::any_cast<std::shared_ptr<T>>(&it->second)) value = *kept;
    if (!value) value = make();
    memo[key] = value;
    return value;
}

bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A function or variable of the named module itself: the answer before a
// declaration of the same name found only in a module below it (the
// importing file's own import, when a package imports from its __init__).
// A variable the module assigns more than once is, where it is `imported`,
// its last assignment, as a checker resolves an import to the last
// declaration (`has_x = False`, then `has_x = True` in a try's else); read
// as the module's attribute it is each assignment, the first first.
std::optional<Resolution> moduleOwnMember(const TypeRef& ref, PythonClassLookup& lookup, bool imported) {
    if (!ref.module || !ref.within) return std::nullopt;
    for (const DeclaredType& d : DefinitionEngine::declarations(ref, lookup.world()))
        if (d.facts.module == *ref.module) return std::nullopt;
    const auto own = lookup.moduleFunctions(ref);
    if (own.empty()) return std::nullopt;
    const auto* chosen = &own.front();
    if (imported && chosen->second.kind == SymbolKind::Constant)
        for (const auto& entry : own)
            if (entry.first == chosen->first && entry.second.kind == SymbolKind::Constant &&
                entry.second.line > chosen->second.line)
                chosen = &entry;
    const auto& [path, member] = *chosen;
    return Resolution{Resolution::Place{Definition{path, member.line, member.name}}};
}

std::optional<Resolution> typeResolution(const TypeRef& ref, PythonTyper& typer, bool imported = true) {
    if (auto own = moduleOwnMember(ref, typer.lookup(), imported)) return own;
    TypeRef pinned = PythonReferences::pinned(ref, typer);
    // Classes are found through re-exports already; a function is not a
    // class, so its re-exports are followed here.
    if (pinned == ref) pinned = typer.lookup().throughReexports(ref);
    return Resolution{Resolution::Type{std::move(pinned)}};
}

std::optional<Resolution> resolveAnnotationWord(const SyntaxTree& tree, const SyntaxNode& node, std::size_t offset,
                                                PythonTyper& typer) {
    const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(node);
    if (std::none_of(ancestors.begin(), ancestors.end(), [](const SyntaxNode& n) { return n.type() == "type"; }))
        return std::nullopt;
    const std::string word = PythonReferences::word(tree, offset);
    const auto cls = PA::enclosingClass(node, typer.names());
    const std::vector<TypeRef> candidates = PA::annotationTypes(
        std::string_view(node.text()), typer.names(), cls ? std::optional<TypeRef>(cls->second) : std::nullopt);
    for (const TypeRef& c : candidates)
        if (c.name == word) return typeResolution(c, typer, false);
    return std::nullopt;
}

// The file of a module: its own file or its package's initialiser, the one
// at the module's own path first. Found through the files of that name, so
// the cost does not grow with the root.
std::optional<Resolution> moduleFile(const PythonModulePath& module, const SymbolWorld& world) {
    if (module.path.empty()) return std::nullopt;
    const std::size_t slash = module.path.rfind('/');
    const std::string last = slash == std::string::npos ? module.path : module.path.substr(slash + 1);
    const TypeRef ref{.name = "", .module = module.path, .exact = module.exact};
    std::optional<std::string> best;
    bool bestAtPath = false;
    for (const std::string& file :
         {last + ".py", last + ".pyi", std::string("__init__.py"), std::string("__init__.pyi")})
        for (const std::string& path : world.pathsNamed(file)) {
            const std::string stem = PythonNames::stem(path);
            if (!DefinitionEngine::matchesModule(ref, stem)) continue;
            const bool atPath = stem == module.path || stem == module.path + "/__init__";
            if (!best || (atPath && !bestAtPath) || (atPath == bestAtPath && path < *best)) {
                best = path;
                bestAtPath = atPath;
            }
        }
    if (!best) return std::nullopt;
    return Resolution{Resolution::Place{Definition{*best, 1, std::string()}}};
}

// A name that an expression reads as a module (an import, a submodule of
// one) leads to the module's file.
std::optional<Resolution> moduleFileOf(const SyntaxNode& expression, PythonTyper& typer, const SymbolWorld& world) {
    const std::optional<PythonModulePath> module = typer.modulePath(expression);
    return module ? moduleFile(*module, world) : std::nullopt;
}

// A part of the module named in an import statement (`a.b` of
// `import a.b.c`, `models` of `from .models import X`) leads to the file of
// the module up to that part. Answers whether the part stands there at all.
std::optional<std::optional<Resolution>> resolveImportModule(const SyntaxNode& node, const SyntaxNode& dotted,
                                                             PythonTyper& typer, const SymbolWorld& world) {
    std::optional<SyntaxNode> holder = dotted.parent();
    if (!holder) return std::nullopt;
    bool relative = false;
    if (holder->type() == "aliased_import" && dotted.fieldName() == "name") {
        holder = holder->parent();
        if (!holder || holder->type() != "import_statement") return std::nullopt;
    } else if (holder->type() == "relative_import") {
        relative = true;
        holder = holder->parent();
        if (!holder || holder->type() != "import_from_statement") return std::nullopt;
    } else if (holder->type() == "import_from_statement") {
        if (dotted.fieldName() != "module_name") return std::nullopt;
    } else if (holder->type() != "import_statement") {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t after = 0;  // parts of the dotted name after the one clicked
    bool seen = false;
    for (const SyntaxNode& part : dotted.namedChildren()) {
        if (seen) {
            ++after;
            continue;
        }
        parts.push_back(part.text());
        seen = part == node;
    }
    std::optional<PythonModulePath> module;
    if (relative) {
        module = PythonNames::modulePath(*dotted.parent(), typer.names().package);
        for (std::size_t i = 0; module && i < after; ++i) {
            const std::size_t slash = module->path.rfind('/');
            if (slash == std::string::npos) return std::optional<Resolution>();
            module->path.resize(slash);
        }
    } else {
        std::string path;
        for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
        module = PythonModulePath{path, false};
    }
    return module ? moduleFile(*module, world) : std::nullopt;
}

// In a package's initialiser, `from .version import version` also makes the
// submodule the package's attribute of that name, and the checker leads the
// name to the submodule's file.
std::optional<Resolution> initialiserSubmodule(const TypeRef& ref, PythonTyper& typer, const SymbolWorld& world) {
    const PythonNames& names = typer.names();
    if (!ref.module || (names.module != "__init__" && !names.module.ends_with("/__init__"))) return std::nullopt;
    if (*ref.module != (names.package.empty() ? ref.name : names.package + "/" + ref.name)) return std::nullopt;
    return moduleFile({*ref.module, ref.exact}, world);
}

std::optional<Resolution> resolveImportedName(const SyntaxNode& dotted, const std::string& text, PythonTyper& typer,
                                              const SymbolWorld& world) {
    const std::optional<SyntaxNode> grand = dotted.parent()->parent();
    if (!grand) return std::nullopt;
    const std::optional<SyntaxNode> above = grand->parent();
    const bool grandIsStatement = grand->type() == "import_from_statement";
    if (!grandIsStatement && !(above && above->type() == "import_from_statement")) return std::nullopt;
    const std::optional<SyntaxNode> parent = dotted.parent();
    if (parent->fieldName() != "name" && grand->type() != "aliased_import") return std::nullopt;
    const SyntaxNode statement = grandIsStatement ? *grand : *above;
    const std::optional<SyntaxNode> clause = statement.child("module_name");
    if (!clause) return std::nullopt;
    const std::optional<PythonModulePath> module = PythonNames::modulePath(*clause, typer.names().package);
    if (!module) return std::nullopt;
    const TypeRef ref{.name = text, .module = module->path, .exact = module->exact, .within = true};
    if (auto submodule = initialiserSubmodule(ref, typer, world)) return submodule;
    // `from . import models` imports a module, not a name declared in one.
    if (!typer.lookup().denotesClass(ref))
        if (auto file = moduleFile({module->path.empty() ? text : module->path + "/" + text, module->exact}, world))
            return file;
    return typeResolution(ref, typer);
}

std::optional<Resolution> resolveIdentifier(const SyntaxNode& node, const SyntaxNode& parent, PythonTyper& typer,
                                            const SymbolWorld& world) {
    const std::string text = node.text();
    const std::optional<std::string> field = node.fieldName();
    const std::string& parentType = parent.type();

    if (parentType == "attribute" && field == "attribute") {
        const std::optional<SyntaxNode> object = parent.child("object");
        if (!object) return std::nullopt;
        if (const auto supers = PA::superTypes(*object, typer.names()))
            return PythonReferences::memberResolution(text, *supers, true, typer);
        if (const auto module = typer.modulePath(*object)) {
            if (auto file = moduleFileOf(parent, typer, world)) return file;  // a submodule: `util` of `shop.util`
            return typeResolution(TypeRef{.name = text, .module = module->path, .exact = module->exact, .within = true},
                                  typer, false);
        }
        const std::vector<TypeRef> owners = typer.types(*object, 0);
        if (owners.empty()) return std::nullopt;
        return PythonReferences::memberResolution(text, owners, false, typer);
    }
    if (parentType == "dotted_name") {
        if (auto module = resolveImportModule(node, parent, typer, world)) return *module;
        return resolveImportedName(node, text, typer, world);
    }
    if (parentType == "aliased_import") {
        if (field == "alias")
            if (auto file = moduleFileOf(node, typer, world)) return file;
        const std::optional<SyntaxNode> grand = parent.parent();
        if (field != "alias" || !grand || grand->type() != "import_from_statement") return std::nullopt;
        const auto ref = PA::typeRef(text, typer.names());
        return ref ? typeResolution(*ref, typer) : std::nullopt;
    }
    if ((parentType == "class_definition" || parentType == "function_definition") && field == "name")
        return std::nullopt;
    if (PA::bindingListTypes().contains(parentType)) return std::nullopt;
    if ((parentType == "keyword_argument" || parentType == "default_parameter" ||
         parentType == "typed_default_parameter") &&
        field == "name")
        return std::nullopt;
    // A local name, a parameter, or a name the module binds itself leads to
    // where it is first bound in the scope that binds it.
    if (const std::optional<std::int64_t> line = PythonBindings::bindingLine(text, node))
        return Resolution{Resolution::Place{Definition{typer.names().path, *line, text}}};
    if (auto file = moduleFileOf(node, typer, world)) return file;
    const auto ref = PA::typeRef(text, typer.names());
    if (!ref) return std::nullopt;
    if (auto submodule = initialiserSubmodule(*ref, typer, world)) return submodule;
    return typeResolution(*ref, typer);
}

}  // namespace

FileFacts PythonReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    const PythonNames names = PythonNames::of(tree, path);
    FileFacts facts;
    // By name, at the first assignment and at the last.
    std::map<std::string, std::pair<MemberFacts, MemberFacts>> variables;
    // Each node with whether a class encloses it (function bodies are not
    // entered).
    std::vector<std::pair<SyntaxNode, bool>> stack{{tree.root(), false}};
    while (!stack.empty()) {
        const auto [node, enclosed] = stack.back();
        stack.pop_back();
        const std::string_view type = node.type();
        bool inside = enclosed;
        if (type == "class_definition") {
            if (auto cls = PythonClassFacts::of(node, names)) facts.types.push_back(std::move(*cls));
            inside = true;
        } else if (type == "import_from_statement") {
            appendReexports(node, names, facts.types);
            continue;
        } else if (type == "lambda") {
            continue;
        } else if (type == "function_definition") {
            if (!enclosed)
                if (auto function = moduleFunction(node, names)) facts.functions.push_back(std::move(*function));
            continue;
        } else if (type == "expression_statement" && !enclosed) {
            if (auto variable = moduleVariable(node)) {
                auto [at, fresh] = variables.try_emplace(variable->name, *variable, *variable);
                if (!fresh && variable->line < at->second.first.line) at->second.first = *variable;
                if (!fresh && variable->line > at->second.second.line) at->second.second = std::move(*variable);
            }
        } else if (type == "if_statement") {
            for (const SyntaxNode& c : checkedBranches(node)) stack.emplace_back(c, inside);
            continue;
        }
        node.eachNamedChild([&stack, inside](const SyntaxNode& c) { stack.emplace_back(c, inside); });
    }
    // Module variables come after the functions, and a name the module
    // defines as a function is not also a variable.
    for (auto& [name, variable] : variables) {
        if (std::any_of(facts.functions.begin(), facts.functions.end(),
                        [&](const MemberFacts& f) { return f.name == name; }))
            continue;
        const bool reassigned = variable.second.line != variable.first.line;
        facts.functions.push_back(std::move(variable.first));
        if (reassigned) facts.functions.push_back(std::move(variable.second));
    }
    return facts;
}

std::optional<Resolution> PythonReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                    const SymbolWorld& world) const {
    const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    const std::optional<SyntaxNode> parent = node->parent();
    if (!parent) return std::nullopt;
    const auto names = memoEntry<const PythonNames>(
        tree, kNamesMemo, [&] { return std::make_shared<const PythonNames>(PythonNames::of(tree, path)); });
    const auto cache =
        memoEntry<PythonClassCache>(tree, kCacheMemo, [] { return std::make_shared<PythonClassCache>(); });
    PythonTyper typer(*names, world, *cache);

    if (node->type() == "string_content") return resolveAnnotationWord(tree, *node, offset, typer);
    if (node->type() == "identifier") return resolveIdentifier(*node, *parent, typer, world);
    return std::nullopt;
}

std::shared_ptr<SyntaxTree> PythonReferences::focusedTree(
    const std::string& text, std::size_t offset, const LanguagePack& pack, const SyntaxTree* previous,
    std::vector<std::pair<std::size_t, std::size_t>>& blanked) const {
    return PythonFocus::tree(text, offset, pack, previous, blanked);
}

void PythonReferences::prepare(const SyntaxTree& tree, std::string_view path) const {
    memoEntry<const PythonNames>(tree, kNamesMemo,
                                 [&] { return std::make_shared<const PythonNames>(PythonNames::of(tree, path)); });
    PythonBindings::walkScope(tree.root());
}

std::string PythonReferences::word(const SyntaxTree& tree, std::size_t offset) {
    const std::string& bytes = tree.bytes();
    const std::size_t at = std::min(offset, bytes.size());
    std::size_t start = at;
    std::size_t end = at;
    while (start > 0 && isWordByte(bytes[start - 1])) --start;
    while (end < bytes.size() && isWordByte(bytes[end])) ++end;
    return tree.text(static_cast<std::int64_t>(start), static_cast<std::int64_t>(end));
}

TypeRef PythonReferences::pinned(const TypeRef& ref, PythonTyper& typer) {
    const std::vector<DeclaredType>& candidates = typer.lookup().classes(ref);
    if (candidates.empty()) return ref;
    const DeclaredType& first = candidates.front();
    for (const DeclaredType& c : candidates)
        if (c.facts.name != first.facts.name || c.facts.module != first.facts.module) return ref;
    return TypeRef{
        .name = first.facts.name, .module = first.facts.module, .exact = true, .within = false, .file = first.path};
}

namespace {

// Whether the classes `types` name are in the project and none of their
// bases is.
bool basesAreOutside(const std::vector<TypeRef>& types, PythonClassLookup& lookup) {
    for (const TypeRef& t : types) {
        const std::vector<DeclaredType> own = lookup.classes(t);
        if (own.empty()) return false;
        for (const DeclaredType& d : own)
            for (const TypeRef& base : d.facts.supers)
                if (!lookup.classes(base).empty()) return false;
    }
    return true;
}

}  // namespace

std::optional<Resolution> PythonReferences::memberResolution(std::string_view name, const std::vector<TypeRef>& types,
                                                             bool skippingOwn, PythonTyper& typer) {
    const auto hits = typer.lookup().members(name, types, skippingOwn, false);
    if (hits.empty()) {
        // `super()` in a class whose every base is outside the project reads
        // a member declared out there.
        if (skippingOwn && !types.empty() && basesAreOutside(types, typer.lookup()))
            return Resolution{Resolution::Outside{}};
        return std::nullopt;
    }
    std::vector<TypeRef> owners;
    for (const auto& [declared, member] : hits) {
        TypeRef owner{.name = declared.facts.name,
                      .module = declared.facts.module,
                      .exact = true,
                      .within = false,
                      .file = declared.path};
        if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(std::move(owner));
    }
    return Resolution{Resolution::Member{std::move(owners), std::string(name), {}}};
}

}  // namespace tolvan
