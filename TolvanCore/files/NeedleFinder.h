#pragma once
// Whether a run of bytes holds a fixed ASCII needle, optionally with ASCII
// letters matched in either case. Looks at 16 bytes at a time (32 where the
// processor has the wider registers) for two of the needle's bytes together,
// the two that are rarest in source text, and checks the whole needle only
// where both fit, so text without the needle is passed over at memory speed
// with few places to check, and no folded copy of it is made. Built once,
// then only read.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

class NeedleFinder {
public:
    // `needle` is not empty; with `eitherCase` its letters must be lower case.
    NeedleFinder(std::string needle, bool eitherCase);

    bool foundIn(std::string_view bytes) const { return find(bytes) != std::string_view::npos; }
    // The first place at or after `from` where the needle starts, or npos.
    std::size_t find(std::string_view bytes, std::size_t from = 0) const;

private:
    bool matchesAt(const char* at) const;
    std::size_t findWide(std::string_view bytes, std::size_t& from) const;

    std::string needle_;
    // Or-ed into a byte before comparing it with the needle's byte: 0x20 for
    // a letter matched in either case (which turns only 'A'...'Z' into
    // 'a'...'z'), else 0.
    std::string fold_;
    // The needle's two places whose bytes are looked for first, the earlier
    // one first; the same place twice for a needle of one byte.
    std::size_t probeA_ = 0;
    std::size_t probeB_ = 0;
    bool wide_ = false;  // the processor has 32-byte registers
};

}  // namespace tolvan
