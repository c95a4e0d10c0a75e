#pragma once
// The fuzzy matcher behind going to a file by name: decides which paths match
// what the user typed, scores and orders them, and says which characters to
// highlight. Query and path are both lower-cased with full Unicode
// lower-casing; from then on only the UTF-8 bytes of the lower-cased texts are
// compared, so positions, lengths and scores count those bytes. Pure
// functions; candidates are immutable and may be shared between threads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::FileFinder {

// What scoring reads of a prepared path, without owning it: lets a caller
// that keeps many names in one buffer score them without a copy each.
struct CandidateView {
    std::string_view lower;  // UTF-8 of the lower-cased path
    std::uint32_t nameStart = 0;
    std::uint32_t stemEnd = 0;
    std::uint64_t mask = 0;
    std::span<const std::uint8_t> starts;  // one per byte of `lower`

    std::string_view name() const { return lower.substr(nameStart); }
    std::uint32_t dirEnd() const { return nameStart >= 2 ? nameStart - 1 : 0; }
};

// One path prepared once for matching; the file index keeps one per file so
// that a query only pays for scoring.
struct Candidate {
    std::string path;             // unchanged, root-relative, "/" between components
    std::string lower;            // UTF-8 of the lower-cased path
    std::uint32_t nameStart = 0;  // first byte of the file name in `lower`
    std::uint32_t stemEnd = 0;    // first "." of the name, or the end
    std::uint64_t mask = 0;       // letter mask of `lower`
    // Where a match may begin a new word: 1 or 0 per byte of `lower`.
    std::vector<std::uint8_t> starts;

    Candidate() = default;
    explicit Candidate(std::string path);

    std::string_view name() const { return std::string_view(lower).substr(nameStart); }
    // The folder path: without the file name and without its last "/".
    std::uint32_t dirEnd() const { return nameStart >= 2 ? nameStart - 1 : 0; }

    CandidateView view() const { return {lower, nameStart, stemEnd, mask, starts}; }

    bool operator==(const Candidate&) const = default;
};

// Where the file name of a lower-cased path starts and where its stem ends,
// as a Candidate has them.
std::uint32_t nameStartOf(std::string_view lower);
std::uint32_t stemEndOf(std::string_view lower, std::uint32_t nameStart);

// A query prepared once for scoring many candidates.
struct Query {
    std::string bytes;       // UTF-8 of the lower-cased query
    std::uint64_t mask = 0;  // letter mask of the query's parts, "/" left out
};

// Bit (b AND 63) for every byte b: a candidate can match only when it has
// every bit of the query's mask.
std::uint64_t mask(std::string_view bytes);

// Lower-cases the query (not trimmed). Its mask leaves "/" out: a "/" only
// splits the query or anchors its folder part, so "/main" must still reach
// main.txt, whose lower-cased bytes hold no "/".
Query prepareQuery(std::string_view text);

// Word starts of a path: position 0, and, when lower-casing kept the byte
// length, every byte after a separator (space - . / _), every digit after a
// non-digit and every capital after a lower-case letter or digit.
std::vector<std::uint8_t> wordStarts(std::string_view path, std::size_t lowerLength);
// The same into `out`, reusing its room.
void wordStartsInto(std::string_view path, std::size_t lowerLength, std::vector<std::uint8_t>& out);

// Higher is better; none when the candidate does not match.
std::optional<std::int64_t> score(const Query& query, const Candidate& candidate);
std::optional<std::int64_t> score(const Query& query, const CandidateView& candidate);
// Prepares both and scores; the query is not trimmed.
std::optional<std::int64_t> score(std::string_view query, std::string_view path);

// At most `limit` paths, best first; equal scores in ascending path order.
// An empty query or a limit of 0 or less gives an empty list. A long list is
// scored in parts on `workers` threads (0: the processors, at most
// kMaxWorkers), each part at least kPartSize candidates; the answer is the
// same whatever the count.
inline constexpr unsigned kMaxWorkers = 8;
inline constexpr std::size_t kPartSize = 8192;
std::vector<std::string> findFiles(std::string_view query, std::span<const Candidate> candidates, std::int64_t limit,
                                   unsigned workers = 0);
std::vector<std::string> findFiles(std::string_view query, const std::vector<std::string>& paths, std::int64_t limit);

// Ascending byte positions, in the lower-cased path, of the characters the
// match uses; empty when there is nothing to show. They are byte offsets into
// the path itself only when lower-casing kept its length.
std::vector<std::uint32_t> highlights(std::string_view query, std::string_view path);

// The least number of jumps to match `part` in `text` from `from` on, each
// byte either right after the previous one or at a later word start (one
// jump), the first at a word start; with the matched positions. None when it
// cannot match.
struct FuzzyMatch {
    std::int32_t cost = 0;
    std::vector<std::uint32_t> positions;
};
std::optional<FuzzyMatch> fuzzyMatch(std::string_view part, std::string_view text, std::span<const std::uint8_t> starts,
                                     std::size_t from);
// The same least number of jumps alone, as scoring computes it.
std::optional<std::int32_t> fuzzyMatchCost(std::string_view part, std::string_view text,
                                           std::span<const std::uint8_t> starts, std::size_t from);

}  // namespace tolvan::FileFinder
