/*
 * Merges by cutting the three texts into line views, giving equal lines equal ids, and diffing
 * base against each side as integer sequences. Each diff strips the common ends, settles lines
 * found on one side, and leaves the rest to a linear-space Myers search that sets removed and
 * inserted flags, from which hunks are read off. The merge then sweeps both hunk lists in base
 * order, joins hunks that overlap or touch into regions, and emits each region as clean lines or a
 * conflict. Views refer to the input texts until lines are copied into chunks.
 */
#include "TolvanCore/text/TextMerge.h"

#include <algorithm>

namespace tolvan {
namespace {

// Each line keeps its line feed: "a\nb" gives "a\n" and "b". An empty text has no lines, and a
// final line feed adds no empty one, so "b" and "b\n" count as different lines.
std::vector<std::string_view> lineViews(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t feed = text.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        out.push_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}

// Marks lines of A removed and lines of B inserted, over index lists into
// the id sequences (the reduced lists of the hunk computation).
class Difference {
public:
    // Keeps references, so all four vectors must outlive the object. The flag vectors must match a
    // and b in size and start as zeros, because run only ever sets ones; entries left at zero on
    // both sides pair up in order.
    Difference(const std::vector<int>& a, const std::vector<int>& b, std::vector<char>& removed,
               std::vector<char>& inserted)
        : a_(a), b_(b), removed_(removed), inserted_(inserted) {}

