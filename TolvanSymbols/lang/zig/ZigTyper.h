#pragma once
// Which containers a Zig expression may denote, from the syntax alone:
// containers, imports, @This, declarations with their types or values,
// type-returning functions, field access, calls, casts and the usual
// wrappers; and which binding a name has inside a function (locals,
// parameters, payload captures). With a world, member references are
// followed through the index to the declared types they stand for. Every
// step is bounded by a nesting depth, so chains and cycles end. Made for one
// facts call or one request.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;
class ZigNames;

// The binding of a name visible at a reference inside a function.
struct ZigLocal {
    enum class Kind { Declaration, Parameter, Capture };
    Kind kind = Kind::Declaration;
    // The declaration itself, the parameter's type, or the expression a
    // capture takes its type from (none when it has none).
    std::optional<SyntaxNode> node;
};

class ZigTyper {
public:
    static constexpr int kMaxDepth = 39;

    ZigTyper(ZigNames& names, const SymbolWorld* world) : names_(names), world_(world) {}

    std::vector<TypeRef> typeOf(const SyntaxNode& node, int depth);
    std::vector<TypeRef> typeOfTypeExpression(const std::optional<SyntaxNode>& node, int depth);
    std::vector<TypeRef> typeOfDeclaration(const SyntaxNode& declaration, int depth);
    // Member references turned into the declared types they stand for.
    std::vector<TypeRef> materialize(const std::vector<TypeRef>& refs, int depth);
    std::vector<TypeRef> expectedType(const SyntaxNode& node, int depth);
    // For a field name written without an object: the struct it belongs to.
    // Each initializer nested in another counts one step of `depth`.
    std::vector<TypeRef> initializerType(const SyntaxNode& node, int depth = 0);
    std::optional<ZigLocal> local(std::string_view name, const SyntaxNode& reference);

    // The container id a TypeRef denotes.
    static std::string ownerKey(const TypeRef& ref);
    static TypeRef memberRef(std::string_view name, const TypeRef& owner);

private:
    std::vector<TypeRef> typeOfBuiltin(const SyntaxNode& node, int depth);
    std::vector<TypeRef> memberTypes(std::string_view name, const std::vector<TypeRef>& owners);

    ZigNames& names_;
    const SymbolWorld* world_;
};

}  // namespace tolvan
