#pragma once
// Splits a long path list into consecutive batches whose command-line text
// stays within a byte limit (each path costs its UTF-8 length plus one), so
// any number of paths can be handed to git. Every batch holds at least one
// path (a single path over the limit goes alone) and the order is kept. Pure.

#include <cstddef>
#include <string>
#include <vector>

namespace tolvan {

std::vector<std::vector<std::string>> pathBatches(const std::vector<std::string>& paths, std::size_t limit);

}  // namespace tolvan
