#include "TolvanCore/gitparsers/ConflictMarkers.h"

namespace tolvan {
namespace {

// Seven `mark` characters that make the whole line or are followed by a space.
bool isMarkerLine(std::string_view line, char mark) {
    if (line.size() < 7) return false;
    for (std::size_t i = 0; i < 7; ++i)
        if (line[i] != mark) return false;
    return line.size() == 7 || line[7] == ' ';
}

}  // namespace

bool hasConflictMarkers(std::string_view text) {
    bool open = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (open && isMarkerLine(line, '>')) return true;
        if (isMarkerLine(line, '<')) open = true;
        start = end + 1;
    }
    return false;
}

}  // namespace tolvan
