#include "TolvanCore/files/TextMatcher.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <type_traits>

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

// Every ASCII character that is not a letter, digit or space gets a
// backslash: in ICU's syntax that makes it stand for itself, and a backslash
// before a letter or digit would mean something else.
std::string escapedLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool plain =
            u >= 0x80 || c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!plain) out += '\\';
        out += c;
    }
    return out;
}

bool isLineTerminator(char16_t u) { return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029; }

bool isAscii(std::string_view bytes) {
    unsigned char any = 0;
    for (const char c : bytes) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

char foldAsciiCapital(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The line that holds `position`, from its start to past its terminator; a
// CR LF pair is one terminator. `floor` is where the search for its start may
// stop: the end of the previous line. Over UTF-16 units, or over the bytes of
// an ASCII text (whose places are its UTF-16 places).
template <class Char>
TextRange lineRangeAt(std::basic_string_view<Char> text, std::size_t position, std::size_t floor) {
    const auto at = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
    };
    std::size_t start = position;
    if (start > 0 && start < text.size() && at(start) == u'\n' && at(start - 1) == u'\r') --start;
    while (start > floor && !isLineTerminator(at(start - 1))) --start;
    std::size_t end = position;
    while (end < text.size() && !isLineTerminator(at(end))) ++end;
    if (end < text.size()) end += (at(end) == u'\r' && end + 1 < text.size() && at(end + 1) == u'\n') ? 2 : 1;
    return TextRange{static_cast<std::int64_t>(start), static_cast<std::int64_t>(end - start)};
}

std::string utf8Of(std::u16string_view text) { return utf8FromUtf16(text); }
std::string utf8Of(std::string_view asciiText) { return std::string(asciiText); }

struct MatchWatch {
    const std::stop_token* stop;
    TextMatcher::TimeBudget* budget;
};

// Called by the engine once per time unit of a running match.
UBool keepMatching(const void* context, std::int32_t /*steps*/) {
    const auto* watch = static_cast<const MatchWatch*>(context);
    if (watch->stop->stop_requested()) return false;
    return watch->budget == nullptr || watch->budget->spend();
}

// The ASCII characters of the leading class, as the engine itself matches
// each alone with the query's flags; none when it refuses the class alone.
std::optional<TextMatcher::LeadingClass> leadingClassOf(const RegexLiterals& literals, std::uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const std::unique_ptr<icu::RegexPattern> alone(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(literals.leadingClass), flags, parseError, status));
    if (U_FAILURE(status) || !alone) return std::nullopt;
    TextMatcher::LeadingClass lead;
    lead.required = literals.leadingRequired;
    for (char16_t c = 0; c < 0x80; ++c) {
        const icu::UnicodeString one(static_cast<UChar>(c));
        const std::unique_ptr<icu::RegexMatcher> matcher(alone->matcher(one, status));
        if (U_FAILURE(status) || !matcher) return std::nullopt;
        lead.ascii[c] = matcher->matches(status) != 0;
        if (U_FAILURE(status)) return std::nullopt;
    }
    return lead;
}

}  // namespace

TextMatcher::TextMatcher(TextQuery query, std::int32_t timeLimit)
    : query_(std::move(query)), timeLimit_(std::max<std::int32_t>(timeLimit, 0)) {
    if (query_.text.empty()) throw APIError(std::string(invalidCode), "nothing to search for");
    std::string pattern = query_.regex ? query_.text : escapedLiteral(query_.text);
    // The boundary applies to the whole query; the group keeps alternatives
    // of a regular expression inside it.
    if (query_.wholeWord) pattern = "\\b(?:" + pattern + ")\\b";

    std::uint32_t flags = UREGEX_MULTILINE;
    if (!query_.caseSensitive) flags |= UREGEX_CASE_INSENSITIVE;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled)
        throw APIError(std::string(invalidCode), "not a regular expression: " + query_.text);
    expression_ = std::move(compiled);

    const bool ascii = std::all_of(query_.text.begin(), query_.text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!query_.regex && ascii) {
        needle_ = query_.text;
        if (!query_.caseSensitive) std::transform(needle_->begin(), needle_->end(), needle_->begin(), foldAsciiCapital);
        finder_.emplace(*needle_, !query_.caseSensitive);
    } else {
        literals_ = regexLiterals(pattern, !query_.caseSensitive);
        for (const auto& literal : literals_.anyOf) literalFinders_.emplace_back(literal, !query_.caseSensitive);
        if (!literals_.leadingClass.empty()) leading_ = leadingClassOf(literals_, flags);
    }
    mask_ = FileMask::parse(query_.mask);
}

