#pragma once
// Conversions between the UTF-16 text of editors and the UTF-8 text of the
// box, offsets from one to the other, and the few Unicode questions the text and SQL
// tools ask of single code points. Pure functions, any thread; ASCII-only text
// takes fast paths throughout, since lexers and highlighters call these per
// token.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

// Never fail: ill-formed input becomes U+FFFD, one for each maximal ill-formed
// subpart of UTF-8 and one for each unpaired surrogate.
std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);

// Full Unicode lower-casing (root locale). Lower-casing may lengthen a text
// (İ becomes i and a combining dot).
std::u16string lowercased(std::u16string_view text);
// The same, returned as UTF-8.
std::string lowerUtf8(std::u16string_view text);
std::string lowercased(std::string_view utf8);
// lowercased(text) == lower, with no copy when `text` is ASCII: callers that
// compare many names against one lower-cased key.
bool lowercasesTo(std::string_view text, std::string_view lower);
// Full Unicode upper-casing of UTF-8 text (root locale), ASCII fast path.
std::string uppercased(std::string_view utf8);

// UTF-16 length of the first `byteOffset` bytes of UTF-8 text; an offset past
// the end counts as the end.
std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset);

// The code point starting at `index` (a surrogate pair counts as one); 0 past
// the end.
char32_t codePointAt(std::u16string_view text, std::size_t index);

// General category Lu or Lt.
bool isUpperOrTitleCase(char32_t c);

}  // namespace tolvan
