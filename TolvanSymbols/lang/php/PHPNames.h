#pragma once
// How a PHP file names classes: its namespace regions with their use
// aliases, the qualification of a name as written, and the readers that turn
// type syntax and docblock tags into type references. Class-like names do
// not depend on case, so aliases are kept lower-cased and every reference
// compares without case. Built from the whole tree once; a value afterwards.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;

struct PHPNames {
    struct Region {
        std::int64_t start = 0;  // the namespace definition that opens it; 0 for the global region
        std::string namespaceName;
        std::map<std::string, std::string> uses;  // alias lower-cased -> fully qualified name
        bool operator==(const Region&) const = default;
    };

    std::vector<Region> regions{Region{}};

    static PHPNames build(const SyntaxTree& tree);

    const Region& region(std::int64_t offset) const;
    // The fully qualified name, without a leading backslash.
    std::string qualify(std::string_view name, std::int64_t offset) const;
};

namespace PHPNaming {

bool isClassDeclarationNode(std::string_view type);
bool isFunctionNode(std::string_view type);

TypeRef typeRef(std::string_view qualified);
// None or one reference for a class name; the enclosing class or its parents
// for self, static, $this and parent; none for builtin types.
std::vector<TypeRef> typeRefs(std::string_view name, const SyntaxNode& at, const PHPNames& names, bool inDocblock);
std::vector<TypeRef> typeRefs(const std::optional<SyntaxNode>& typeNode, const PHPNames& names);
std::optional<std::pair<SyntaxNode, TypeRef>> enclosingClass(const SyntaxNode& node, const PHPNames& names);
// The name an anonymous class is kept under in the facts: one no class can
// have, told apart by where the class stands.
std::string anonymousClassName(const SyntaxNode& anonymousClass);
std::vector<TypeRef> supers(const SyntaxNode& declaration, const PHPNames& names);
std::optional<std::string> docComment(const SyntaxNode& node);
std::vector<std::string> docTokens(std::string_view text);
// The types a tag names (for `variable` only when it follows the type). With
// `elements`, the element types of the lists it names instead: Foo of Foo[],
// list<Foo> and array<int,Foo>.
std::vector<TypeRef> docTypes(std::string_view doc, std::string_view tag, const std::optional<std::string>& variable,
                              const SyntaxNode& at, const PHPNames& names, bool elements = false);
// A member's facts keep the element type of a list it holds or returns as the
// element's reference with "[]" after its name, a name no declaration has, so
// that only the typing of a foreach reads it.
TypeRef listOf(TypeRef element);
std::optional<TypeRef> elementOf(const TypeRef& list);
std::vector<TypeRef> classDocTypes(std::string_view doc, const std::vector<std::string>& tags, const SyntaxNode& at,
                                   const PHPNames& names);
bool isStatic(const SyntaxNode& node);

}  // namespace PHPNaming
}  // namespace tolvan