bool TextMatcher::literalsApply(bool ascii) const {
    // Caseless, a string of ASCII letters also matches text outside ASCII
    // ("ss" matches "ß", "k" the Kelvin sign), which a look at the bytes
    // cannot see; in a file of ASCII bytes it matches only its letters.
    return !literalFinders_.empty() && (query_.caseSensitive || ascii);
}

bool TextMatcher::holdsALiteral(std::string_view bytes) const {
    return std::any_of(literalFinders_.begin(), literalFinders_.end(),
                       [&](const NeedleFinder& finder) { return finder.foundIn(bytes); });
}

bool TextMatcher::mayContain(std::string_view bytes) const {
    if (finder_) return finder_->foundIn(bytes);
    if (!literalsApply(query_.caseSensitive || isAscii(bytes))) return true;
    return holdsALiteral(bytes);
}

namespace {

// The hit of one finished line, over UTF-16 units or the bytes of an ASCII
// text; see TextMatcher::lineHit.
template <class Char>
TextLineHit lineHitIn(std::basic_string_view<Char> text, std::size_t lineStart, std::size_t lineLength,
                      std::int64_t lineNumber, const std::vector<TextRange>& marks) {
    const auto start = static_cast<std::int64_t>(lineStart);
    std::int64_t trimmedEnd = start + static_cast<std::int64_t>(lineLength);
    while (trimmedEnd > start && (text[trimmedEnd - 1] == Char('\r') || text[trimmedEnd - 1] == Char('\n')))
        --trimmedEnd;
    std::int64_t trimmedStart = start;
    while (trimmedStart < trimmedEnd && (text[trimmedStart] == Char(' ') || text[trimmedStart] == Char('\t')))
        ++trimmedStart;

    const TextRange first = marks.empty() ? TextRange{start, 0} : marks.front();
    std::int64_t windowStart = trimmedStart;
    std::int64_t windowEnd = trimmedEnd;
    if (trimmedEnd - trimmedStart > TextMatcher::kWindowUnits) {
        // Up to 40 units before the first match, shifted left when the line
        // ends soon after it.
        windowStart = std::max(trimmedStart, std::min(trimmedEnd - TextMatcher::kWindowUnits,
                                                      first.location - TextMatcher::kUnitsBeforeMatch));
        windowEnd = std::min(windowStart + TextMatcher::kWindowUnits, trimmedEnd);
    }

    TextLineHit hit;
    hit.line = lineNumber;
    hit.column = first.location - start;
    hit.length = first.length;
    hit.text =
        utf8Of(text.substr(static_cast<std::size_t>(windowStart), static_cast<std::size_t>(windowEnd - windowStart)));
    for (const TextRange& mark : marks) {
        const std::int64_t from = std::max(mark.location, windowStart);
        const std::int64_t to = std::min(mark.end(), windowEnd);
        if (to > from) hit.marks.push_back(TextMark{from - windowStart, to - from});
    }
    return hit;
}

// Every match to the end of `text` gathered into line hits, so that the
// count of further lines is exact. `nextMatch(start, end)` gives the matches
// left to right, none overlapping the one before, in places of `text`.
template <class Char, class NextMatch>
void collectLines(std::basic_string_view<Char> text, NextMatch nextMatch, std::int64_t limit,
                  const std::stop_token& stop, TextMatcher::TimeBudget* budget, TextMatcher::Outcome& outcome) {
    std::optional<TextRange> pending;  // the open line, terminator included
    std::vector<TextRange> marks;
    std::int64_t lineNumber = 1;
    std::size_t countedTo = 0;  // line feeds before this position are counted
    const auto finish = [&] {
        if (!pending) return;
        if (static_cast<std::int64_t>(outcome.lines.size()) < limit)
            outcome.lines.push_back(lineHitIn(text, static_cast<std::size_t>(pending->location),
                                              static_cast<std::size_t>(pending->length), lineNumber, marks));
        else ++outcome.more;
    };
    for (;;) {
        if (stop.stop_requested()) {
            outcome.stopped = true;
            break;
        }
        if (budget && budget->spent()) {
            outcome.timedOut = true;
            break;
        }
        std::int32_t start = 0;
        std::int32_t end = 0;
        if (!nextMatch(start, end)) break;
        if (end <= start) continue;
        const TextRange match{start, end - start};
        if (pending && start < pending->end()) {
            marks.push_back(match);
            continue;
        }
        finish();
        const std::size_t floor = pending ? static_cast<std::size_t>(pending->end()) : 0;
        pending = lineRangeAt(text, static_cast<std::size_t>(start), floor);
        const auto lineStart = static_cast<std::size_t>(pending->location);
        lineNumber += std::count(text.begin() + static_cast<std::ptrdiff_t>(countedTo),
                                 text.begin() + static_cast<std::ptrdiff_t>(lineStart), Char('\n'));
        countedTo = lineStart;
        marks.assign(1, match);
    }
    finish();
}

bool lineFeedsAgree(std::string_view bytes, std::u16string_view text) {
    return std::count(bytes.begin(), bytes.end(), '\n') == std::count(text.begin(), text.end(), u'\n');
}

// The stretches of `bytes` between line feeds that hold one of the strings,
// in order, each without its line feed.
class StretchesWithStrings {
public:
    StretchesWithStrings(const std::vector<NeedleFinder>& finders, std::string_view bytes)
        : finders_(finders), bytes_(bytes) {
        next_.reserve(finders.size());
        for (const NeedleFinder& finder : finders) next_.push_back(finder.find(bytes));
    }

