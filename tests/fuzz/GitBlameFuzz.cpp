// git blame --porcelain output.

#include "TolvanCore/gitdiff/GitBlame.h"

#include <cstddef>
#include <cstdint>

#include "TolvanCore/gitparsers/GitBlameParser.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    // A first byte of 1 to 255 is the limit itself; 0, which empty input also gives, stands for
    // 1'000'000.
    const std::int64_t limit = input.takeByte();
    (void)tolvan::GitBlameParser::parse(input.rest(), "HEAD", "src/main.c", limit == 0 ? 1'000'000 : limit);
    return 0;
}
