#pragma once
// Reads the text around a cursor before go to definition asks the box: the
// name under the cursor, how it is reached (after "." or "->", after "::",
// after "new", or bare), the word in front of it and a path-like token around
// it; plus the conversions between UTF-16 offsets and lines and columns. A
// few rules follow the file's extension, as the language rows give them
// (`NameRules`, TolvanCore/text/SyntaxLanguage.h): no "." member access with
// "\" namespaces, "$" as a letter of names, names that may end in "!" or "?",
// "$" names that may be looked up. Offsets and lengths count UTF-16
// units. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/text/TextRange.h"

namespace tolvan {

struct DefinitionQuery {
    std::string name;  // UTF-8; never holds "\" qualifiers or the receiver, nor "$" but where it is a letter
    TextRange range;   // where the name stands
    SymbolContext context;
    std::optional<std::string> pathToken;  // the path-like token holding the name
    std::optional<TextRange> pathRange;

    bool operator==(const DefinitionQuery&) const = default;
};

namespace DefinitionResolver {

// The query at a cursor offset, or none when no name stands there. `path` is
// the file's path; `withPosition` asks for the name's line and column in the
// context (given only with a path).
std::optional<DefinitionQuery> query(std::u16string_view text, std::int64_t offset,
                                     const std::optional<std::string>& path, bool withPosition);

// The path-like token at an offset ("./lib/util.ts", "main.txt"), or none.
std::optional<TextRange> pathTokenRange(std::u16string_view text, std::int64_t offset);
std::optional<std::string> pathToken(std::u16string_view text, std::int64_t offset);

struct LineColumn {
    std::int64_t line = 1;    // 1-based
    std::int64_t column = 0;  // 0-based, UTF-16 units
    bool operator==(const LineColumn&) const = default;
};
LineColumn lineAndColumn(std::int64_t offset, std::u16string_view text);

// ASCII letters and digits, "_" and every unit from U+00C0 up.
bool isNameCharacter(char16_t unit);
// Any unit but white space, quotes, brackets, "(),;<=>`|".
bool isPathCharacter(char16_t unit);
// Whether "$" is a letter of names in the file, rather than a variable's
// sigil (`NameRules::dollarIsLetter`).
bool keepsDollarInNames(const std::optional<std::string>& path);
// Whether a "$" name may be looked up in the file (`NameRules::dollarNames`;
// a file without an extension may be one, but a path must be given).
bool allowsDollarNames(const std::optional<std::string>& path);

}  // namespace DefinitionResolver

// The offset of a 1-based line and 0-based column, never past the end of
// that line (its line break included) nor past the text.
std::int64_t utf16OffsetOfLine(std::int64_t line, std::int64_t column, std::u16string_view text);

}  // namespace tolvan
