#include "TolvanCore/shell/ShellDiff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "TolvanCore/shell/ShellRun.h"
#include "TolvanCore/text/TextMerge.h"

namespace tolvan {
namespace {

using DiffKind = GitDiffLine::Kind;

// Each distinct text gets a number, so the line diff compares integers and
// every text is hashed once per side.
void numberTexts(const std::vector<ShellLine>& older, const std::vector<ShellLine>& newer, std::vector<int>& a,
                 std::vector<int>& b) {
    std::unordered_map<std::string_view, int> ids;
    ids.reserve(older.size() + newer.size());
    const auto number = [&](const std::vector<ShellLine>& lines, std::vector<int>& out) {
        out.reserve(lines.size());
        for (const ShellLine& line : lines)
            out.push_back(ids.try_emplace(line.text, static_cast<int>(ids.size())).first->second);
    };
    number(older, a);
    number(newer, b);
}

class RowWriter {
public:
    RowWriter(const std::vector<ShellLine>& older, const std::vector<ShellLine>& newer)
        : older_(older), newer_(newer) {}

    void context(std::size_t i, std::size_t k) {
        rows_.push_back({GitDiffLine{.kind = DiffKind::Context,
                                     .text = newer_[k].text,
                                     .oldLine = static_cast<std::int64_t>(i) + 1,
                                     .newLine = static_cast<std::int64_t>(k) + 1}});
    }
    void removed(std::size_t i) {
        rows_.push_back({GitDiffLine{
            .kind = DiffKind::Removed, .text = older_[i].text, .oldLine = static_cast<std::int64_t>(i) + 1}});
    }
    void added(std::size_t k) {
        rows_.push_back({GitDiffLine{
            .kind = DiffKind::Added, .text = newer_[k].text, .newLine = static_cast<std::int64_t>(k) + 1}});
    }
    void fold(std::size_t count) {
        if (count >= 1) rows_.push_back({ShellDiff::Unchanged{static_cast<std::int64_t>(count)}});
    }
    std::vector<ShellDiff::Row> take() { return std::move(rows_); }

private:
    const std::vector<ShellLine>& older_;
    const std::vector<ShellLine>& newer_;
    std::vector<ShellDiff::Row> rows_;
};

}  // namespace

std::vector<ShellDiff::Row> ShellDiff::rows(const std::vector<ShellLine>& older, const std::vector<ShellLine>& newer,
                                            std::size_t context) {
    std::vector<int> a, b;
    numberTexts(older, newer, a, b);
    const std::vector<TextMerge::Hunk> hunks = TextMerge::hunks(a, b);

    RowWriter out(older, newer);
    std::size_t p = 0;  // positions after the previous hunk
    std::size_t q = 0;
    bool afterHunk = false;
    for (const TextMerge::Hunk& hunk : hunks) {
        const std::size_t gap = hunk.base.lower - p;
        if (gap > 0) {
            const std::size_t trailing = afterHunk ? std::min(gap, context) : 0;
            const std::size_t rest = gap - trailing;
            const std::size_t leading = std::min(rest, context);
            for (std::size_t j = 0; j < trailing; ++j) out.context(p + j, q + j);
            out.fold(rest - leading);
            for (std::size_t k = gap - leading; k < gap; ++k) out.context(p + k, q + k);
        }
        for (std::size_t i = hunk.base.lower; i < hunk.base.upper; ++i) out.removed(i);
        for (std::size_t k = hunk.other.lower; k < hunk.other.upper; ++k) out.added(k);
        p = hunk.base.upper;
        q = hunk.other.upper;
        afterHunk = true;
    }
    const std::size_t gap = older.size() - p;
    if (gap > 0) {
        const std::size_t trailing = afterHunk ? std::min(gap, context) : 0;
        for (std::size_t j = 0; j < trailing; ++j) out.context(p + j, q + j);
        out.fold(gap - trailing);
    }
    return out.take();
}

ShellDiff::Counts ShellDiff::counts(const std::vector<Row>& rows) {
    Counts counts;
    for (const Row& row : rows) {
        if (const GitDiffLine* line = row.line()) {
            if (line->kind == DiffKind::Added) ++counts.added;
            if (line->kind == DiffKind::Removed) ++counts.removed;
        }
    }
    return counts;
}

ShellDiff::Pair ShellDiff::Pair::of(const ShellRun& older, const ShellRun& newer) {
    return Pair{older.status.id, newer.status.id, older.output.count, newer.output.count};
}

void ShellDiffMemo::update(const ShellRun& older, const ShellRun& newer) {
    const ShellDiff::Pair pair = ShellDiff::Pair::of(older, newer);
    if (pair_ == pair) return;
    rows_ = ShellDiff::rows(older.output.lines(), newer.output.lines());
    counts_ = ShellDiff::counts(rows_);
    pair_ = pair;
    ++computed_;
}

const std::vector<ShellDiff::Row>& ShellDiffMemo::rows(const ShellRun& older, const ShellRun& newer) {
    update(older, newer);
    return rows_;
}

const ShellDiff::Counts& ShellDiffMemo::counts(const ShellRun& older, const ShellRun& newer) {
    update(older, newer);
    return counts_;
}

}  // namespace tolvan
