// Markdown notes split into blocks.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TolvanCore/text/MarkdownBlock.h"

// Feeds arbitrary bytes to the block parser and drops the blocks; only a crash, sanitizer report
// or time-out counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tolvan::MarkdownBlock::parse(text);
    return 0;
}
