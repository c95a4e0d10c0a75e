#include "TolvanCore/files/FileFinder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

#include "TolvanCore/files/PositionSets.h"
#include "TolvanCore/io/UsableProcessors.h"
#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan::FileFinder {
namespace {

constexpr std::int32_t kInf = 1'073'741'823;
constexpr std::int64_t kMaxLengthPenalty = 999;

bool isWordSeparator(char c) { return c == ' ' || c == '-' || c == '.' || c == '/' || c == '_'; }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool isAsciiText(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Whether `needle` (not empty) stands in `text`: the first two bytes are
// compared in place, so a path full of the query's first letter does not
// cost a library call per occurrence.
bool contains(std::string_view text, std::string_view needle) {
    const std::size_t m = needle.size();
    if (m > text.size()) return false;
    if (m == 1) return std::memchr(text.data(), needle[0], text.size()) != nullptr;
    const char first = needle[0];
    const char second = needle[1];
    const char* data = text.data();
    for (std::size_t i = 0, last = text.size() - m; i <= last; ++i)
        if (data[i] == first && data[i + 1] == second) {
            std::size_t k = 2;
            while (k < m && data[i + k] == needle[k]) ++k;
            if (k == m) return true;
        }
    return false;
}

// Equality and prefix tests that look at the first byte before a library
// call: most names differ from the query there.
bool sameBytes(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}
bool startsWith(std::string_view text, std::string_view prefix) {
    return prefix.size() <= text.size() &&
           (prefix.empty() || (text[0] == prefix[0] && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0));
}

// One greedy left-to-right pass: cheap, and it rejects most texts before the
// tables of the fuzzy match are filled.
bool isSubsequence(std::string_view part, std::string_view text) {
    std::size_t i = 0;
    for (const char c : text)
        if (c == part[i] && ++i == part.size()) return true;
    return part.empty();
}

std::int64_t finalScore(std::int64_t tier, std::int64_t bonus, std::size_t length) {
    return bonus * 1000 + tier - std::min<std::int64_t>(static_cast<std::int64_t>(length), kMaxLengthPenalty);
}

// Scratch space of the fuzzy match, kept per thread so that scoring many
// candidates allocates nothing once it has grown.
std::int32_t* scratchRows(std::size_t count) {
    thread_local std::vector<std::int32_t> rows;
    if (rows.size() < count) rows.resize(count);
    return rows.data();
}
std::int32_t* scratchTables(std::size_t count) {
    thread_local std::vector<std::int32_t> tables;
    if (tables.size() < count) tables.resize(count);
    return tables.data();
}

// The fuzzy match's least cost without its positions: the table rows are
// computed from the last query byte back, and only two of each are kept.
// `inOrder`: the caller has seen the part's bytes in order from `from` on.
std::optional<std::int32_t> fuzzyCost(std::string_view part, std::string_view text, const std::uint8_t* starts,
                                      std::size_t from, bool inOrder = false) {
    const std::size_t m = part.size();
    const std::size_t n = text.size();
    if (m == 0 || from > n || n - from < m) return std::nullopt;
    if (!inOrder && !isSubsequence(part, text.substr(from))) return std::nullopt;
    if (n <= 64) return PositionSets<std::uint64_t>(part, text, starts).leastJumpsFrom(from);
    if (n <= 128) return PositionSets<Bits128>(part, text, starts).leastJumpsFrom(from);

    const std::size_t width = n + 1;
    std::int32_t stackRows[4 * 64];
    std::int32_t* rows = 4 * width <= std::size(stackRows) ? stackRows : scratchRows(4 * width);
    std::int32_t* nextC = rows;
    std::int32_t* nextA = rows + width;
    std::int32_t* curC = rows + 2 * width;
    std::int32_t* curA = rows + 3 * width;

    for (std::size_t row = m; row-- > 0;) {
        const char wanted = part[row];
        const bool last = row == m - 1;
        curC[n] = kInf;
        curA[n] = kInf;
        for (std::size_t j = n; j-- > from;) {
            std::int32_t c = kInf;
            if (text[j] == wanted) c = last ? 0 : std::min(nextA[j + 1] + 1, nextC[j + 1]);
            curC[j] = c;
            curA[j] = std::min(starts[j] ? c : kInf, curA[j + 1]);
        }
        std::swap(nextC, curC);
        std::swap(nextA, curA);
    }
    const std::int32_t best = nextA[from];
    if (best >= kInf) return std::nullopt;
    return best;
}

// The fuzzy match with its whole tables, handing each matched position to
// `visit` in ascending order. The tables live in per-thread scratch space, so
// scoring allocates nothing once it has grown.
template <class Visit>
std::optional<std::int32_t> fuzzyWalk(std::string_view part, std::string_view text, const std::uint8_t* starts,
                                      std::size_t from, const Visit& visit) {
    const std::size_t m = part.size();
    const std::size_t n = text.size();
    if (m == 0 || from > n || n - from < m) return std::nullopt;
    if (!isSubsequence(part, text.substr(from))) return std::nullopt;

    const std::size_t width = n + 1;
    const std::size_t cells = (m + 1) * width;
    std::int32_t* costs = scratchTables(2 * cells);  // C: least jumps with part[i] at j
    std::int32_t* ahead = costs + cells;             // A: least C[i][k] over word starts k >= j
    const auto C = [&](std::size_t i, std::size_t j) -> std::int32_t& { return costs[i * width + j]; };
    const auto A = [&](std::size_t i, std::size_t j) -> std::int32_t& { return ahead[i * width + j]; };
    // Every cell the walk reads is written below: the columns from `from` to
    // the end of each row. Filling the whole tables first cost more than the
    // match itself on long paths.
    for (std::size_t j = from; j <= n; ++j) C(m, j) = A(m, j) = 0;

    for (std::size_t i = m; i-- > 0;) {
        const char wanted = part[i];
        const bool last = i == m - 1;
        C(i, n) = kInf;
        A(i, n) = kInf;
        for (std::size_t j = n; j-- > from;) {
            std::int32_t c = kInf;
            if (wanted == text[j]) c = last ? 0 : std::min(A(i + 1, j + 1) + 1, C(i + 1, j + 1));
            C(i, j) = c;
            A(i, j) = std::min(starts[j] ? c : kInf, A(i, j + 1));
        }
    }
    const std::int32_t best = A(0, from);
    if (best >= kInf) return std::nullopt;

    // The first word start that reaches the least cost; then each next byte
    // right after the previous one when that keeps the cost, else at the first
    // word start that does.
    std::size_t j = from;
    while (!(starts[j] && C(0, j) == best)) ++j;
    visit(j);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        if (C(i, j) == C(i + 1, j + 1)) {
            ++j;
        } else {
            std::size_t k = j + 1;
            while (!(starts[k] && C(i + 1, k) + 1 == C(i, j))) ++k;
            j = k;
        }
        visit(j);
    }
    return best;
}

// The loose subsequence score: a greedy left-to-right match with points for
// separators before a byte, runs and bytes in the file name.
std::optional<std::int64_t> looseScore(std::string_view query, const CandidateView& c) {
    const std::string_view lower = c.lower;
    if (query.empty() || lower.empty()) return std::nullopt;
    std::size_t matched = 0;
    std::int64_t total = 0;
    std::size_t previous = std::string_view::npos;
    if (query[0] == lower[0]) {
        matched = 1;
        total = c.nameStart == 0 ? 7 : 5;
        previous = 0;
    }
    for (std::size_t p = 1; p < lower.size() && matched < query.size(); ++p) {
        if (lower[p] != query[matched]) continue;
        ++matched;
        total += 1;
        if (isWordSeparator(lower[p - 1])) total += 4;
        if (previous != std::string_view::npos && p == previous + 1) total += 3;
        if (p >= c.nameStart) total += 2;
        previous = p;
    }
    if (matched < query.size()) return std::nullopt;
    return total;
}

struct SplitQuery {
    std::string_view folder;  // may be empty
    std::string_view name;    // never empty, never holding "/"
};

// A query splits at its last "/" unless that is its last byte.
std::optional<SplitQuery> splitQuery(std::string_view query) {
    const std::size_t slash = query.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == query.size()) return std::nullopt;
    std::string_view folder = query.substr(0, slash);
    while (!folder.empty() && folder.front() == '/') folder.remove_prefix(1);
    return SplitQuery{folder, query.substr(slash + 1)};
}

