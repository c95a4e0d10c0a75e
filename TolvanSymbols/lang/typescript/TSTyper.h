#pragma once
// The declared types a TypeScript receiver expression may have, read from
// the one file (annotations, initial values, class and component context,
// constructors, casts) and from the member types the root's facts record.
// No type checker: an empty list means unknown. Built per resolution; the
// expression typing stops at depth 7, which also ends cycles.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/typescript/TSCallbackTypes.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;
struct TSNames;

class TSTyper {
public:
    static constexpr int kMaxDepth = 7;

    // One local declaration of a name: its annotation and initial value, and
    // the node that names it (for showing where it is).
    struct Declared {
        std::optional<SyntaxNode> type;
        std::optional<SyntaxNode> value;
        std::optional<SyntaxNode> name;
    };

    TSTyper(const TSNames& names, const SymbolWorld& world) : names_(names), world_(world) {}

    const SymbolWorld& world() const { return world_; }

    TypeRef resolveTypeName(std::string_view name) const;
    std::vector<TypeRef> types(const SyntaxNode& expression, int depth) const;

    // The local declaration of `name` seen from `from` (declarations that
    // start at or after `before` are not seen); none when the name is not
    // declared locally.
    static std::optional<std::vector<Declared>> declarations(std::string_view name, std::int64_t before,
                                                             const SyntaxNode& from);
    // The class or interface whose `this` the node sees.
    static std::optional<std::pair<SyntaxNode, TypeRef>> enclosingType(const SyntaxNode& node, const TSNames& names);
    // The component options object a `this` in a Vue-style option stands for.
    static std::optional<SyntaxNode> thisComponent(const SyntaxNode& node);
    static bool isRequireCall(const std::optional<SyntaxNode>& node);

private:
    // The types of a name bound without annotation or value: a for-of
    // variable's element types, or a callback parameter's as its callee
    // declares them.
    std::vector<TypeRef> boundTypes(const SyntaxNode& name, int depth) const;
    // The types the callee `callee` of `owners` declares for the callback
    // parameter at `site`, also through a rest parameter.
    std::vector<TypeRef> callbackTypes(const std::string& callee, const TSCallbackTypes::Site& site,
                                       const std::vector<TypeRef>& owners) const;
    // The types of `value` of a generator's step result (`g.next()`), from
    // the generator's declared type written in the file; empty for any other
    // expression.
    std::vector<TypeRef> generatorResult(const SyntaxNode& step, int depth) const;
    // The types an annotation names, each imported one followed through re-exports.
    std::vector<TypeRef> writtenTypes(const SyntaxNode& annotation) const;
    // The recorded types of the members called `name` of the owners, once
    // each; a result another method gives is followed `depth` calls deep,
    // where a method that returns its own class gives `self` when set.
    std::vector<TypeRef> memberTypes(std::string_view name, const std::vector<TypeRef>& owners, int depth = 0,
                                     const std::optional<TypeRef>& self = std::nullopt) const;

    const TSNames& names_;
    const SymbolWorld& world_;
};

}  // namespace tolvan
