#pragma once
// What every Go question about one file starts from: the file's package key
// (its folder, "#test" added for an external test package), the name in its
// package clause, and the local names of its imports with the package keys
// they lead to inside the file's module. Built once per tree and then only
// read; the search for the file's go.mod is kept in the tree's memo.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan {

class SymbolWorld;
class SyntaxTree;

// The go.mod that governs a folder: the folder that holds it ("" for the
// root) and the module path it declares.
struct GoMod {
    std::string dir;
    std::string module;

    bool operator==(const GoMod&) const = default;
};

struct GoNames {
    std::string path;
    std::string module;  // the package key: the file's folder, "#test" added for an external test file
    std::string clause;  // the package clause's name, "" without one
    // Local import name -> package key; a held none is an import from
    // outside the module (a name that is an import but leads nowhere here).
    std::map<std::string, std::optional<std::string>> imports;
    // Local import name -> the line of its import spec.
    std::map<std::string, std::int64_t> importLines;
    // Import path as written -> package key, as in `imports`.
    std::map<std::string, std::optional<std::string>> importPaths;
    std::int64_t clauseLine = 0;  // the package clause's line, 0 without one

    // With a world, an unaliased import of a package of the module is named
    // as the index records that package's clause.
    static GoNames of(const SyntaxTree& tree, std::string_view path, const SymbolWorld* world);

    // No entry: not an import; an entry holding none: an import from outside.
    const std::optional<std::string>* importEntry(const std::string& name) const;
    // The key of an import that leads into the module.
    std::optional<std::string> importDir(const std::string& name) const;

    // The nearest go.mod at or above `dir`; the first readable one ends the
    // search even when it declares no module. Kept in the tree's memo.
    static std::optional<GoMod> findGoMod(const SyntaxTree& tree, const std::string& dir);
    // The package name the index records for a package key.
    static std::optional<std::string> packageName(const std::string& dir, const SymbolWorld& world);
    // The package name an import path suggests when nothing better is known.
    static std::string defaultPackageName(std::string_view importPath);
    // The pseudo-type that holds a package's package-level names.
    static TypeRef packageRef(const std::string& key);
    // The folder of a "/"-separated path, "" at the top.
    static std::string folderOf(std::string_view path);
    // Predeclared type names, which never become a reference.
    static const std::set<std::string, std::less<>>& builtinTypes();
};

}  // namespace tolvan