bool stemEquals(const CandidateView& c, std::string_view part) {
    return c.stemEnd < c.lower.size() && sameBytes(c.lower.substr(c.nameStart, c.stemEnd - c.nameStart), part);
}

constexpr std::int64_t kNoFloor = std::numeric_limits<std::int64_t>::min();
constexpr std::size_t kAhead = 8;

// A query prepared for scoring, with the most each tier can add before a
// path's length is taken off. A ranking that already holds `limit` answers
// at or above some score turns a candidate away as soon as what it can
// still reach is below that, before the costly tiers run.
struct Plan {
    std::string_view bytes;
    std::uint64_t mask = 0;
    std::optional<SplitQuery> split;
    // Whole query: the best of tiers k and below, before the length.
    std::int64_t upTo[8] = {};
    // Split query: the best of the name tiers k and below with the folder
    // bonus, or of the whole query should the split not match.
    std::int64_t splitUpTo[8] = {};
};

Plan planFor(std::string_view bytes, std::uint64_t mask) {
    Plan plan{bytes, mask, bytes.empty() ? std::nullopt : splitQuery(bytes)};
    // The loose score: 5 or 7 for the first byte, at most 1 + 4 + 3 + 2 for
    // each one after it.
    const std::int64_t loose = 7 + 10 * static_cast<std::int64_t>(bytes.empty() ? 0 : bytes.size() - 1);
    // A fuzzy match costs no jumps at best; the whole path's earns 20 more
    // when it ends in the name.
    const std::int64_t tops[8] = {std::numeric_limits<std::int64_t>::min() / 4,
                                  1'000'000 + loose * 1000,
                                  2'000'000 + 120'000,
                                  3'000'000,
                                  4'000'000 + 100'000,
                                  5'000'000,
                                  6'000'000,
                                  7'000'000};
    for (int k = 0; k < 8; ++k) plan.upTo[k] = k == 0 ? tops[0] : std::max(plan.upTo[k - 1], tops[k]);
    if (plan.split) {
        // The whole query holds a "/" that no name holds: only tiers 3 and
        // below remain for it.
        const std::int64_t folder = plan.split->folder.empty() ? 0 : 300'000;
        for (int k = 0; k < 8; ++k)
            plan.splitUpTo[k] = std::max(plan.upTo[3], k >= 4 ? plan.upTo[k] + folder : plan.upTo[0]);
    }
    return plan;
}

