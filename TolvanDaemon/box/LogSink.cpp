/*
 * Writes log lines to standard error and flattens text that must stay on one line.
 */
#include "TolvanDaemon/box/LogSink.h"

#include <unistd.h>

#include <cerrno>

namespace tolvan {

LogSink standardErrorSink() {
    return [](std::string_view line) {
        std::string text(line);
        text.push_back('\n');
        std::size_t written = 0;
        // A write may take only part: of 10 bytes with 4 taken, the next turn sends the 6 from
        // offset 4.
        while (written < text.size()) {
            const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // nowhere to log to: the entry itself is kept
            written += static_cast<std::size_t>(n);
        }
    };
}

std::string asOneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace tolvan
