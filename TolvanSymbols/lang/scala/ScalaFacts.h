#pragma once
// The facts of one Scala file: its scope record first, then its classes,
// objects, traits and enums (with enum case holders), type aliases, the
// extension records of implicit classes and extension blocks, and one
// package pseudo-type per package holding its top-level definitions. Types
// the declarations mention are written as deferred references for the typer.
// Pure reading of the tree; the walk keeps an explicit stack.

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;
struct ScalaScope;

class ScalaFacts {
public:
    // The package pseudo-types being filled, in the order they were made.
    struct PackageTypes {
        std::map<std::string, TypeFacts> byPackage;
        std::vector<std::string> order;
    };

    static FileFacts of(const SyntaxTree& tree, std::string_view path, const ScalaScope& scope);

    static std::vector<MemberFacts> memberFacts(const SyntaxNode& node, const std::vector<std::string>& owners,
                                                const std::unordered_set<std::string>& typeParams,
                                                std::string_view path);
    static void typeFacts(const SyntaxNode& node, const SyntaxTree& tree, std::string_view path, std::string_view build,
                          std::vector<TypeFacts>& types);
    static void extensionFacts(const SyntaxNode& node, const SyntaxTree& tree, std::string_view path,
                               std::vector<TypeFacts>& types);
    static void addPackageMember(MemberFacts member, const std::vector<std::string>& packages,
                                 PackageTypes& packageTypes, std::string_view build);
    // Records what one node declares; answers whether its children are
    // visited. `packageLevel`: the node's parent lies at package level.
    static bool collect(const SyntaxNode& node, bool packageLevel, const SyntaxTree& tree, std::string_view path,
                        std::string_view build, std::vector<TypeFacts>& types, PackageTypes& packageTypes);

    // Nothing deeper in the tree than this is recorded: each declaration's
    // context names everything around it, so a pathological nest of
    // declarations would cost the square of its depth.
    static constexpr int kMaxDeclarationDepth = 256;

    static constexpr const char* kExtensionPrefix = "+ext ";
    static constexpr const char* kPackagePrefix = "package ";
};

}  // namespace tolvan