std::int64_t lengthPenalty(const CandidateView& c) {
    return std::min<std::int64_t>(static_cast<std::int64_t>(c.lower.size()), kMaxLengthPenalty);
}

// What a split query gives a candidate: its score, or that it does not match
// (the whole query then decides), or that whatever it gives is below `floor`.
struct SplitOutcome {
    enum { Scored, NoMatch, Below } kind = NoMatch;
    std::int64_t score = 0;
};

SplitOutcome splitScore(const Plan& plan, const CandidateView& c, std::int64_t floor) {
    const SplitQuery& split = *plan.split;
    const std::int64_t penalty = lengthPenalty(c);
    const auto below = [&](std::int64_t best) { return best - penalty < floor; };
    constexpr SplitOutcome kBelow{SplitOutcome::Below};
    const std::string_view name = c.name();
    std::int64_t tier = 0;
    std::int64_t bonus = 0;
    if (below(plan.splitUpTo[7])) return kBelow;
    if (sameBytes(name, split.name) || stemEquals(c, split.name)) {
        tier = 7'000'000;
    } else if (below(plan.splitUpTo[6])) {
        return kBelow;
    } else if (startsWith(name, split.name)) {
        tier = 6'000'000;
    } else if (below(plan.splitUpTo[5])) {
        return kBelow;
    } else if (name.find(split.name) != std::string_view::npos) {
        tier = 5'000'000;
    } else if (below(plan.splitUpTo[4])) {
        return kBelow;
    } else if (const auto cost = fuzzyCost(split.name, c.lower, c.starts.data(), c.nameStart)) {
        tier = 4'000'000;
        bonus = 100 - *cost;
    } else {
        return {};
    }

    if (!split.folder.empty()) {
        // Each folder test that fails lowers what the split can still give;
        // the whole query stays possible should none pass.
        const auto belowWith = [&](std::int64_t folderBonus) {
            return below(std::max(tier + (bonus + folderBonus) * 1000, plan.upTo[3]));
        };
        const std::uint32_t dirEnd = c.dirEnd();
        const std::string_view folder = c.lower.substr(0, dirEnd);
        const std::size_t lastSlash = folder.rfind('/');
        const std::string_view lastFolder = lastSlash == std::string_view::npos ? folder : folder.substr(lastSlash + 1);
        const std::string_view wanted = split.folder;
        if (belowWith(300)) return kBelow;
        if (lastFolder == wanted || folder == wanted ||
            (folder.size() > wanted.size() && folder.ends_with(wanted) &&
             folder[folder.size() - wanted.size() - 1] == '/')) {
            bonus += 300;
        } else if (belowWith(200)) {
            return kBelow;
        } else if (lastFolder.find(wanted) != std::string_view::npos) {
            bonus += 200;
        } else if (belowWith(100)) {
            return kBelow;
        } else if (folder.find(wanted) != std::string_view::npos) {
            bonus += 100;
        } else if (belowWith(50)) {
            return kBelow;
        } else if (fuzzyCost(wanted, folder, c.starts.data(), 0)) {
            bonus += 50;
        } else {
            return {};
        }
    }
    return {SplitOutcome::Scored, finalScore(tier, bonus, c.lower.size())};
}

