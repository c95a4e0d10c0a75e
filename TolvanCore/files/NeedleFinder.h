#pragma once
// Whether a run of bytes holds a fixed ASCII needle, optionally with ASCII
// letters matched in either case. Looks at 16 bytes at a time for the
// needle's first and last byte together and checks the whole needle only
// where both fit, so text without the needle is passed over at memory speed
// and no folded copy of it is made. Built once, then only read.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

class NeedleFinder {
public:
    // `needle` is not empty; with `eitherCase` its letters must be lower case.
    NeedleFinder(std::string needle, bool eitherCase);

    bool foundIn(std::string_view bytes) const;

private:
    bool matchesAt(const char* at) const;

    std::string needle_;
    // Or-ed into a byte before comparing it with the needle's byte: 0x20 for
    // a letter matched in either case (which turns only 'A'...'Z' into
    // 'a'...'z'), else 0.
    std::string fold_;
};

}  // namespace tolvan
