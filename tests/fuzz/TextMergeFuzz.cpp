// Three-way merge of a base, mine and theirs (split at 0x01 bytes). A clean
// merge of a side with itself gives that side back.

#include "TolvanCore/text/TextMerge.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    const std::string_view base = input.takeUntil('\x01');
    const std::string_view mine = input.takeUntil('\x01');
    const std::string_view theirs = input.rest();
    const tolvan::TextMerge::Result result = tolvan::TextMerge::merge(base, mine, theirs);
    if (result.isClean != (result.conflictCount == 0) || result.isClean != result.text.has_value()) {
        std::fprintf(stderr, "a merge result contradicts itself\n");
        std::abort();
    }
    const tolvan::TextMerge::Result same = tolvan::TextMerge::merge(base, mine, mine);
    if (!same.isClean || *same.text != mine) {
        std::fprintf(stderr, "merging one change with itself did not give it back\n");
        std::abort();
    }
    return 0;
}
