#include "TolvanCore/text/Slug.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tolvan {
namespace {

bool isLetterOrNumber(UChar32 c) {
    switch (u_charType(c)) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
        case U_DECIMAL_DIGIT_NUMBER:
        case U_LETTER_NUMBER:
        case U_OTHER_NUMBER:
            return true;
        default:
            return false;
    }
}

bool isMark(UChar32 c) {
    const auto type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

}  // namespace

std::string slugify(std::string_view text) {
    icu::UnicodeString lowered =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    lowered.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    if (const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status); U_SUCCESS(status)) {
        icu::UnicodeString composed = nfc->normalize(lowered, status);
        if (U_SUCCESS(status)) lowered = composed;
    }
    // A combining mark belongs to the character before it, so "é" written as
    // "e" plus an accent stays one letter instead of splitting the slug.
    icu::UnicodeString out;
    bool pendingDash = false;
    bool lastKept = false;
    for (int32_t i = 0; i < lowered.length();) {
        const UChar32 c = lowered.char32At(i);
        i += U16_LENGTH(c);
        const bool keep = isLetterOrNumber(c) || (lastKept && isMark(c));
        if (keep) {
            if (pendingDash && !out.isEmpty()) out.append(u'-');
            pendingDash = false;
            out.append(c);
        } else {
            pendingDash = true;
        }
        lastKept = keep;
    }
    std::string result;
    out.toUTF8String(result);
    return result;
}

bool isValidSlug(std::string_view text) { return !text.empty() && slugify(text) == text; }

}  // namespace tolvan
