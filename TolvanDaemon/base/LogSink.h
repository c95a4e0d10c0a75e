#pragma once
// Where the box's activity lines go (agent queries, writes from other
// devices, agent signals): standard error unless a test passes its own sink.
// A sink receives one finished line without its line feed and may be called
// from any thread.

#include <functional>
#include <string>
#include <string_view>

namespace tolvan {

using LogSink = std::function<void(std::string_view line)>;

// Writes the line (as asOneLine makes it) and a line feed to standard error in
// one write, so lines of different threads never mix.
LogSink standardErrorSink();

// The text as one line: each carriage return or line feed becomes a space, so
// a text that came from outside cannot forge a line of its own; every other
// control character (C0 with TAB, DEL, C1), the line and paragraph
// separators, the bidirectional controls and every byte that is not
// well-formed UTF-8 are written as \xNN per byte. Text that is already safe
// comes back unchanged.
std::string asOneLine(std::string_view text);

}  // namespace tolvan