// The same questions as PositionSets answers, by passes over the text, for
// paths too long for its words.
struct TextTests {
    std::string_view query;
    const CandidateView& c;

    bool inOrderFrom(std::size_t from) const { return isSubsequence(query, c.lower.substr(from)); }
    bool runFrom(std::size_t from) const { return contains(c.lower.substr(from), query); }
    std::optional<std::int32_t> leastJumpsFrom(std::size_t from) const {
        return fuzzyCost(query, c.lower, c.starts.data(), from, true);
    }
    std::optional<std::int64_t> looseScore(std::size_t) const { return FileFinder::looseScore(query, c); }
};

// Tiers 4 to 1 of a whole query, which a ranking reaches only when the
// cheap runs in the name did not place the candidate.
template <class Tests>
std::optional<std::int64_t> costlyTiers(const Plan& plan, const CandidateView& c, std::int64_t floor,
                                        const Tests& tests) {
    const std::string_view query = plan.bytes;
    const std::string_view lower = c.lower;
    const auto below = [&](std::int64_t best) { return best - lengthPenalty(c) < floor; };
    std::int64_t tier = 0;
    std::int64_t bonus = 0;
    // Every tier left needs the query's bytes in order somewhere in the path
    // (the loose score is a greedy subsequence match of the whole path), and
    // tier 4 needs them in the name: one pass each turns most candidates
    // away before any search.
    const bool inName = tests.inOrderFrom(c.nameStart);
    if (!inName && (c.nameStart == 0 || !tests.inOrderFrom(0))) return std::nullopt;
    if (inName)
        if (const auto cost = tests.leastJumpsFrom(c.nameStart)) {
            tier = 4'000'000;
            bonus = 100 - *cost;
        }
    // Tiers 3 and 2 look at the whole path; for a path that is all name they
    // would see the same bytes from the same start as tiers 5 and 4, so they
    // are skipped there.
    if (tier == 0) {
        std::size_t lastAt = 0;
        if (below(plan.upTo[3])) return std::nullopt;
        if (c.nameStart > 0 && tests.runFrom(0)) {
            tier = 3'000'000;
        } else if (below(plan.upTo[2])) {
            return std::nullopt;
        } else if (const auto jumps = c.nameStart > 0 ? tests.leastJumpsFrom(0) : std::optional<std::int32_t>()) {
            // The bonus grows when the match ends in the file name; only the
            // walk knows where it ends, and it is taken only when that can
            // still matter.
            if (below(2'000'000 + (120 - *jumps) * 1000)) return std::nullopt;
            fuzzyWalk(query, lower, c.starts.data(), 0, [&](std::size_t j) { lastAt = j; });
            tier = 2'000'000;
            bonus = 100 - *jumps + (lastAt >= c.nameStart ? 20 : 0);
        } else if (below(plan.upTo[1])) {
            return std::nullopt;
        } else if (const auto loose = tests.looseScore(c.nameStart)) {
            tier = 1'000'000;
            bonus = *loose;
        } else {
            return std::nullopt;
        }
    }
    return finalScore(tier, bonus, lower.size());
}

