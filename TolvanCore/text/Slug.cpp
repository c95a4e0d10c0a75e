#include "TolvanCore/text/Slug.h"

#include <unicode/uchar.h>

#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

// Lower case in canonical composed form, so "é" typed either way gives one slug.
std::string lowerComposed(std::string_view text) { return canonicalForm(lowercased(text)); }

// A character (grapheme cluster) counts by its first code point, so a letter
// keeps its combining marks: Alphabetic, or any numeric type.
bool isLetterOrNumber(std::string_view character) {
    const auto c = static_cast<UChar32>(firstCodePoint(character));
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

std::string slugify(std::string_view text) {
    const std::string lower = lowerComposed(text);
    std::string out;
    bool pendingDash = false;
    for (std::string_view character : graphemeClusters(lower)) {
        if (!isLetterOrNumber(character)) {
            pendingDash = true;
            continue;
        }
        if (pendingDash && !out.empty()) out += '-';
        pendingDash = false;
        out += character;
    }
    return out;
}

bool isValidSlug(std::string_view text) {
    return !text.empty() && text.size() <= kMaxSlugBytes && slugify(text) == text;
}

}  // namespace tolvan
