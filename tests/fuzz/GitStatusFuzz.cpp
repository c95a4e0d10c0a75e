// git status --porcelain=v2 -z output, as the status poll reads it.

#include "TolvanCore/git/status/GitStatus.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TolvanCore/gitparsers/GitStatusParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tolvan::GitStatusParser::parse(text);
    return 0;
}
