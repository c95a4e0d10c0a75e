/*
 * Picks the comment insides a focused parse may skip, merges them with a language's own ranges,
 * and afterwards checks the parsed tree against the merged list. Ranges are half-open byte offsets
 * into the whole text and exclude the delimiters, which the final check relies on to find each
 * node again.
 */
#include "TolvanSymbols/lang/walks/FocusBlanks.h"

#include <algorithm>

#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {

namespace {

bool isCommentInside(std::string_view text, std::size_t begin, std::size_t end) {
    return begin >= 2 && end + 2 <= text.size() && text.substr(begin - 2, 2) == "/*" && text.substr(end, 2) == "*/";
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> focusCommentInsides(
    std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& comments, std::size_t offset,
    std::size_t minBytes) {
    std::vector<std::pair<std::size_t, std::size_t>> insides;
    for (const auto& [begin, end] : comments) {
        if (end - begin < std::max<std::size_t>(minBytes, 4) || (offset >= begin && offset < end)) continue;
        const std::size_t lineStart = text.rfind('\n', begin);
        const std::size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        if (text.substr(from, begin - from).find_first_not_of(" \t\r") != std::string_view::npos) continue;
        insides.emplace_back(begin + 2, end - 2);
    }
    return insides;
}

std::vector<std::pair<std::size_t, std::size_t>> mergedFocusRanges(
    const std::vector<std::pair<std::size_t, std::size_t>>& a,
    const std::vector<std::pair<std::size_t, std::size_t>>& b) {
    std::vector<std::pair<std::size_t, std::size_t>> merged;
    merged.reserve(a.size() + b.size());
    std::size_t i = 0;
    for (const auto& range : b) {
        while (i < a.size() && a[i].second <= range.first) merged.push_back(a[i++]);
        // `a[i]` is not consumed here, since later ranges of `b` may overlap it too. With a =
        // [10,50) and b = [20,30), [60,70), the first of `b` is dropped, then [10,50) goes in
        // before [60,70).
        if (i < a.size() && a[i].first < range.second) continue;  // overlaps a range of `a`
        merged.push_back(range);
    }
    while (i < a.size()) merged.push_back(a[i++]);
    return merged;
}

bool blankedStandAsBodies(const SyntaxTree& tree, const std::vector<std::pair<std::size_t, std::size_t>>& blanked,
                          bool (*isBody)(std::string_view type)) {
    for (const auto& [begin, end] : blanked) {
        // A body's inside lies between its braces, a comment's between "/*" and "*/".
        const bool comment = isCommentInside(tree.bytes(), begin, end);
        // A body left out as [101,140) must be a node spanning exactly [100,141); other bounds
        // mean the scan paired the wrong braces.
        const std::size_t delimiter = comment ? 2 : 1;
        const auto node = tree.node(static_cast<std::int64_t>(begin - delimiter));
        // Java's grammar names a block comment apart from a line comment.
        const bool isComment = node && (node->type() == "comment" || node->type() == "block_comment");
        if (!node || !(comment ? isComment : isBody(node->type()))) return false;
        if (node->startByte() != static_cast<std::int64_t>(begin - delimiter) ||
            node->endByte() != static_cast<std::int64_t>(end + delimiter))
            return false;
        // Matching bounds are not enough: error recovery can leave a well-formed block under an
        // ERROR node.
        for (auto up = node->parent(); up; up = up->parent())
            if (up->type() == "ERROR") return false;
    }
    return true;
}

}  // namespace tolvan
