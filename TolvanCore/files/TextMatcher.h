#pragma once
// One compiled find-in-files query: decides which paths are searched and, for
// one file's bytes, which lines match and where. Built once per search and
// then only read, so every worker of a search shares it without locks; the
// compiled expression is shared too and each scan matches with its own state.
// Positions count UTF-16 code units of the decoded text.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

#include "TolvanCore/files/NeedleFinder.h"
#include "TolvanCore/files/RegexLiterals.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/text/FileMask.h"
#include "TolvanCore/text/TextRange.h"

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace tolvan {

class TextMatcher {
public:
    // Engine time that the scans of one search share, in the engine's time
    // units: once it is spent, every scan that uses it ends as out of time.
    // Thread-safe.
    class TimeBudget {
    public:
        explicit TimeBudget(std::int64_t units) : left_(units) {}
        // Takes one unit; false once none is left.
        bool spend() { return left_.fetch_sub(1, std::memory_order_relaxed) > 0; }
        bool spent() const { return left_.load(std::memory_order_relaxed) <= 0; }

    private:
        std::atomic<std::int64_t> left_;
    };

    // The answer for one file: its listed line hits and the count of further
    // matching lines, or skipped (too large or binary). A scan that ran out
    // of time or was stopped keeps the lines it found before that.
    struct Outcome {
        bool skipped = false;
        std::vector<TextLineHit> lines;
        std::int64_t more = 0;
        bool timedOut = false;  // the engine used up the time limit on this file
        bool stopped = false;   // the caller's stop token fired

        static Outcome skippedFile() { return Outcome{.skipped = true}; }
        bool operator==(const Outcome&) const = default;
    };

    // Longest shown stretch of a line, and how much of it stands before the
    // first match.
    static constexpr std::int64_t kWindowUnits = 220;
    static constexpr std::int64_t kUnitsBeforeMatch = 40;
    // A NUL byte this early marks a file as binary.
    static constexpr std::size_t kBinaryProbeBytes = 8000;

    // The engine's budget for one file, in its time units of 10,000
    // backtracking steps (a quarter to half a millisecond each on a runaway
    // pattern). Ordinary patterns over a 4 MiB file of source text use a few
    // hundred, the heavier ones under 2,000; a pattern that backtracks
    // without end (such as "(a+)+$" on a long run of "a") meets the limit
    // after about a second of one core instead of running for ages. It counts
    // all matching in one file, so a file with many costly matches is bounded
    // as well.
    static constexpr std::int32_t kTimeLimit = 2'500;

    // Throws APIError "invalid" for an empty text ("nothing to search for")
    // or a pattern the engine refuses ("not a regular expression: " + text).
    // `timeLimit` 0 lets the engine run without a limit.
    explicit TextMatcher(TextQuery query, std::int32_t timeLimit = kTimeLimit);

    const TextQuery& query() const { return query_; }
    // Present only for plain all-ASCII queries; lower-cased unless the query
    // is case-sensitive.
    const std::optional<std::string>& needle() const { return needle_; }
    const FileMask& mask() const { return mask_; }

    // The file mask's answer for a root-relative path.
    bool allows(std::string_view path) const { return mask_.allows(path); }

    // The whole content of one file; at most `limit` line hits are built, the
    // rest only counted. `stop` is looked at between matches and, during a
    // long match, every time unit of the engine. A scan with a `budget` takes
    // its time units from it too and ends as timed out when it is spent.
    // Never throws.
    Outcome scan(std::string_view bytes, std::int64_t limit, std::stop_token stop = {},
                 TimeBudget* budget = nullptr) const;

    // Whether the raw bytes may hold a match: they hold the needle (ASCII
    // case folded when the query ignores case), or one of the strings every
    // match of the expression holds; true when neither is known.
    bool mayContain(std::string_view bytes) const;

    // What every match holds, read from the compiled pattern; nothing for a
    // query with a needle, which stands for itself.
    const RegexLiterals& literals() const { return literals_; }

    // The ASCII characters of a class that begins every match, repeated
    // without bound, and whether it takes at least one.
    struct LeadingClass {
        std::array<bool, 128> ascii{};
        bool required = false;
    };

    // The hit of one finished line: `text` is the whole decoded file, the line
    // runs from `lineStart` for `lineLength` units (terminator included), and
    // `marks` are its matches in whole-text positions, the first one first.
    static TextLineHit lineHit(std::u16string_view text, std::size_t lineStart, std::size_t lineLength,
                               std::int64_t lineNumber, const std::vector<TextRange>& marks);

private:
    // Whether the strings of `literals_` may decide what a file holds: there
    // are some, and a caseless query looks at a file of ASCII bytes.
    bool literalsApply(bool ascii) const;
    bool holdsALiteral(std::string_view bytes) const;

    TextQuery query_;
    std::int32_t timeLimit_;
    std::shared_ptr<const icu::RegexPattern> expression_;
    std::optional<std::string> needle_;
    std::optional<NeedleFinder> finder_;  // present with the needle
    RegexLiterals literals_;
    std::vector<NeedleFinder> literalFinders_;  // one per string of literals_
    std::optional<LeadingClass> leading_;       // from literals_.leadingClass
    FileMask mask_;
};

}  // namespace tolvan
