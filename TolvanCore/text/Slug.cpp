#include "TolvanCore/text/Slug.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

// Lower case in canonical composed form, so "é" typed either way gives one slug.
std::string lowerComposed(std::string_view text) {
    icu::UnicodeString lowered =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    lowered.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    if (const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status); U_SUCCESS(status)) {
        icu::UnicodeString composed = nfc->normalize(lowered, status);
        if (U_SUCCESS(status)) lowered = composed;
    }
    std::string out;
    lowered.toUTF8String(out);
    return out;
}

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

bool isValidSlug(std::string_view text) { return !text.empty() && slugify(text) == text; }

}  // namespace tolvan