// What the cheap tests say of a candidate: its score, that it has none at
// or above `floor`, or that only the costly tiers can tell.
struct FirstLook {
    enum { Scored, Out, Costly } kind = Out;
    std::int64_t score = 0;
};

FirstLook firstLook(const Plan& plan, const CandidateView& c, std::int64_t floor) {
    const std::string_view query = plan.bytes;
    if (query.empty() || (plan.mask & ~c.mask) != 0) return {};
    if (plan.split) {
        const SplitOutcome outcome = splitScore(plan, c, floor);
        if (outcome.kind == SplitOutcome::Scored) return {FirstLook::Scored, outcome.score};
        if (outcome.kind == SplitOutcome::Below) return {};
    }

    const std::int64_t penalty = lengthPenalty(c);
    const auto below = [&](std::int64_t best) { return best - penalty < floor; };
    const std::size_t length = c.lower.size();
    const std::string_view name = c.name();
    // The runs in the name come first: they are cheap, and once the answer
    // holds enough of them nothing after them is looked at.
    if (below(plan.upTo[7])) return {};
    if (sameBytes(name, query) || stemEquals(c, query)) return {FirstLook::Scored, finalScore(7'000'000, 0, length)};
    if (below(plan.upTo[6])) return {};
    if (startsWith(name, query)) return {FirstLook::Scored, finalScore(6'000'000, 0, length)};
    if (below(plan.upTo[5])) return {};
    if (contains(name, query)) return {FirstLook::Scored, finalScore(5'000'000, 0, length)};
    if (below(plan.upTo[4])) return {};
    return {FirstLook::Costly};
}

// Tiers 4 to 1 after a first look that left them open.
std::optional<std::int64_t> costlyScore(const Plan& plan, const CandidateView& c, std::int64_t floor) {
    const std::string_view query = plan.bytes;
    const std::string_view lower = c.lower;
    const std::size_t n = lower.size();
    if (plan.upTo[4] - lengthPenalty(c) < floor || query.size() > n) return std::nullopt;
    if (n <= 64) return costlyTiers(plan, c, floor, PositionSets<std::uint64_t>(query, lower, c.starts.data()));
    if (n <= 128) return costlyTiers(plan, c, floor, PositionSets<Bits128>(query, lower, c.starts.data()));
    return costlyTiers(plan, c, floor, TextTests{query, c});
}

// The candidate's score; none when it does not match or when it is sure to
// be below `floor`.
std::optional<std::int64_t> scoreBytes(const Plan& plan, const CandidateView& c, std::int64_t floor) {
    const FirstLook look = firstLook(plan, c, floor);
    if (look.kind == FirstLook::Scored) return look.score;
    if (look.kind == FirstLook::Out) return std::nullopt;
    return costlyScore(plan, c, floor);
}

