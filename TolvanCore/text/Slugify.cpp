/*
 * Builds slugs in one pass over the grapheme clusters of the lower-cased text, and recognises a
 * slug by slugifying it again and comparing.
 */
#include "TolvanCore/text/Slugify.h"

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

std::string lowerCased(std::string_view text) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // The root locale keeps slugs the same on every machine; Turkish rules would turn "I" into a
    // dotless "ı".
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// A character counts by its first code point: Alphabetic, or any numeric type.
bool isLetterOrNumber(std::string_view character) {
    const auto c = static_cast<UChar32>(firstCodePoint(character));
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

std::string slugify(std::string_view text) {
    const std::string lower = lowerCased(text);
    std::string out;
    bool pendingDash = false;
    for (std::string_view character : graphemeClusters(lower)) {
        if (!isLetterOrNumber(character)) {
            pendingDash = true;
            continue;
        }
        // Written only when a kept character follows, so separators at the ends vanish and runs
        // shrink to one: " A, b!" gives "a-b".
        if (pendingDash && !out.empty()) out += '-';
        pendingDash = false;
        out += character;
    }
    return out;
}

// "a--b" fails, as it slugifies to "a-b".
bool isSlug(std::string_view text) { return !text.empty() && slugify(text) == text; }

}  // namespace tolvan
