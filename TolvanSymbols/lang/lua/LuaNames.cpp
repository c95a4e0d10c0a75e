/*
 * Builds the shared names and type references as function-local statics, so repeated calls return
 * a reference to the same object.
 */
#include "TolvanSymbols/lang/lua/LuaNames.h"

namespace tolvan::LuaNames {

const TypeRef& globalsRef() {
    static const TypeRef ref = exactRef(kGlobals, kGlobalModule);
    return ref;
}

const TypeRef& selfRef() {
    static const TypeRef ref{.name = kSelf, .module = std::nullopt, .exact = true, .caseSensitive = true};
    return ref;
}

const std::set<std::string>& classMakerNames() {
    static const std::set<std::string> names{"class", "Class"};
    return names;
}

const std::set<std::string>& classMakerMethods() {
    static const std::set<std::string> names{"extend", "subclass", "derive"};
    return names;
}

TypeRef exactRef(std::string name, std::string module) {
    return TypeRef{.name = std::move(name), .module = std::move(module), .exact = true, .caseSensitive = true};
}

TypeRef annotationRef(std::string name) { return exactRef(std::move(name), kAnnotationModule); }

// selfRef carries no module and the test asks for that too, so a type called "(self)" inside some
// module is not taken for the placeholder.
bool isSelfPlaceholder(const TypeRef& ref) { return ref.name == kSelf && !ref.module; }

}  // namespace tolvan::LuaNames
