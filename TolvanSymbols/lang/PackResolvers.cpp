#include "TolvanSymbols/lang/PackResolvers.h"

#include <utility>

// The headers of the resolver classes the pack table's rows name,
// written by CMake from the table (TolvanSymbols/CMakeLists.txt).
#include "TolvanSymbols/PackResolverHeaders.inc"

namespace tolvan {

namespace {

template <class Resolver>
std::shared_ptr<const ReferenceResolver> sharedResolver() {
    static const auto resolver = std::make_shared<const Resolver>();
    return resolver;
}

using ResolverMaker = std::shared_ptr<const ReferenceResolver> (*)();

const std::pair<std::string_view, ResolverMaker> kPackResolvers[] = {
#include "TolvanSymbols/PackResolverClasses.inc"
};

}  // namespace

std::shared_ptr<const ReferenceResolver> packResolver(std::string_view name) {
    for (const auto& [className, make] : kPackResolvers)
        if (className == name) return make();
    return nullptr;
}

}  // namespace tolvan
