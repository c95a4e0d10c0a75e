#include "TolvanCore/gitparsers/GitLogRecord.h"

namespace tolvan::gitLog {

std::string_view dropLeadingNewlines(std::string_view text) {
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text[0]);
        if (c >= 0x0A && c <= 0x0D) {
            text.remove_prefix(1);
        } else if (c == 0xC2 && text.size() >= 2 && static_cast<unsigned char>(text[1]) == 0x85) {
            text.remove_prefix(2);  // NEL
        } else if (c == 0xE2 && text.size() >= 3 && static_cast<unsigned char>(text[1]) == 0x80 &&
                   (static_cast<unsigned char>(text[2]) == 0xA8 || static_cast<unsigned char>(text[2]) == 0xA9)) {
            text.remove_prefix(3);  // LS, PS
        } else {
            break;
        }
    }
    return text;
}

}  // namespace tolvan::gitLog
