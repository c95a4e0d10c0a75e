/*
 * Builds short texts for git actions: a one-line summary of a warning, a folder name for a
 * branch's worktree, and a phrase naming a few files. Each function works from its arguments alone
 * and shares no state with the others. Warning items and file names are cut at three, and the
 * folder name gets a fallback when the branch yields nothing usable.
 */
#include "TolvanCore/gitparsers/GitActionText.h"

#include <vector>

#include <unicode/uchar.h>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

constexpr std::size_t kListItems = 3;

// Judges a character by its first code point and accepts every Unicode numeric type, so a fraction
// sign counts as well as 0 to 9.
bool isNumeric(std::string_view character) {
    const auto c = static_cast<UChar32>(firstCodePoint(character));
    return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

std::optional<std::string> gitWarningSummary(std::string_view output) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t lf = output.find('\n', from);
        lines.push_back(output.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from));
        if (lf == std::string_view::npos) break;
        from = lf + 1;
    }
    std::size_t i = 0;
    while (i < lines.size() && !lowercased(trimBlanks(lines[i])).starts_with("warning")) ++i;
    if (i == lines.size()) return std::nullopt;

    std::vector<std::string_view> pieces;
    // The warning's paragraph runs up to the first blank line, however many lines it wraps over.
    for (; i < lines.size() && !trimBlanks(lines[i]).empty(); ++i) pieces.push_back(trimBlanks(lines[i]));
    std::vector<std::string_view> items;
    if (i < lines.size()) {
        while (i < lines.size() && trimBlanks(lines[i]).empty()) ++i;
        // Tests the untrimmed line, since the leading space is what tells a list item from
        // ordinary text; the first blank or unindented line ends the list.
        for (; i < lines.size() && lines[i].starts_with(' ') && !trimBlanks(lines[i]).empty(); ++i)
            items.push_back(trimBlanks(lines[i]));
    }
    std::string list;
    for (std::size_t k = 0; k < items.size() && k < kListItems; ++k) {
        if (k > 0) list += ", ";
        list += items[k];
    }
    if (items.size() > kListItems) list += ", \u2026";
    // The list may be empty here; the loop below skips empty pieces, so no stray space is added.
    pieces.push_back(list);

    std::string summary;
    for (const std::string_view piece : pieces) {
        if (piece.empty()) continue;
        if (!summary.empty()) summary += ' ';
        summary += piece;
    }
    return summary;
}

std::string worktreeFolderName(std::string_view checkout, std::string_view branch) {
    const auto parts = gitText::pieces(branch, '/');
    const std::string_view piece = parts.empty() ? branch : parts.back();
    std::string tail;
    std::string run;
    std::size_t runLength = 0;
    for (const std::string_view character : graphemeClusters(piece)) {
        if (isNumeric(character)) {
            run += character;
            ++runLength;
            continue;
        }
        // The first run of three or more numeric characters wins and shorter ones are dropped:
        // "v2-1234-fix" forgets the 2 and stops at the dash after 1234, while "v2-fix" falls
        // through to the slug.
        if (runLength >= 3) break;
        run.clear();
        runLength = 0;
    }
    // Tested again because a run that reaches the end of the piece leaves the loop without the
    // break.
    if (runLength >= 3) tail = std::move(run);
    else tail = slugify(piece);
    if (tail.empty()) tail = "branch";
    return std::string(checkout) + "-" + tail;
}

std::string namedFiles(const std::vector<std::string>& names) {
    constexpr std::size_t kNamed = 3;
    std::string out;
    const std::size_t shown = names.size() > kNamed ? kNamed : names.size();
    for (std::size_t i = 0; i < shown; ++i) {
        // Gives "a and b" for two names and "a, b and c" for three. Beyond three, " and " is kept
        // for the count: five names give "a, b, c and 2 more".
        if (i > 0) out += i + 1 == shown && names.size() <= kNamed ? " and " : ", ";
        out += names[i];
    }
    if (names.size() > kNamed) out += " and " + std::to_string(names.size() - kNamed) + " more";
    return out;
}

}  // namespace tolvan
