/*
 * Compiles a UTF-8 pattern with ICU and runs it over UTF-8 text. The constructor keeps the
 * compiled pattern only if ICU accepts it, and the three searches test for that before anything
 * else. ICU works on UTF-16, so a search converts the text, makes a matcher of its own and turns
 * the groups it finds back into UTF-8. A failed ICU status while searching ends as "no match" or
 * as the matches gathered so far, without an exception.
 */
#include "TolvanSymbols/lang/walks/ScriptPattern.h"

#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace tolvan {

ScriptPattern::ScriptPattern(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::shared_ptr<const icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<std::int32_t>(pattern.size()))), 0,
        parseError, status));
    if (U_SUCCESS(status)) pattern_ = std::move(compiled);
}

ScriptPattern::~ScriptPattern() = default;

bool ScriptPattern::found(std::string_view text) const {
    if (!pattern_) return false;
    // The converted text needs a name of its own: an ICU matcher refers to the string it was made
    // from and does not copy it, so this must outlive the matcher.
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(subject, status));
    if (U_FAILURE(status)) return false;
    const bool hit = matcher->find(status);
    return U_SUCCESS(status) && hit;
}

std::vector<std::string> ScriptPattern::firstMatch(std::string_view text) const {
    if (!pattern_) return {};
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(subject, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return {};
    std::vector<std::string> groups;
    // groupCount() leaves out the whole match, hence `<=`: a pattern with two groups gives three
    // entries.
    for (std::int32_t g = 0; g <= matcher->groupCount(); ++g) {
        std::string utf8;
        const icu::UnicodeString group = matcher->group(g, status);
        if (U_SUCCESS(status)) group.toUTF8String(utf8);
        // ICU calls do nothing when handed a failed status, so without this reset one failing
        // group would blank every group after it.
        status = U_ZERO_ERROR;
        groups.push_back(std::move(utf8));
    }
    return groups;
}

std::vector<ScriptPattern::Match> ScriptPattern::allMatches(std::string_view text) const {
    if (!pattern_) return {};
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(subject, status));
    if (U_FAILURE(status)) return {};
    std::vector<Match> matches;
    // Match starts only move forward, so UTF-16 indexes are turned into byte
    // offsets by converting each stretch between two starts once.
    std::int32_t unitsSeen = 0;
    std::size_t bytesSeen = 0;
    // For "é=1 b=2" searched with \w+= the second match starts at UTF-16 index 4. The stretch "é=1
    // " takes 5 bytes, since é is two bytes in UTF-8, so its start is reported as 5.
    while (matcher->find(status) && U_SUCCESS(status)) {
        const std::int32_t start = matcher->start(status);
        if (U_FAILURE(status)) break;
        std::string stretch;
        subject.tempSubStringBetween(unitsSeen, start).toUTF8String(stretch);
        bytesSeen += stretch.size();
        unitsSeen = start;
        Match match;
        match.start = bytesSeen;
        for (std::int32_t g = 0; g <= matcher->groupCount(); ++g) {
            const std::int32_t groupStart = matcher->start(g, status);
            // ICU gives -1 as the start of a group that took no part. An empty entry is still
            // added, so group numbers stay equal to vector indexes.
            if (U_FAILURE(status) || groupStart < 0) {
                status = U_ZERO_ERROR;
                match.groups.emplace_back(std::nullopt);
                continue;
            }
            std::string utf8;
            matcher->group(g, status).toUTF8String(utf8);
            status = U_ZERO_ERROR;
            match.groups.emplace_back(std::move(utf8));
        }
        matches.push_back(std::move(match));
    }
    return matches;
}

std::string ScriptPattern::quoted(std::string_view literal) {
    // \Q...\E cannot hold "\E" itself: such a stretch ends the quote, is
    // written escaped and a new quote begins.
    std::string out = "\\Q";
    std::size_t start = 0;
    for (std::size_t at = literal.find("\\E"); at != std::string_view::npos; at = literal.find("\\E", start)) {
        out.append(literal.substr(start, at - start));
        // The text a\Eb becomes \Qa\E\\E\Qb\E: the quote closes after a, \\E matches a backslash
        // and an E, and a new quote holds b.
        out += "\\E\\\\E\\Q";
        start = at + 2;
    }
    out.append(literal.substr(start));
    out += "\\E";
    return out;
}

}  // namespace tolvan