    // Diffs the half-open ranges [a0, a1) and [b0, b1). For a = 0 1 2 and b = 0 2, stripping the
    // equal ends leaves only the 1 of a, which is marked removed.
    void run(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
        // The left part recurses, the right part loops, so the depth stays
        // logarithmic in practice and memory linear.
        for (;;) {
            while (a0 < a1 && b0 < b1 && a_[a0] == b_[b0]) ++a0, ++b0;
            while (a0 < a1 && b0 < b1 && a_[a1 - 1] == b_[b1 - 1]) --a1, --b1;
            // Whatever is left of b was inserted; if b is used up too, the fill covers nothing.
            if (a0 == a1) {
                std::fill(inserted_.begin() + static_cast<std::ptrdiff_t>(b0),
                          inserted_.begin() + static_cast<std::ptrdiff_t>(b1), 1);
                return;
            }
            if (b0 == b1) {
                std::fill(removed_.begin() + static_cast<std::ptrdiff_t>(a0),
                          removed_.begin() + static_cast<std::ptrdiff_t>(a1), 1);
                return;
            }
            std::ptrdiff_t x = 0;
            std::ptrdiff_t y = 0;
            // A split at either corner would not shrink the problem; the search
            // never yields one on trimmed ranges, but a loop must not hang on it.
            const bool split = middleSnake(a0, a1, b0, b1, x, y) && !(x == 0 && y == 0) &&
                               !(static_cast<std::size_t>(x) == a1 - a0 && static_cast<std::size_t>(y) == b1 - b0);
            // Marking both ranges whole is still a correct difference, just not a shortest one.
            if (!split) {
                std::fill(removed_.begin() + static_cast<std::ptrdiff_t>(a0),
                          removed_.begin() + static_cast<std::ptrdiff_t>(a1), 1);
                std::fill(inserted_.begin() + static_cast<std::ptrdiff_t>(b0),
                          inserted_.begin() + static_cast<std::ptrdiff_t>(b1), 1);
                return;
            }
            // The search buffers are overwritten by this call, which does no harm since x and y
            // are already local copies. For a = 0 1 and b = 1 0 the split is (2, 1): the left part
            // keeps the 1 and removes the 0, the right part inserts the 0.
            run(a0, a0 + static_cast<std::size_t>(x), b0, b0 + static_cast<std::size_t>(y));
            a0 += static_cast<std::size_t>(x);
            b0 += static_cast<std::size_t>(y);
        }
    }

private:
    // Myers' bidirectional search for the middle snake; (x, y) is the split
    // point relative to the range starts.
    bool middleSnake(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1, std::ptrdiff_t& sx,
                     std::ptrdiff_t& sy) {
        // run calls this with both ranges non-empty, so N and M are at least 1 and maxD is too.
        const auto N = static_cast<std::ptrdiff_t>(a1 - a0);
        const auto M = static_cast<std::ptrdiff_t>(b1 - b0);
        const int* A = a_.data() + a0;
        const int* B = b_.data() + b0;
        // The forward and backward paths meet halfway, so neither needs more than half of the N +
        // M possible edits, rounded up.
        const std::ptrdiff_t maxD = (N + M + 1) / 2;
        // Diagonals k = x - y can be negative; adding `offset` turns them into indexes.
        const std::ptrdiff_t offset = maxD;
        const std::ptrdiff_t size = 2 * maxD + 2;
        vf_.assign(static_cast<std::size_t>(size), -1);
        vr_.assign(static_cast<std::size_t>(size), -1);
        // Seeds diagonal 1 so that the first round, d = 0 and k = 0, takes x = 0 from it. The
        // value -1 elsewhere means not reached yet.
        vf_[static_cast<std::size_t>(offset + 1)] = 0;
        vr_[static_cast<std::size_t>(offset + 1)] = 0;
        auto Vf = [&](std::ptrdiff_t i) -> std::ptrdiff_t& { return vf_[static_cast<std::size_t>(i)]; };
        auto Vr = [&](std::ptrdiff_t i) -> std::ptrdiff_t& { return vr_[static_cast<std::size_t>(i)]; };
        const std::ptrdiff_t delta = N - M;
        // The length of a shortest edit script has the parity of N - M. When that is odd the two
        // paths first overlap during a forward step, when even during a backward step, so each
        // pass tests for a meeting in its own case only.
        const bool front = (delta % 2) != 0;
        std::ptrdiff_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
        for (std::ptrdiff_t d = 0; d < maxD; ++d) {
            for (std::ptrdiff_t k = -d + k1start; k <= d - k1end; k += 2) {
                std::ptrdiff_t x;
                // Takes the neighbour that reaches further: from k + 1 by inserting a line of b,
                // which keeps x, or from k - 1 by removing a line of a, which adds 1 to x.
                if (k == -d || (k != d && Vf(offset + k - 1) < Vf(offset + k + 1))) x = Vf(offset + k + 1);
                else x = Vf(offset + k - 1) + 1;
                std::ptrdiff_t y = x - k;
                while (x < N && y < M && A[x] == B[y]) ++x, ++y;
                Vf(offset + k) = x;
                // A path that ran past the end of a or b makes the diagonals beyond it useless, so
                // later rounds start or stop two further in.
                if (x > N) {
                    k1end += 2;
                } else if (y > M) {
                    k1start += 2;
                } else if (front) {
                    // Forward diagonal k is diagonal delta - k as counted from the far end. The
                    // paths overlap once the forward x reaches N minus the backward one.
                    const std::ptrdiff_t j = offset + delta - k;
                    if (j >= 0 && j < size && Vr(j) != -1 && x >= N - Vr(j)) {
                        sx = x;
                        sy = y;
                        return true;
                    }
                }
            }
            // The same search on the reversed ranges: x2 and y2 count lines back from the ends.
            for (std::ptrdiff_t k = -d + k2start; k <= d - k2end; k += 2) {
                std::ptrdiff_t x2;
                if (k == -d || (k != d && Vr(offset + k - 1) < Vr(offset + k + 1))) x2 = Vr(offset + k + 1);
                else x2 = Vr(offset + k - 1) + 1;
                std::ptrdiff_t y2 = x2 - k;
                while (x2 < N && y2 < M && A[N - x2 - 1] == B[M - y2 - 1]) ++x2, ++y2;
                Vr(offset + k) = x2;
                if (x2 > N) {
                    k2end += 2;
                } else if (y2 > M) {
                    k2start += 2;
                } else if (!front) {
                    const std::ptrdiff_t j = offset + delta - k;
                    if (j >= 0 && j < size && Vf(j) != -1) {
                        const std::ptrdiff_t x1 = Vf(j);
                        // j - offset is the forward diagonal, so this is y = x - k for the forward
                        // path's end point.
                        const std::ptrdiff_t y1 = offset + x1 - j;
                        if (x1 >= N - x2) {
                            sx = x1;
                            sy = y1;
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }

    const std::vector<int>& a_;
    const std::vector<int>& b_;
    std::vector<char>& removed_;
    std::vector<char>& inserted_;
    // Furthest x reached on each diagonal, forward here and backward in vr_. Kept as members to
    // reuse their memory; the contents mean something only within one middleSnake call, which
    // refills them.
    std::vector<std::ptrdiff_t> vf_;
    std::vector<std::ptrdiff_t> vr_;
};

// Appends to the last chunk if it is clean and opens a new one only at the start or after a
// conflict. Together with the early return on an empty range, this keeps clean chunks non-empty
// and never adjacent.
void emitClean(std::vector<TextMerge::Chunk>& chunks, const std::vector<std::string_view>& lines, std::size_t from,
               std::size_t to) {
    if (from >= to) return;
    if (chunks.empty() || chunks.back().isConflict()) chunks.push_back(TextMerge::Chunk::clean({}));
    auto& target = std::get<TextMerge::Lines>(chunks.back().value);
    for (std::size_t i = from; i < to; ++i) target.emplace_back(lines[i]);
}

// Makes owned strings, since a conflict outlives the views it is built from. An empty range gives
// an empty list, as for a side that deleted the lines.
TextMerge::Lines copyLines(const std::vector<std::string_view>& lines, std::size_t from, std::size_t to) {
    TextMerge::Lines out;
    if (from < to) out.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) out.emplace_back(lines[i]);
    return out;
}

}  // namespace

TextMerge::Result::Result(std::vector<Chunk> c) : chunks(std::move(c)) {
    for (const Chunk& chunk : chunks)
        if (chunk.isConflict()) ++conflictCount;
    isClean = conflictCount == 0;
    // With no conflict counted, cleanLines() is non-null for every chunk. Otherwise `text` stays
    // without a value; no chunks at all give an empty text.
    if (isClean) {
        std::string joined;
        for (const Chunk& chunk : chunks)
            for (const std::string& line : *chunk.cleanLines()) joined += line;
        text = std::move(joined);
    }
}

int TextMerge::Interner::id(std::string_view line) {
    // The size is read before the insertion, so new ids run 0, 1, 2 without gaps: "a\n", "b\n",
    // "a\n" get 0, 1, 0. The keys are views, so the line texts must outlive the interner.
    const auto [it, inserted] = ids.try_emplace(line, static_cast<int>(ids.size()));
    return it->second;
}

TextMerge::Lines TextMerge::lines(std::string_view text) {
    Lines out;
    for (std::string_view line : lineViews(text)) out.emplace_back(line);
    return out;
}

// Ids must be non-negative and should be dense, as the interner makes them, because the tables
// below are as long as the largest id.
std::vector<TextMerge::Hunk> TextMerge::hunks(const std::vector<int>& A, const std::vector<int>& B) {
    const std::size_t nA = A.size();
    const std::size_t nB = B.size();
    std::vector<char> removed(nA, 0);
    std::vector<char> inserted(nB, 0);

    std::size_t prefix = 0;
    while (prefix < nA && prefix < nB && A[prefix] == B[prefix]) ++prefix;
    // Stopping at `prefix` keeps a line from being matched twice: for A = 5 5 and B = 5 the prefix
    // takes B's only line and the suffix takes none.
    std::size_t endA = nA;
    std::size_t endB = nB;
    while (endA > prefix && endB > prefix && A[endA - 1] == B[endB - 1]) --endA, --endB;

    // Lines that occur on one side only are settled without the search.
    int maxId = -1;
    for (std::size_t i = prefix; i < endA; ++i) maxId = std::max(maxId, A[i]);
    for (std::size_t i = prefix; i < endB; ++i) maxId = std::max(maxId, B[i]);
    // When nothing is left between the common ends, maxId is still -1 and the tables are empty.
    std::vector<char> inA(static_cast<std::size_t>(maxId + 1), 0);
    std::vector<char> inB(static_cast<std::size_t>(maxId + 1), 0);
    for (std::size_t i = prefix; i < endA; ++i) inA[static_cast<std::size_t>(A[i])] = 1;
    for (std::size_t i = prefix; i < endB; ++i) inB[static_cast<std::size_t>(B[i])] = 1;
    std::vector<int> reducedA, reducedB;
    std::vector<std::size_t> positionA, positionB;
    for (std::size_t i = prefix; i < endA; ++i) {
        // A line absent from B's middle part cannot be matched there, so it is removed whatever
        // the search would find.
        if (!inB[static_cast<std::size_t>(A[i])]) {
            removed[i] = 1;
        } else {
            reducedA.push_back(A[i]);
            // Remembers where each reduced entry came from, so its flag can be copied back to the
            // full sequence after the search.
            positionA.push_back(i);
        }
    }
    for (std::size_t i = prefix; i < endB; ++i) {
        if (!inA[static_cast<std::size_t>(B[i])]) {
            inserted[i] = 1;
        } else {
            reducedB.push_back(B[i]);
            positionB.push_back(i);
        }
    }
    std::vector<char> reducedRemoved(reducedA.size(), 0);
    std::vector<char> reducedInserted(reducedB.size(), 0);
    Difference(reducedA, reducedB, reducedRemoved, reducedInserted).run(0, reducedA.size(), 0, reducedB.size());
    for (std::size_t i = 0; i < reducedA.size(); ++i)
        if (reducedRemoved[i]) removed[positionA[i]] = 1;
    for (std::size_t i = 0; i < reducedB.size(); ++i)
        if (reducedInserted[i]) inserted[positionB[i]] = 1;

    std::vector<Hunk> out;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < nA) {
        // Two unflagged lines are a matched pair. A = 0 1 2 and B = 0 3 2 pass the 0, gather one
        // hunk with base [1, 2) and other [1, 2), then pass the 2.
        if (!removed[i] && j < nB && !inserted[j]) {
            ++i, ++j;
            continue;
        }
        const std::size_t si = i;
        const std::size_t sj = j;
        while (i < nA && removed[i]) ++i;
        while (j < nB && inserted[j]) ++j;
        // If neither index moved, the outer loop would repeat the same step without end.
        if (i == si && j == sj) i = nA;  // B ran out: the rest of A is gone
        out.push_back({{si, i}, {sj, j}});
    }
    // Lines added after the last base line: A = 0 and B = 0 1 give base [1, 1) and other [1, 2).
    if (j < nB) out.push_back({{nA, nA}, {j, nB}});
    return out;
}

TextMerge::Result TextMerge::merge(std::string_view baseText, std::string_view mineText, std::string_view theirsText) {
    const std::vector<std::string_view> base = lineViews(baseText);
    const std::vector<std::string_view> mine = lineViews(mineText);
    const std::vector<std::string_view> theirs = lineViews(theirsText);

    Interner interner;
    // Only a size hint; the map grows if there are more distinct lines.
    interner.ids.reserve(base.size() + mine.size() / 8 + theirs.size() / 8 + 16);
    auto intern = [&](const std::vector<std::string_view>& lines) {
        std::vector<int> ids;
        ids.reserve(lines.size());
        for (std::string_view line : lines) ids.push_back(interner.id(line));
        return ids;
    };
    // One interner serves all three texts, so equal ids mean equal lines across them.
    const std::vector<int> baseIds = intern(base);
    const std::vector<int> mineIds = intern(mine);
    const std::vector<int> theirsIds = intern(theirs);

    const std::vector<Hunk> mineHunks = hunks(baseIds, mineIds);
    const std::vector<Hunk> theirsHunks = hunks(baseIds, theirsIds);

    std::vector<Chunk> chunks;
    // S is the base line up to which output is done. W and V are what to add to a base index to
    // get the matching index in mine and theirs after the hunks taken so far.
    std::size_t S = 0;
    std::ptrdiff_t W = 0;
    std::ptrdiff_t V = 0;
    std::size_t im = 0;
    std::size_t it = 0;
    auto shifted = [](std::size_t at, std::ptrdiff_t by) {
        return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + by);
    };
    while (im < mineHunks.size() || it < theirsHunks.size()) {
        std::size_t Z;
        if (im < mineHunks.size()) {
            Z = mineHunks[im].base.lower;
            if (it < theirsHunks.size() && theirsHunks[it].base.lower < Z) Z = theirsHunks[it].base.lower;
        } else {
            Z = theirsHunks[it].base.lower;
        }
        // The region starts as the empty range at Z, so the inner loop takes at least one hunk and
        // the outer loop makes progress.
        std::size_t R = Z;
        const std::ptrdiff_t W0 = W;
        const std::ptrdiff_t V0 = V;
        bool mineChanged = false;
        bool theirsChanged = false;
        for (;;) {
            // The test is <=, so hunks that merely touch are joined. With base a b c, mine a X c
            // and theirs a b Y, the hunks [1, 2) and [2, 3) form one region, which becomes a
            // conflict of "X c" against "b Y". Since R grows, a hunk of one side can pull in
            // several of the other.
            if (im < mineHunks.size() && mineHunks[im].base.lower <= R) {
                const Hunk& h = mineHunks[im++];
                R = std::max(R, h.base.upper);
                W = static_cast<std::ptrdiff_t>(h.other.upper) - static_cast<std::ptrdiff_t>(h.base.upper);
                mineChanged = true;
            } else if (it < theirsHunks.size() && theirsHunks[it].base.lower <= R) {
                const Hunk& h = theirsHunks[it++];
                R = std::max(R, h.base.upper);
                V = static_cast<std::ptrdiff_t>(h.other.upper) - static_cast<std::ptrdiff_t>(h.base.upper);
                theirsChanged = true;
            } else {
                break;
            }
        }
        emitClean(chunks, base, S, Z);
        // The start uses the offsets from before the region and the end those from after it. Lines
        // between a side's last hunk and R are unchanged there, so the same shift still holds.
        const std::size_t mineFrom = shifted(Z, W0), mineTo = shifted(R, W);
        const std::size_t theirsFrom = shifted(Z, V0), theirsTo = shifted(R, V);
        // Where one side alone changed, its version wins; a pure deletion is an empty range and
        // emits nothing.
        if (mineChanged && !theirsChanged) {
            emitClean(chunks, mine, mineFrom, mineTo);
        } else if (theirsChanged && !mineChanged) {
            emitClean(chunks, theirs, theirsFrom, theirsTo);
        } else {
            // Both sides making the same change is no conflict, and it is emitted once. The
            // lengths are compared first because std::equal reads as many lines from theirs as
            // mine has.
            const bool same = mineTo - mineFrom == theirsTo - theirsFrom &&
                              std::equal(mine.begin() + static_cast<std::ptrdiff_t>(mineFrom),
                                         mine.begin() + static_cast<std::ptrdiff_t>(mineTo),
                                         theirs.begin() + static_cast<std::ptrdiff_t>(theirsFrom));
            if (same) {
                emitClean(chunks, mine, mineFrom, mineTo);
            } else {
                chunks.push_back(Chunk::conflict({copyLines(base, Z, R), copyLines(mine, mineFrom, mineTo),
                                                  copyLines(theirs, theirsFrom, theirsTo)}));
            }
        }
        S = R;
    }
    // The base lines after the last region are common to all three texts.
    emitClean(chunks, base, S, base.size());
    return Result(std::move(chunks));
}

}  // namespace tolvan