std::optional<std::int64_t> scoreBytes(std::string_view query, std::uint64_t queryMask, const CandidateView& c) {
    return scoreBytes(planFor(query, queryMask), c, kNoFloor);
}

// The positions of a run of `part` starting at `at`.
std::vector<std::uint32_t> runPositions(std::size_t at, std::size_t length) {
    std::vector<std::uint32_t> positions(length);
    for (std::size_t i = 0; i < length; ++i) positions[i] = static_cast<std::uint32_t>(at + i);
    return positions;
}

std::vector<std::uint32_t> highlightBytes(std::string_view query, std::string_view path);

// Highlights of a folder part: its last run in the folder path, else its
// highlights as a query of their own.
std::vector<std::uint32_t> folderHighlights(std::string_view folder, std::string_view text) {
    const std::string lower = lowercased(text);
    if (folder.size() > lower.size()) return {};
    if (const std::size_t at = lower.rfind(folder); at != std::string::npos) return runPositions(at, folder.size());
    return highlightBytes(folder, text);
}

// `query` is already lower-cased; `path` is the path as written, whose case
// decides the word starts.
std::vector<std::uint32_t> highlightBytes(std::string_view query, std::string_view path) {
    if (query.empty()) return {};
    const Candidate c{std::string(path)};
    const Plan plan = planFor(query, mask(query));
    if (const auto& split = plan.split; split && splitScore(plan, c.view(), kNoFloor).kind == SplitOutcome::Scored) {
        // The name and folder as written: "/" is ASCII, so the last "/" of the
        // path as written ends the same folder as in the lower-cased path.
        const std::size_t slash = path.rfind('/');
        const std::string_view writtenName = slash == std::string_view::npos ? path : path.substr(slash + 1);
        const std::string_view writtenFolder =
            slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        std::vector<std::uint32_t> positions;
        if (!split->folder.empty()) positions = folderHighlights(split->folder, writtenFolder);
        for (const std::uint32_t p : highlightBytes(split->name, writtenName)) positions.push_back(p + c.nameStart);
        return positions;
    }

    const std::string_view lower = c.lower;
    if (const std::size_t at = lower.find(query, c.nameStart); at != std::string_view::npos)
        return runPositions(at, query.size());
    if (auto match = fuzzyMatch(query, lower, c.starts, c.nameStart)) return std::move(match->positions);
    if (const std::size_t at = lower.find(query); at != std::string_view::npos) return runPositions(at, query.size());
    if (auto match = fuzzyMatch(query, lower, c.starts, 0)) return std::move(match->positions);

    // Greedy from the end: each byte at the nearest place left of the one after it.
    std::vector<std::uint32_t> positions(query.size());
    std::size_t limit = lower.size();
    for (std::size_t i = query.size(); i-- > 0;) {
        std::size_t k = limit;
        while (k > 0 && lower[k - 1] != query[i]) --k;
        if (k == 0) return {};
        limit = k - 1;
        positions[i] = static_cast<std::uint32_t>(limit);
    }
    return positions;
}

// Ties of score go by path in code-point order of the canonical form, which
// for UTF-8 is byte order; ASCII paths need no normalising.
bool pathBefore(const std::string& a, const std::string& b) {
    if (isAsciiText(a) && isAsciiText(b)) return a < b;
    return canonicalForm(a) < canonicalForm(b);
}

template <class PathOf>
std::vector<std::string> rankScored(std::vector<std::pair<std::size_t, std::int64_t>>& kept, std::int64_t limit,
                                    const PathOf& pathOf) {
    const auto better = [&](const std::pair<std::size_t, std::int64_t>& x,
                            const std::pair<std::size_t, std::int64_t>& y) {
        if (x.second != y.second) return x.second > y.second;
        return pathBefore(pathOf(x.first), pathOf(y.first));
    };
    const std::size_t take = std::min(kept.size(), static_cast<std::size_t>(limit));
    std::partial_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(take), kept.end(), better);
    std::vector<std::string> paths;
    paths.reserve(take);
    for (std::size_t i = 0; i < take; ++i) paths.push_back(pathOf(kept[i].first));
    return paths;
}

}  // namespace

