/*
 * Marks the changed words inside replaced lines. Removed lines are paired with added ones, and
 * each pair that is short enough is converted to UTF-16 and split into tokens. The common head and
 * tail are set aside, the middles are aligned by their longest common subsequence, and unmatched
 * tokens become ranges. Pairs that are too long or changed too much keep empty lists, so results
 * match the hunk's lines by index.
 */
#include "TolvanCore/gitparsers/DiffWords.h"

#include <algorithm>
#include <cstdint>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

constexpr std::size_t kLongLine = 2000;
// Bounds the alignment table's time and memory: middles of 500 by 500 tokens are still aligned,
// while 501 by 500 are marked as changed whole.
constexpr std::size_t kMaxCells = 250000;

// Every code unit from 0x80 up counts as a word character, so any non-ASCII
// letter (surrogate halves included) joins the word it touches.
bool isWord(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

struct Token {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Tokens cover the text without gaps: a run of word characters, a run of blanks, or one other code
// unit. "x += 10" gives "x", " ", "+", "=", " ", "10".
std::vector<Token> tokens(std::u16string_view text) {
    std::vector<Token> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        if (isWord(text[i])) {
            while (i < text.size() && isWord(text[i])) ++i;
        } else if (isBlank(text[i])) {
            while (i < text.size() && isBlank(text[i])) ++i;
        } else {
            ++i;
        }
        out.push_back({start, i});
    }
    return out;
}

bool sameToken(std::u16string_view a, const Token& x, std::u16string_view b, const Token& y) {
    return a.substr(x.start, x.end - x.start) == b.substr(y.start, y.end - y.start);
}

// The marked tokens as ranges; a lone blank token between two changed ones
// joins them into one range.
DiffWords::Ranges rangesOf(std::u16string_view text, const std::vector<Token>& toks, const std::vector<bool>& changed) {
    DiffWords::Ranges out;
    for (std::size_t i = 0; i < toks.size();) {
        if (!changed[i]) {
            ++i;
            continue;
        }
        DiffWords::Range range{toks[i].start, toks[i].end};
        ++i;
        while (i < toks.size()) {
            if (changed[i]) {
                range.end = toks[i].end;
                ++i;
            } else if (i + 1 < toks.size() && changed[i + 1] && isBlank(text[toks[i].start])) {
                range.end = toks[i + 1].end;
                i += 2;
            } else {
                break;
            }
        }
        out.push_back(range);
    }
    return out;
}

std::size_t totalLength(const DiffWords::Ranges& ranges) {
    std::size_t sum = 0;
    for (const auto& r : ranges) sum += r.end - r.start;
    return sum;
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> DiffWords::pairs(const std::vector<GitDiffLine::Kind>& kinds) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t i = 0;
    while (i < kinds.size()) {
        if (kinds[i] != GitDiffLine::Kind::Removed) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < kinds.size() && kinds[j] == GitDiffLine::Kind::Removed) ++j;
        std::size_t m = j;
        while (m < kinds.size() && kinds[m] == GitDiffLine::Kind::Added) ++m;
        for (std::size_t t = 0; t < std::min(j - i, m - j); ++t) out.emplace_back(i + t, j + t);
        i = m;
    }
    return out;
}

std::optional<std::pair<DiffWords::Ranges, DiffWords::Ranges>> DiffWords::diff(std::u16string_view o,
                                                                               std::u16string_view n, double limit) {
    const std::vector<Token> a = tokens(o);
    const std::vector<Token> b = tokens(n);
    std::size_t p = 0;
    while (p < a.size() && p < b.size() && sameToken(o, a[p], n, b[p])) ++p;
    // The tail scan stops where the common head ends, so no token counts twice and the
    // subtractions below cannot wrap. "x x" against "x x x" has p = 3, which holds s at 0 and
    // leaves m = 0, nn = 2.
    std::size_t s = 0;
    while (s < a.size() - p && s < b.size() - p && sameToken(o, a[a.size() - 1 - s], n, b[b.size() - 1 - s])) ++s;

    const std::size_t m = a.size() - p - s;
    const std::size_t nn = b.size() - p - s;
    std::vector<bool> changedA(a.size(), false);
    std::vector<bool> changedB(b.size(), false);
    if (m > 0 && nn > 0 && m * nn <= kMaxCells) {
        // L[i][j]: the longest common subsequence of the middles' tails.
        const std::size_t w = nn + 1;
        // The extra row and column of zeros stand for empty tails, so reads at i + 1 and j + 1
        // stay inside the table.
        std::vector<std::uint32_t> table((m + 1) * w, 0);
        auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table[i * w + j]; };
        // Fills from the end because each cell needs its neighbours below and to the right. The
        // test comes before the decrement, so the unsigned index is never used after wrapping.
        for (std::size_t i = m; i-- > 0;)
            for (std::size_t j = nn; j-- > 0;)
                at(i, j) =
                    sameToken(o, a[p + i], n, b[p + j]) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < m && j < nn) {
            if (sameToken(o, a[p + i], n, b[p + j])) {
                ++i;
                ++j;
            } else if (at(i + 1, j) < at(i, j + 1)) {
                changedB[p + j++] = true;
            } else {
                changedA[p + i++] = true;  // ties mark the old side
            }
        }
        // Once one side runs out, the other's remaining tokens have no partner.
        for (; i < m; ++i) changedA[p + i] = true;
        for (; j < nn; ++j) changedB[p + j] = true;
    } else {
        // Reached when a middle is empty, as in a pure insertion, or the table would be too large;
        // whatever remains counts as changed.
        for (std::size_t i = 0; i < m; ++i) changedA[p + i] = true;
        for (std::size_t j = 0; j < nn; ++j) changedB[p + j] = true;
    }

    Ranges oldRanges = rangesOf(o, a, changedA);
    Ranges newRanges = rangesOf(n, b, changedB);
    const std::size_t total = o.size() + n.size();
    // Two empty texts would make the ratio 0 / 0, so they return early with no ranges.
    if (total == 0) return std::pair<Ranges, Ranges>{};
    const double ratio =
        static_cast<double>(totalLength(oldRanges) + totalLength(newRanges)) / static_cast<double>(total);
    // A ratio equal to the limit still passes. "ab cd" against "ab xy" marks 2 + 2 of 10 units,
    // 0.4, and is kept at 0.5; "ab" against "cd" marks 4 of 4 and is not.
    if (ratio > limit) return std::nullopt;
    return std::pair{std::move(oldRanges), std::move(newRanges)};
}

std::vector<DiffWords::Ranges> DiffWords::lines(const std::vector<GitDiffLine>& hunkLines) {
    std::vector<Ranges> out(hunkLines.size());
    std::vector<GitDiffLine::Kind> kinds;
    kinds.reserve(hunkLines.size());
    for (const GitDiffLine& line : hunkLines) kinds.push_back(line.kind);
    for (const auto& [r, a] : pairs(kinds)) {
        const std::u16string oldText = utf16FromUtf8(hunkLines[r].text);
        const std::u16string newText = utf16FromUtf8(hunkLines[a].text);
        // Checked before any token work; the entries of both lines stay empty.
        if (oldText.size() >= kLongLine || newText.size() >= kLongLine) continue;
        if (auto ranges = diff(oldText, newText, 0.5)) {
            out[r] = std::move(ranges->first);
            out[a] = std::move(ranges->second);
        }
    }
    return out;
}

}  // namespace tolvan
