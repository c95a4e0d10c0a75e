#pragma once
// One raw output line as a terminal would show it: backspaces and carriage
// returns applied within the line, escape sequences (colours, cursor moves,
// window titles) and other control characters dropped. The box cleans every
// line a run prints, so a line without control bytes costs one scan. Pure;
// any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct ShellText {
    // Whether the text holds a byte below 0x20 or 0x7F.
    static bool hasControl(std::string_view text);
    // Whether clean answers the line unchanged: valid UTF-8 without control
    // bytes. A caller that only needs the cleaned size then needs no copy.
    static bool isPlain(std::string_view line);
    // Whether the text is printable ASCII and line feeds only: then every
    // line cut from it is plain. One pass over a whole read is cheaper than
    // one per line.
    static bool isPlainLines(std::string_view text);
    // Of whole lines (the text ends in a line feed), how many there are, when
    // the text is printable ASCII and line feeds only and no line is longer
    // than `limit` bytes, the first counting `lead` bytes more (the rest of
    // a line begun earlier); otherwise none. One pass, for lines that are
    // only counted: a line longer than half the limit may answer none too.
    static std::optional<std::size_t> countShortPlainLines(std::string_view text, std::size_t lead, std::size_t limit);
    // The cleaned text, valid UTF-8: sequences broken by the cleaning (or
    // broken already) are repaired with U+FFFD, never dropped.
    static std::string clean(std::string_view line);
};

}  // namespace tolvan
