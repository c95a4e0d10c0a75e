#pragma once
// What one Scala file sees at file level: its path, build folder, package
// prefixes (most specific first) and imports. Built once per tree and kept in
// the tree's memo; published among the file's facts as its scope record (a
// pseudo-type named "imports <path>") so other files' scopes are read back
// from the index without parsing them. Also the enclosing-context readers
// (packages, owners, type parameters around a node).

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;

// The packages, owner chain and type parameters around a node.
struct ScalaContext {
    std::vector<std::string> packages;  // most specific first
    std::vector<std::string> owners;    // outermost first; functions as "name()"
    std::unordered_set<std::string> typeParams;

    std::string package() const { return packages.empty() ? "" : packages.front(); }
};

struct ScalaScope {
    std::string path;
    std::string build;
    std::vector<std::string> pkgs;
    std::map<std::string, std::vector<std::string>> explicitImports;  // visible name -> path segments
    std::vector<std::vector<std::string>> wildcards;

    bool operator==(const ScalaScope&) const = default;

    static ScalaScope of(const SyntaxTree& tree, std::string_view path, std::string_view build);
    // Reads one import declaration into the scope; a later name replaces an
    // earlier one.
    static void addImport(const SyntaxNode& declaration, ScalaScope& scope);
    TypeFacts record() const;
    static ScalaScope fromRecord(const TypeFacts& record, std::string_view path);
    static std::string recordName(std::string_view path) { return "imports " + std::string(path); }

    // The file-level package prefixes (memo "scala.packages").
    static std::vector<std::string> packagePrefixes(const SyntaxTree& tree);
    static ScalaContext enclosing(const SyntaxNode& node, const SyntaxTree& tree);
    // Class, object, trait and enum definitions (named, not by the node
    // itself) and extensions around the node, innermost first.
    static std::vector<SyntaxNode> enclosingTypes(const SyntaxNode& node);
};

}  // namespace tolvan
