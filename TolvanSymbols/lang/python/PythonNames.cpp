/*
 * Builds the name table of one Python file and turns import clauses into slash-separated module
 * paths. The walk starts from the file's own path, since the package derived from it anchors
 * relative imports, and then sends each import statement to one of two recorders. Both write into
 * the same table under the name the statement binds. Clause resolution keeps no state, so callers
 * outside the walk can reuse it with a package of their own.
 */
#include "TolvanSymbols/lang/python/PythonNames.h"

#include <algorithm>
#include <vector>

#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

std::string slashed(std::string text) {
    std::replace(text.begin(), text.end(), '.', '/');
    return text;
}

// Yields the enclosing folder: `app/core` gives `app`, and `app` gives the empty string, which
// stands for the root.
std::string withoutLastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Accepts a definition directly under the module, or one decorator wrapper away from it. A
// function in a module-level `if` or `try` sits in a block and does not count.
bool isTopLevel(const SyntaxNode& definition) {
    const std::optional<SyntaxNode> up = definition.parent();
    if (!up) return false;
    if (up->type() == "module") return true;
    if (up->type() != "decorated_definition") return false;
    const std::optional<SyntaxNode> outer = up->parent();
    return outer && outer->type() == "module";
}

// With package `app`, `from .models import A as B` stores key `B` with module `app/models`, exact,
// and name `A`. A clause that resolves to no module records nothing.
void recordFromImport(const SyntaxNode& node, PythonNames& names) {
    const std::optional<SyntaxNode> clause = node.child("module_name");
    if (!clause) return;
    const std::optional<PythonModulePath> module = PythonNames::modulePath(*clause, names.package);
    if (!module) return;
    for (const SyntaxNode& c : SyntaxWalk::fieldChildren(node, "name")) {
        if (!c.isNamed()) continue;
        if (c.type() == "dotted_name") {
            const std::string text = c.text();
            names.imports.insert_or_assign(text, PythonImport{*module, text});
        } else if (c.type() == "aliased_import") {
            const std::optional<SyntaxNode> name = c.child("name");
            const std::optional<SyntaxNode> alias = c.child("alias");
            if (name && alias) names.imports.insert_or_assign(alias->text(), PythonImport{*module, name->text()});
        }
    }
}

void recordImport(const SyntaxNode& node, PythonNames& names) {
    for (const SyntaxNode& c : node.namedChildren()) {
        if (c.type() == "dotted_name") {
            const std::vector<SyntaxNode> parts = c.namedChildren();
            if (parts.empty()) continue;
            // `import a.b` binds only `a` in Python, so the entry is `a` to `a`; with `as x` the
            // alias stands for the whole path, `a/b`.
            const std::string first = parts.front().text();
            names.modules.insert_or_assign(first, PythonModulePath{first, false});
        } else if (c.type() == "aliased_import") {
            const std::optional<SyntaxNode> name = c.child("name");
            const std::optional<SyntaxNode> alias = c.child("alias");
            if (name && alias)
                names.modules.insert_or_assign(alias->text(), PythonModulePath{slashed(name->text()), false});
        }
    }
}

}  // namespace

PythonNames PythonNames::of(const SyntaxTree& tree, std::string_view path) {
    PythonNames names;
    names.path = std::string(path);
    names.module = stem(path);
    // The 9 is the length of `/__init__`. Both `app/__init__` and `app/models` give package `app`;
    // a bare `__init__` at the root has no slash and gives the empty package. This must be set
    // before the walk, because relative imports read it.
    names.package = names.module.ends_with("/__init__") ? names.module.substr(0, names.module.size() - 9)
                                                        : withoutLastComponent(names.module);

    // Later siblings are visited first and every write replaces, so the
    // binding that stays is the first one in the file.
    std::vector<SyntaxNode> stack{tree.root()};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        const std::string_view type = node.type();
        if (type == "import_from_statement") {
            recordFromImport(node, names);
            continue;
        }
        if (type == "import_statement") {
            recordImport(node, names);
            continue;
        }
        if (type == "class_definition") {
            if (const auto name = node.child("name")) names.local.insert(name->text());
        } else if (type == "function_definition") {
            // A nested function or method is not recorded, but its body is still walked below, so
            // imports and classes inside it enter the table.
            if (const auto name = node.child("name"); name && isTopLevel(node))
                names.functions.insert_or_assign(name->text(), node);
        }
        node.pushNamedChildren(stack);
    }
    return names;
}

std::string PythonNames::stem(std::string_view path) {
    if (path.ends_with(".pyi")) path.remove_suffix(4);
    else if (path.ends_with(".py")) path.remove_suffix(3);
    return std::string(path);
}

// An absolute clause ignores `package` and comes back inexact; a relative one is exact.
std::optional<PythonModulePath> PythonNames::modulePath(const SyntaxNode& clause, std::string_view package) {
    if (clause.type() == "dotted_name") return PythonModulePath{slashed(clause.text()), false};
    if (clause.type() != "relative_import") return std::nullopt;
    std::string base(package);
    if (const auto prefix = clause.firstChild("import_prefix")) {
        const std::string dots = prefix->text();
        const auto n = std::count(dots.begin(), dots.end(), '.');
        // The first dot means the package itself, so n dots climb n - 1 folders. From `app/core`,
        // `..util` gives `app/util`; from `app`, two dots reach the root and three give none.
        for (std::int64_t up = 1; up < n; ++up) {
            if (base.empty()) return std::nullopt;
            base = withoutLastComponent(base);
        }
    }
    // `from . import sub` in a file at the root names the root's own
    // modules: the empty path, below which `sub` is found.
    std::string result = base;
    // An empty base is joined without a slash, so `.util` at the root gives `util`, not `/util`.
    if (const auto tail = clause.firstChild("dotted_name"))
        result = base.empty() ? slashed(tail->text()) : base + "/" + slashed(tail->text());
    return PythonModulePath{result, true};
}

}  // namespace tolvan
