#pragma once
// The reference resolvers the pack table names, by class: one shared
// instance each, built on first use. Thread-safe.

#include <memory>
#include <string_view>

namespace tolvan {

class ReferenceResolver;

// The resolver of the class `name` ("GoReferences"); null for a name no row gives.
std::shared_ptr<const ReferenceResolver> packResolver(std::string_view name);

}  // namespace tolvan