    bool next(std::size_t& start, std::size_t& end) {
        // Each string's next place is found again only once the stretches
        // pass it: a rare string is looked for once, not at every stretch a
        // common one leads to.
        std::size_t at = std::string_view::npos;
        for (std::size_t i = 0; i < finders_.size(); ++i) {
            if (next_[i] != std::string_view::npos && next_[i] < from_) next_[i] = finders_[i].find(bytes_, from_);
            at = std::min(at, next_[i]);
        }
        if (at == std::string_view::npos) return false;
        start = at;
        while (start > from_ && bytes_[start - 1] != '\n') --start;
        const void* feed = std::memchr(bytes_.data() + at, '\n', bytes_.size() - at);
        end =
            feed == nullptr ? bytes_.size() : static_cast<std::size_t>(static_cast<const char*>(feed) - bytes_.data());
        from_ = end + 1;
        return true;
    }

private:
    const std::vector<NeedleFinder>& finders_;
    std::string_view bytes_;
    std::vector<std::size_t> next_;  // each string's next place at or after from_
    std::size_t from_ = 0;           // where the next stretch may start
};

// The places in the decoded text of stretches of the bytes that start at a
// line's start, asked in order: the line feeds are counted off on both
// sides, so every byte and unit is passed once.
class LineFeedPlaces {
public:
    LineFeedPlaces(std::string_view bytes, std::u16string_view text) : bytes_(bytes), text_(text) {}

    // The units from the one the byte `lineStart` became to the line feed
    // after it, or the text's end.
    std::pair<std::size_t, std::size_t> unitsOf(std::size_t lineStart) {
        while (byte_ < lineStart) {
            const void* feed = std::memchr(bytes_.data() + byte_, '\n', lineStart - byte_);
            if (feed == nullptr) break;
            byte_ = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes_.data()) + 1;
            unit_ = endOfLine(unit_) + 1;
        }
        byte_ = lineStart;
        return {unit_, endOfLine(unit_)};
    }

private:
    std::string_view bytes_;
    std::u16string_view text_;
    std::size_t byte_ = 0;  // a line's start in the bytes, or where the last search for one ended
    std::size_t unit_ = 0;  // the same line's start in the text

    // The line feed at or after `unit`, or the text's end.
    std::size_t endOfLine(std::size_t unit) const { return std::min(text_.find(u'\n', unit), text_.size()); }
};

