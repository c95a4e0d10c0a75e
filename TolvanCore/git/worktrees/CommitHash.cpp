/*
 * Classifies single characters as digits, fullwidth forms included, and whole texts as commit
 * hashes. The character tests go through the code point, while the hash test looks at bytes.
 */
#include "TolvanCore/git/worktrees/CommitHash.h"

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

// The single code point of a one-code-point character, else 0.
char32_t soleCodePoint(std::string_view character) {
    const char32_t c = firstCodePoint(character);
    // The UTF-8 length of the first code point. A base letter with a combining mark is longer than
    // that and gives 0, as does an empty view.
    const std::size_t width = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    return character.size() == width ? c : 0;
}

}  // namespace

bool isDecimalDigitCharacter(std::string_view character) {
    const char32_t c = soleCodePoint(character);
    return (c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19);
}

bool isHexDigitCharacter(std::string_view character) {
    const char32_t c = soleCodePoint(character);
    return isDecimalDigitCharacter(character) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F') ||
           (c >= 0xFF21 && c <= 0xFF26) || (c >= 0xFF41 && c <= 0xFF46);
}

bool isCommitHash(std::string_view text) {
    if (text.size() < 7 || text.size() > 64) return false;
    // The bytes of a fullwidth digit all lie outside these ranges, so such a digit fails here.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace tolvan
