#pragma once
// The table every Python question starts from: which names a file's imports
// bind and to what, which classes and top-level functions it defines, and
// which module and package the file itself is. Built once per tree (the
// resolver keeps it in the tree's memo); a plain value whose nodes are only
// meaningful while their tree lives.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;

// A module in file-path form ("app/models"); `exact` when a relative import
// named it precisely, else it may sit anywhere below the root.
struct PythonModulePath {
    std::string path;
    bool exact = false;

    bool operator==(const PythonModulePath&) const = default;
};

struct PythonImport {
    PythonModulePath module;
    std::string name;  // the name it has in that module
};

struct PythonNames {
    std::map<std::string, PythonImport> imports;      // from M import a [as b]
    std::map<std::string, PythonModulePath> modules;  // import a.b [as x]
    std::set<std::string> local;                      // classes at any depth
    std::map<std::string, SyntaxNode> functions;      // top-level functions
    std::string module;                               // the path less ".pyi" or ".py"
    std::string package;                              // the folder relative imports start from
    std::string path;

    // Walks the whole tree iteratively; the first binding of a name in the
    // file wins.
    static PythonNames of(const SyntaxTree& tree, std::string_view path);
    // The path less ".pyi" or ".py".
    static std::string stem(std::string_view path);
    // The module an import's module clause names, relative clauses anchored
    // at `package` (the root's own modules have the empty path); none for a
    // clause that climbs above the root.
    static std::optional<PythonModulePath> modulePath(const SyntaxNode& clause, std::string_view package);
};

}  // namespace tolvan