Candidate::Candidate(std::string written) : path(std::move(written)) {
    if (isAsciiText(path)) {
        // The common case in one pass: the file index prepares every path
        // of a root this way. The same bytes as the general case below.
        const std::size_t n = path.size();
        lower.resize(n);
        starts.resize(n);
        char previous = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const char c = path[k];
            const char low = isAsciiUpper(c) ? static_cast<char>(c + 32) : c;
            lower[k] = low;
            mask |= std::uint64_t{1} << (static_cast<unsigned char>(low) & 63);
            starts[k] = k == 0 || isWordSeparator(previous) || (isAsciiDigit(c) && !isAsciiDigit(previous)) ||
                        (isAsciiUpper(c) && (isAsciiLower(previous) || isAsciiDigit(previous)));
            previous = c;
        }
    } else {
        lower = lowercased(path);
        mask = FileFinder::mask(lower);
        starts = wordStarts(path, lower.size());
    }
    nameStart = nameStartOf(lower);
    stemEnd = stemEndOf(lower, nameStart);
}

std::uint32_t nameStartOf(std::string_view lower) {
    const std::size_t slash = lower.rfind('/');
    return slash == std::string_view::npos ? 0 : static_cast<std::uint32_t>(slash + 1);
}

std::uint32_t stemEndOf(std::string_view lower, std::uint32_t nameStart) {
    const std::size_t dot = lower.find('.', nameStart);
    return static_cast<std::uint32_t>(dot == std::string_view::npos ? lower.size() : dot);
}

std::uint64_t mask(std::string_view bytes) {
    std::uint64_t bits = 0;
    for (const char b : bytes) bits |= std::uint64_t{1} << (static_cast<unsigned char>(b) & 63);
    return bits;
}

Query prepareQuery(std::string_view text) {
    Query query{lowercased(text), 0};
    for (const char b : query.bytes)
        if (b != '/') query.mask |= std::uint64_t{1} << (static_cast<unsigned char>(b) & 63);
    return query;
}

std::vector<std::uint8_t> wordStarts(std::string_view path, std::size_t lowerLength) {
    std::vector<std::uint8_t> starts;
    wordStartsInto(path, lowerLength, starts);
    return starts;
}

void wordStartsInto(std::string_view path, std::size_t lowerLength, std::vector<std::uint8_t>& starts) {
    starts.assign(lowerLength, 0);
    if (lowerLength == 0) return;
    starts[0] = 1;
    // When lower-casing changed the length, the bytes of the path no longer
    // line up with those of the lower-cased path.
    if (path.size() != lowerLength) return;
    for (std::size_t k = 1; k < lowerLength; ++k) {
        const char p = path[k - 1];
        const char c = path[k];
        starts[k] = isWordSeparator(p) || (isAsciiDigit(c) && !isAsciiDigit(p)) ||
                    (isAsciiUpper(c) && (isAsciiLower(p) || isAsciiDigit(p)));
    }
}

std::optional<FuzzyMatch> fuzzyMatch(std::string_view part, std::string_view text, std::span<const std::uint8_t> starts,
                                     std::size_t from) {
    if (starts.size() < text.size()) return std::nullopt;
    FuzzyMatch match;
    const auto best = fuzzyWalk(part, text, starts.data(), from,
                                [&](std::size_t j) { match.positions.push_back(static_cast<std::uint32_t>(j)); });
    if (!best) return std::nullopt;
    match.cost = *best;
    return match;
}

std::optional<std::int32_t> fuzzyMatchCost(std::string_view part, std::string_view text,
                                           std::span<const std::uint8_t> starts, std::size_t from) {
    if (starts.size() < text.size()) return std::nullopt;
    return fuzzyCost(part, text, starts.data(), from);
}

std::optional<std::int64_t> score(const Query& query, const Candidate& candidate) {
    return scoreBytes(query.bytes, query.mask, candidate.view());
}