// The next place at or after `from` and before `end` where a match may
// start, when every match begins with a class repeated without bound (see
// RegexLiterals::leadingClass), for a search that began at `searchFrom`:
// after that place only where a run of the class begins, and where the
// class must take one character, only where one of its characters stands.
// A character outside ASCII may be one of them or not; the second unit of
// a surrogate pair starts nothing, as the engine steps over pairs. `end`
// when there is none.
template <class Char>
std::size_t nextRunStart(std::basic_string_view<Char> units, const TextMatcher::LeadingClass& lead, std::size_t from,
                         std::size_t searchFrom, std::size_t end) {
    const auto unit = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(units[i]));
    };
    const auto surelyIn = [&](char16_t u) { return u < 0x80 && lead.ascii[u]; };
    for (std::size_t at = from; at < end; ++at) {
        const char16_t u = unit(at);
        if (lead.required && u < 0x80 && !lead.ascii[u]) continue;
        if (at > searchFrom && surelyIn(unit(at - 1))) continue;
        if (at > 0 && u >= 0xDC00 && u <= 0xDFFF && unit(at - 1) >= 0xD800 && unit(at - 1) <= 0xDBFF) continue;
        return at;
    }
    return end;
}

}  // namespace

TextMatcher::Outcome TextMatcher::scan(std::string_view bytes, std::int64_t limit, std::stop_token stop,
                                       TimeBudget* budget) const {
    if (bytes.size() > static_cast<std::size_t>(TextSearch::kMaxFileBytes)) return Outcome::skippedFile();
    if (std::memchr(bytes.data(), 0, std::min(bytes.size(), kBinaryProbeBytes)) != nullptr)
        return Outcome::skippedFile();
    Outcome outcome;
    if (finder_ && !finder_->foundIn(bytes)) return outcome;
    // Only the needle's shortcut and the literals ask whether the text is
    // ASCII: without either, no pass over the bytes is spent on it.
    const bool ascii = (finder_ || !literalFinders_.empty()) && isAscii(bytes);
    const bool literals = literalsApply(ascii);
    if (literals && !holdsALiteral(bytes)) return outcome;

    // A plain ASCII text in a file of ASCII bytes: the engine, case folded
    // or not, matches exactly where the needle's bytes stand (no character
    // of such a file folds to another's letters), and a byte's place is its
    // UTF-16 place, so the needle finder gives the engine's matches without
    // the engine, and the lines are cut from the bytes without decoding the
    // file. A whole-word query keeps the engine for its boundaries.
    if (finder_ && !query_.wholeWord && ascii) {
        std::size_t needleFrom = 0;
        const auto nextMatch = [&](std::int32_t& start, std::int32_t& end) -> bool {
            const std::size_t at = finder_->find(bytes, needleFrom);
            if (at == std::string_view::npos) return false;
            needleFrom = at + needle_->size();
            start = static_cast<std::int32_t>(at);
            end = static_cast<std::int32_t>(needleFrom);
            return true;
        };
        collectLines(bytes, nextMatch, limit, stop, budget, outcome);
        return outcome;
    }

    // Every match holds one of the strings and no line feed, so only the
    // stretches between line feeds that hold a string can hold a match.
    const bool byLine = literals && literals_.withinLine;
    UErrorCode status = U_ZERO_ERROR;
    // An ASCII text searched by line is read by the engine in place, its
    // byte places being its UTF-16 places: only the lines that hold a string
    // are looked at, so decoding the whole file would cost more than the
    // search. Any other text is decoded once for the engine.
    const bool inPlace = byLine && ascii;
    std::u16string text;
    icu::UnicodeString subject;
    std::unique_ptr<UText, decltype(&utext_close)> inPlaceText(nullptr, &utext_close);
    std::unique_ptr<icu::RegexMatcher> matcher;
    if (inPlace) {
        inPlaceText.reset(utext_openUTF8(nullptr, bytes.data(), static_cast<std::int64_t>(bytes.size()), &status));
        matcher.reset(expression_->matcher(status));
        if (U_SUCCESS(status) && matcher) matcher->reset(inPlaceText.get());
    } else {
        text = utf16FromUtf8(bytes);
        subject.setTo(false, reinterpret_cast<const UChar*>(text.data()), static_cast<std::int32_t>(text.size()));
        matcher.reset(expression_->matcher(subject, status));
    }
    if (U_FAILURE(status) || !matcher) return outcome;
    const MatchWatch watch{&stop, budget};
    // One matcher per file: the engine's clock runs over all matches of the
    // file, so the limit bounds the whole file.
    matcher->setTimeLimit(timeLimit_, status);
    if (stop.stop_possible() || budget) matcher->setMatchCallback(&keepMatching, &watch, status);
    if (U_FAILURE(status)) return outcome;
    const auto nextMatch = [&](std::int32_t& start, std::int32_t& end) -> bool {
        if (!matcher->find(status) || U_FAILURE(status)) return false;
        start = static_cast<std::int32_t>(matcher->start64(status));
        end = static_cast<std::int32_t>(matcher->end64(status));
        return U_SUCCESS(status) != 0;
    };
    // The decoder turns every ASCII byte into the same unit and never takes
    // one into a replaced sequence, so the n-th line feed of the bytes is
    // the n-th of the decoded text; checked, as a miscount would hand the
    // engine the wrong lines.
    if (byLine && (inPlace || lineFeedsAgree(bytes, text))) {
        // The engine reads the stretches that hold a string alone, seeing
        // the text around them (for look-behinds, boundaries and anchors) as
        // a whole-text scan would, and finds there the matches that scan
        // finds.
        StretchesWithStrings stretches(literalFinders_, bytes);
        LineFeedPlaces places(bytes, text);
        bool inStretch = false;
        std::size_t searchFrom = 0;  // where the search in the open stretch goes on
        std::size_t stretchEnd = 0;
        const auto nextStretch = [&]() -> bool {
            std::size_t start = 0;
            if (!stretches.next(start, stretchEnd)) return false;
            if (!inPlace) std::tie(start, stretchEnd) = places.unitsOf(start);
            searchFrom = start;
            if (leading_) return true;
            matcher->region(static_cast<std::int64_t>(start), static_cast<std::int64_t>(stretchEnd), status);
            matcher->useTransparentBounds(true);
            matcher->useAnchoringBounds(false);
            return U_SUCCESS(status) != 0;
        };
        // With a leading class the engine is asked only at the places where
        // its search could find a match's start, each time over the whole
        // text; otherwise it searches the stretch.
        const auto nextInStretch = [&](std::int32_t& start, std::int32_t& end) -> bool {
            if (!leading_) return nextMatch(start, end);
            for (std::size_t at = searchFrom;; ++at) {
                at = inPlace ? nextRunStart(bytes, *leading_, at, searchFrom, stretchEnd)
                             : nextRunStart(std::u16string_view(text), *leading_, at, searchFrom, stretchEnd);
                if (at >= stretchEnd) return false;
                if (matcher->lookingAt(static_cast<std::int64_t>(at), status)) break;
                if (U_FAILURE(status)) return false;
            }
            start = static_cast<std::int32_t>(matcher->start64(status));
            end = static_cast<std::int32_t>(matcher->end64(status));
            // Every match holds a string, so none is empty; were one empty,
            // the search would still move on.
            searchFrom = static_cast<std::size_t>(std::max(end, start + 1));
            return U_SUCCESS(status) != 0;
        };
        const auto nextStretchMatch = [&](std::int32_t& start, std::int32_t& end) -> bool {
            for (;;) {
                if (!inStretch && !(inStretch = nextStretch())) return false;
                if (nextInStretch(start, end)) return true;
                if (U_FAILURE(status)) return false;
                inStretch = false;
            }
        };
        if (inPlace) collectLines(bytes, nextStretchMatch, limit, stop, budget, outcome);
        else collectLines(std::u16string_view(text), nextStretchMatch, limit, stop, budget, outcome);
    } else {
        collectLines(std::u16string_view(text), nextMatch, limit, stop, budget, outcome);
    }
    // Other failures (the engine's own cap on its backtrack stack) end the
    // scan quietly with what was found.
    if (status == U_REGEX_TIME_OUT) outcome.timedOut = true;
    if (status == U_REGEX_STOPPED_BY_CALLER) {
        // The callback refuses for the stop first; otherwise the shared
        // budget ran out, which is running out of time as well.
        if (stop.stop_requested()) outcome.stopped = true;
        else outcome.timedOut = true;
    }
    return outcome;
}

TextLineHit TextMatcher::lineHit(std::u16string_view text, std::size_t lineStart, std::size_t lineLength,
                                 std::int64_t lineNumber, const std::vector<TextRange>& marks) {
    return lineHitIn(text, lineStart, lineLength, lineNumber, marks);
}

}  // namespace tolvan
