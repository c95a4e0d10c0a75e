#pragma once
// The resolvers of the web languages, by pack id: one shared instance each,
// built on first use.

#include <memory>
#include <string_view>

namespace tolvan {

class ReferenceResolver;

// The resolver for the pack `id` among the web languages; null for others.
std::shared_ptr<const ReferenceResolver> webResolver(std::string_view id);

}  // namespace tolvan