std::optional<std::int64_t> score(const Query& query, const CandidateView& candidate) {
    return scoreBytes(query.bytes, query.mask, candidate);
}

std::optional<std::int64_t> score(std::string_view query, std::string_view path) {
    return score(prepareQuery(query), Candidate{std::string(path)});
}

std::vector<std::string> findFiles(std::string_view text, std::span<const Candidate> candidates, std::int64_t limit,
                                   unsigned workers) {
    const Query query = prepareQuery(text);
    if (limit <= 0 || query.bytes.empty()) return {};
    const Plan plan = planFor(query.bytes, query.mask);
    using Scored = std::vector<std::pair<std::size_t, std::int64_t>>;
    unsigned count = workers != 0 ? workers : usableProcessors();
    count = static_cast<unsigned>(
        std::min<std::size_t>({count, kMaxWorkers, std::max<std::size_t>(candidates.size() / kPartSize, 1)}));
    const std::size_t wanted =
        limit < static_cast<std::int64_t>(candidates.size()) ? static_cast<std::size_t>(limit) : candidates.size();
    // Scoring reads only the query and its candidate, so the parts run side
    // by side. Each part keeps the `limit` best scores it has seen: one of its
    // candidates below the least of them has `limit` better ones in its own
    // part alone, so it cannot be in the answer and its costly tiers are
    // skipped. What a part keeps at or above that least score holds every
    // answer it has, and joined in list order the parts hold what one pass
    // would.
    std::vector<Scored> parts(count);
    std::vector<std::int64_t> floors(count, kNoFloor);
    const auto scorePart = [&](unsigned k) {
        const std::size_t from = candidates.size() * k / count;
        const std::size_t to = candidates.size() * (k + 1) / count;
        std::vector<std::int64_t> best;  // a min-heap of the part's best scores
        best.reserve(wanted);
        std::int64_t floor = kNoFloor;
        Scored& kept = parts[k];
        const auto offer = [&](std::size_t i, std::int64_t s) {
            if (s < floor) return;
            kept.emplace_back(i, s);
            if (best.size() < wanted) {
                best.push_back(s);
                std::push_heap(best.begin(), best.end(), std::greater<>());
            } else if (s > best.front()) {
                std::pop_heap(best.begin(), best.end(), std::greater<>());
                best.back() = s;
                std::push_heap(best.begin(), best.end(), std::greater<>());
            }
            if (best.size() == wanted) floor = best.front();
        };
        for (std::size_t i = from; i < to; ++i) {
            // Each lower-cased path is a heap block of its own: fetching the
            // one a few candidates ahead, when its letters allow a match,
            // hides the wait for it, which otherwise costs more than scoring
            // most candidates.
            if (i + kAhead < to && (plan.mask & ~candidates[i + kAhead].mask) == 0)
                __builtin_prefetch(candidates[i + kAhead].lower.data());
            if (const auto s = scoreBytes(plan, candidates[i].view(), floor)) offer(i, *s);
        }
        floors[k] = floor;
    };
    {
        std::vector<std::jthread> threads;
        for (unsigned k = 1; k < count; ++k) threads.emplace_back(scorePart, k);
        scorePart(0);
    }
    // The answer's least score is at least every part's: what any part kept
    // below the highest of them cannot be in it.
    const std::int64_t floor = *std::max_element(floors.begin(), floors.end());
    Scored kept;
    for (const Scored& part : parts)
        for (const auto& scored : part)
            if (scored.second >= floor) kept.push_back(scored);
    return rankScored(kept, limit, [&](std::size_t i) -> const std::string& { return candidates[i].path; });
}

std::vector<std::string> findFiles(std::string_view query, const std::vector<std::string>& paths, std::int64_t limit) {
    std::vector<Candidate> candidates;
    candidates.reserve(paths.size());
    for (const auto& path : paths) candidates.emplace_back(path);
    return findFiles(query, candidates, limit);
}

std::vector<std::uint32_t> highlights(std::string_view query, std::string_view path) {
    return highlightBytes(lowercased(query), path);
}

}  // namespace tolvan::FileFinder
