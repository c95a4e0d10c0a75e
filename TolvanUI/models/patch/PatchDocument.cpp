/*
 * Turns a file's diff and its view state into laid-out documents in three steps. makeItems lists
 * headers, hunk lines, revealed context and expanders in display order, splitRows pairs that list
 * into two columns for the split layout, and the constructor writes the cells as one text with
 * paints and actions beside it. The layout methods work on the row appended last: appendRow opens
 * it, its text follows, and paint then cuts each stretch to that row. The queries read the
 * finished vectors, which run parallel with one entry per row.
 */
#include "TolvanUI/models/patch/PatchDocument.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/patch/ContextFile.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {
namespace {

// The expander labels spell this number out as text, so the two have to change together.
constexpr int kPatchRevealStep = 20;
const QString kPatchLabelGap = QStringLiteral("      ");

// A hunk with no lines on a side names the line before it in git's numbering. With newStart 5 and
// newCount 0 the first line is 6 and the last is 5: an empty range, so the gap above ends at 5 and
// the gap below starts at 6. The three helpers below follow the same rule.
std::int64_t patchFirstNew(const GitHunk& h) { return h.newCount == 0 ? h.newStart + 1 : h.newStart; }
std::int64_t patchLastNew(const GitHunk& h) { return h.newCount == 0 ? h.newStart : h.newStart + h.newCount - 1; }
std::int64_t patchFirstOld(const GitHunk& h) { return h.oldCount == 0 ? h.oldStart + 1 : h.oldStart; }
std::int64_t patchLastOld(const GitHunk& h) { return h.oldCount == 0 ? h.oldStart : h.oldStart + h.oldCount - 1; }

// Gaps exist only where unchanged lines can surround the hunks. A truncated file gets none,
// because lines after its last listed hunk may be changed ones.
bool patchShowsGaps(const PatchSource& source) {
    using Status = GitFileChange::Status;
    return !source.file.hunks.empty() && !source.file.truncated &&
           (source.status == Status::Modified || source.status == Status::Renamed ||
            source.status == Status::TypeChanged);
}

// How many lines of a gap the state reveals at one end; a missing or negative entry counts as 0,
// which keeps the arithmetic in makeItems in range.
int patchStateCount(const std::map<int, int>& counts, int gap) {
    const auto it = counts.find(gap);
    return it == counts.end() ? 0 : std::max(0, it->second);
}

// Looks up the diff line an item stands for. The result points into `file` and lives only as long
// as it does; null means the item is no line item or its indexes do not fit this diff, and callers
// have to handle that.
const GitDiffLine* patchLineOf(const GitFileDiff& file, const PatchItem& item) {
    if (item.kind != PatchItem::Kind::Line || item.hunk < 0 || static_cast<std::size_t>(item.hunk) >= file.hunks.size())
        return nullptr;
    const auto& lines = file.hunks[static_cast<std::size_t>(item.hunk)].lines;
    if (item.index < 0 || static_cast<std::size_t>(item.index) >= lines.size()) return nullptr;
    return &lines[static_cast<std::size_t>(item.index)];
}

// Discard shows as an ellipsis because its label opens a menu instead of running the command.
QString patchLabel(GitStageCommand command) {
    switch (command) {
        case GitStageCommand::Stage: return QStringLiteral("stage");
        case GitStageCommand::Unstage: return QStringLiteral("unstage");
        case GitStageCommand::Discard: return QStringLiteral("\u22EF");
    }
    // Reached only by a value outside the enumerators; the label is then empty.
    return {};
}

}  // namespace

// -- items ------------------------------------------------------------------

PatchDocument::GapBounds PatchDocument::gapBounds(std::size_t gap, const std::vector<GitHunk>& hunks,
                                                  const ContextFile* context, std::optional<std::int64_t> newLines) {
    GapBounds b;
    const std::size_t n = hunks.size();
    if (n == 0) return b;
    if (gap == 0) {
        b.first = 1;
        // Above the first hunk, both sides are measured at the hunk's first line. A hunk starting
        // at old 10 and new 12 gives -2, though git's own diffs start with equal numbering and
        // give 0.
        b.offset = patchFirstOld(hunks[0]) - patchFirstNew(hunks[0]);
    } else {
        // A gap number past the end is treated as the gap after the last hunk.
        const GitHunk& above = hunks[std::min(gap, n) - 1];
        b.first = patchLastNew(above) + 1;
        b.offset = patchLastOld(above) - patchLastNew(above);
    }
    if (gap < n) {
        b.last = patchFirstNew(hunks[gap]) - 1;
    } else {
        // A last line with the no-newline marker is the end of the file, so the gap is made empty
        // (last - first + 1 = 0). Otherwise the loaded text decides the end, and the diff's own
        // line count serves only while there is no text.
        const auto& lines = hunks.back().lines;
        if (!lines.empty() && lines.back().noNewline) b.last = b.first - 1;
        else if (context) b.last = static_cast<std::int64_t>(context->lines.size());
        else b.last = newLines;
    }
    return b;
}

std::vector<PatchItem> PatchDocument::makeItems(const PatchSource& source, const PatchState& state,
                                                const ContextFile* context) {
    const auto& hunks = source.file.hunks;
    const int n = static_cast<int>(hunks.size());
    // Room for n headers, n + 1 expanders and the note. Revealed context lines are not counted and
    // may make the vector grow.
    std::size_t total = 2 * hunks.size() + 2;
    for (const GitHunk& h : hunks) total += h.lines.size();
    std::vector<PatchItem> items;
    items.reserve(total);
    const bool gaps = patchShowsGaps(source);
    // One pass more than there are hunks: pass i lays gap i and then hunk i, and the last pass
    // lays only the gap after the final hunk and the note.
    for (int i = 0; i <= n; ++i) {
        if (gaps) {
            const GapBounds b = gapBounds(static_cast<std::size_t>(i), hunks, context, source.file.newLines);
            // Only the gap after the last hunk can have an unknown end. Its expander carries no
            // count and opens downward only.
            if (!b.last) {
                items.push_back(PatchItem::expander(i, std::nullopt, true, false));
            } else if (const std::int64_t size = *b.last - b.first + 1; size >= 1) {
                // Without the file's text nothing can be revealed, so the whole gap stays behind
                // its expander whatever the state says. The clamp also covers a text shorter than
                // the gap expects.
                const std::int64_t available =
                    context ? std::clamp<std::int64_t>(static_cast<std::int64_t>(context->lines.size()) - b.first + 1,
                                                       0, size)
                            : 0;
                // The top is served first and the bottom gets what is left, so no line shows
                // twice. In a gap of 50 with 20 down and 20 up, 10 stay hidden; with 40 and 40,
                // the top takes 40, the bottom 10, and the expander goes away. The first gap has
                // no hunk above it to grow down from, and the last has none below it to grow up
                // from.
                const std::int64_t top = i == 0 ? 0 : std::min<std::int64_t>(available, patchStateCount(state.down, i));
                const std::int64_t bottom =
                    i == n ? 0 : std::min<std::int64_t>(available - top, patchStateCount(state.up, i));
                for (std::int64_t k = b.first; k < b.first + top; ++k)
                    items.push_back(PatchItem::context(k, k + b.offset));
                if (const std::int64_t hidden = size - top - bottom; hidden >= 1)
                    items.push_back(PatchItem::expander(i, hidden, i > 0, i < n));
                for (std::int64_t k = *b.last - bottom + 1; k <= *b.last; ++k)
                    items.push_back(PatchItem::context(k, k + b.offset));
            }
        }
        if (i == n) {
            if (source.file.truncated) items.push_back(PatchItem::truncated());
            break;
        }
        const auto& lines = hunks[static_cast<std::size_t>(i)].lines;
        const bool collapsed = state.collapsed.contains(i);
        // The header carries the line count because a collapsed hunk has no line items to count
        // from.
        items.push_back(PatchItem::header(i, collapsed, static_cast<int>(lines.size())));
        if (!collapsed)
            for (int j = 0; j < static_cast<int>(lines.size()); ++j) items.push_back(PatchItem::line(i, j));
    }
    return items;
}

std::pair<std::vector<PatchDocument::Cell>, std::vector<PatchDocument::Cell>> PatchDocument::splitRows(
    const GitFileDiff& file, const std::vector<PatchItem>& items) {
    std::vector<Cell> oldSide, newSide;
    oldSide.reserve(items.size());
    newSide.reserve(items.size());
    int fillers = 0;
    // Tells whether the item at `at` continues a run of this kind. Comparing the hunk keeps a run
    // from crossing into the next hunk.
    const auto isRun = [&](std::size_t at, int hunk, GitDiffLine::Kind kind) {
        if (at >= items.size() || items[at].kind != PatchItem::Kind::Line || items[at].hunk != hunk) return false;
        const GitDiffLine* line = patchLineOf(file, items[at]);
        return line && line->kind == kind;
    };
    std::size_t i = 0;
    while (i < items.size()) {
        const PatchItem& item = items[i];
        const GitDiffLine* line = patchLineOf(file, item);
        // Headers, expanders, notes and context go to both sides unchanged, and so does a line
        // item that has no line in the diff.
        if (!line || line->kind == GitDiffLine::Kind::Context) {
            oldSide.push_back(Cell::of(item));
            newSide.push_back(Cell::of(item));
            ++i;
            continue;
        }
        // Either run may be empty, but not both: the item here is a removed or an added line, so
        // at least one of the loops moves `i` on.
        const std::size_t removedFrom = i;
        while (isRun(i, item.hunk, GitDiffLine::Kind::Removed)) ++i;
        const std::size_t addedFrom = i;
        while (isRun(i, item.hunk, GitDiffLine::Kind::Added)) ++i;
        const std::size_t removed = addedFrom - removedFrom;
        const std::size_t added = i - addedFrom;
        // Three removed lines and one added make three rows: the old side gets its three lines,
        // the new side one line and two fillers. The filler counter is shared by both sides and
        // never restarts, so filler row ids stay unique.
        for (std::size_t k = 0; k < std::max(removed, added); ++k) {
            oldSide.push_back(k < removed ? Cell::of(items[removedFrom + k]) : Cell::fillerRow(++fillers));
            newSide.push_back(k < added ? Cell::of(items[addedFrom + k]) : Cell::fillerRow(++fillers));
        }
    }
    return {std::move(oldSide), std::move(newSide)};
}

PatchDocument::Documents PatchDocument::build(const PatchSource& source, const PatchState& state,
                                              const ContextFile* context, PatchLayout layout,
                                              const EditorFontChoices& font) {
    const std::vector<PatchItem> items = makeItems(source, state, context);
    if (layout == PatchLayout::Unified) {
        std::vector<Cell> cells;
        cells.reserve(items.size());
        for (const PatchItem& item : items) cells.push_back(Cell::of(item));
        return {std::make_shared<const PatchDocument>(source, cells, context, Side::Unified, font, state.hunkActions,
                                                      state.hunkOffers)};
    }
    const auto [oldCells, newCells] = splitRows(source.file, items);
    // With no commands and no offers, the old side's headers hold only the fold label, so the
    // commands show once, on the new side.
    return {std::make_shared<const PatchDocument>(source, oldCells, context, Side::Old, font,
                                                  std::vector<GitStageCommand>{}),
            std::make_shared<const PatchDocument>(source, newCells, context, Side::New, font, state.hunkActions,
                                                  state.hunkOffers)};
}

// -- layout -----------------------------------------------------------------

PatchDocument::PatchDocument(const PatchSource& source, const std::vector<Cell>& cells, const ContextFile* context,
                             Side side, EditorFontChoices font, std::vector<GitStageCommand> hunkActions,
                             std::map<int, std::vector<GitStageCommand>> hunkOffers)
    : side_(side), hunkActions_(std::move(hunkActions)), hunkOffers_(std::move(hunkOffers)), font_(std::move(font)) {
    rows_.reserve(cells.size());
    starts_.reserve(cells.size());
    ids_.reserve(cells.size());
    paintStarts_.reserve(cells.size() + 1);
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so the byte sizes are enough room for
    // the diff's lines. Revealed context is not counted; the text grows for it if needed.
    qsizetype estimate = 0;
    for (const GitHunk& h : source.file.hunks)
        for (const GitDiffLine& l : h.lines) estimate += static_cast<qsizetype>(l.text.size()) + 1;
    text_.reserve(estimate + static_cast<qsizetype>(cells.size()) * 2);

    for (const Cell& cell : cells) {
        if (cell.filler) {
            // A filler still takes a row with empty text, which keeps row r of the old document
            // beside row r of the new one.
            appendRow({Row::Kind::Filler, std::nullopt, std::nullopt, false}, PatchRowID::filler(*cell.filler));
            continue;
        }
        const PatchItem& item = cell.item;
        switch (item.kind) {
            case PatchItem::Kind::Header: layHeader(source, item); break;
            case PatchItem::Kind::Line: {
                const GitDiffLine* line = patchLineOf(source.file, item);
                Row row;
                if (line) {
                    // This cast needs GitDiffLine::Kind to count Context, Added, Removed from 0,
                    // in step with Row::Kind, where they are 1 to 3. Reordering either enum would
                    // paint rows as the wrong kind.
                    row.kind = static_cast<Row::Kind>(static_cast<int>(line->kind) + 1);
                    // Each side of the split keeps only its own numbers; the unified document
                    // passes both tests and keeps both.
                    if (side_ != Side::New) row.oldLine = line->oldLine;
                    if (side_ != Side::Old) row.newLine = line->newLine;
                    row.noNewline = line->noNewline;
                }
                // The row is appended even when the line is missing, so the row count still
                // matches the cells.
                appendRow(row, PatchRowID::line(item.hunk, item.index));
                if (!line) break;
                // The text has to be in place before the paints, since paint cuts at the current
                // end of the text and would drop them all.
                text_ += QString::fromUtf8(line->text.data(), static_cast<qsizetype>(line->text.size()));
                const int start = starts_.back();
                const auto h = static_cast<std::size_t>(item.hunk);
                const auto j = static_cast<std::size_t>(item.index);
                // Tokens and words may cover fewer hunks or lines than the diff; what they lack is
                // shown without that paint.
                if (h < source.tokens.size() && j < source.tokens[h].size())
                    for (const SyntaxToken& t : source.tokens[h][j])
                        paint({Paint::Kind::Syntax, start + t.start, t.length, t.kind});
                if (h < source.words.size() && j < source.words[h].size())
                    for (const DiffWords::Range& r : source.words[h][j]) {
                        // Word ranges are half-open and count from the line's start, so they
                        // become an offset in the whole text and a length: 4 to 9 in a row
                        // starting at 100 is start 104, length 5.
                        Paint p{Paint::Kind::Changed, start + static_cast<int>(r.start),
                                static_cast<int>(r.end) - static_cast<int>(r.start)};
                        p.added = line->kind == GitDiffLine::Kind::Added;
                        paint(p);
                    }
                break;
            }
            case PatchItem::Kind::Context: {
                Row row{Row::Kind::Context};
                if (side_ != Side::New) row.oldLine = item.oldLine;
                if (side_ != Side::Old) row.newLine = item.newLine;
                appendRow(row, PatchRowID::context(item.newLine));
                // Line numbers start at 1 and the vector at 0. A number outside the loaded text
                // leaves a row with its numbers but no text.
                const std::int64_t at = item.newLine - 1;
                if (context && at >= 0 && static_cast<std::size_t>(at) < context->lines.size()) {
                    const int start = starts_.back();
                    text_ += context->lines[static_cast<std::size_t>(at)];
                    if (static_cast<std::size_t>(at) < context->tokens.size())
                        for (const SyntaxToken& t : context->tokens[static_cast<std::size_t>(at)])
                            paint({Paint::Kind::Syntax, start + t.start, t.length, t.kind});
                }
                break;
            }
            case PatchItem::Kind::Expander: layExpander(item); break;
            case PatchItem::Kind::Truncated: {
                appendRow({Row::Kind::Note}, PatchRowID::truncated());
                text_ += QStringLiteral("The rest of this file is cut off (over 20 000 changed lines).");
                Paint p{Paint::Kind::Styled, starts_.back(), static_cast<int>(text_.size()) - starts_.back()};
                p.color = PaletteRole::Amber;
                paint(p);
                break;
            }
        }
    }
    // The extra entry closes the last row, so paintsOf can read row + 1 for every valid row.
    paintStarts_.push_back(static_cast<int>(paints_.size()));

    // Widths count UTF-16 units, a tab as 4 cells.
    for (int r = 0; r < rowCount(); ++r) {
        int width = 0;
        for (const QChar c : rowText(r)) width += c == u'\t' ? 4 : 1;
        columns_ = std::max(columns_, width);
    }
    // Rows are visited from the top, so `headers_` comes out in ascending order, and if an id
    // occurred twice the index would keep the lower row.
    for (int r = 0; r < rowCount(); ++r) {
        index_[ids_[static_cast<std::size_t>(r)]] = r;
        if (ids_[static_cast<std::size_t>(r)].kind == PatchRowID::Kind::Header) headers_.push_back(r);
        const Row& row = rows_[static_cast<std::size_t>(r)];
        maxLineNumber_ = std::max({maxLineNumber_, row.oldLine.value_or(0), row.newLine.value_or(0)});
    }
}

// Opens a row and records where its text and paints begin. Whatever is added to `text_` and
// `paints_` until the next call belongs to it.
void PatchDocument::appendRow(const Row& row, const PatchRowID& id) {
    // The line feed goes before each row but the first, so the text does not end with one. Rows
    // \"ab\" and \"c\" give starts 0 and 3.
    if (!rows_.empty()) text_ += u'\n';
    starts_.push_back(static_cast<int>(text_.size()));
    paintStarts_.push_back(static_cast<int>(paints_.size()));
    rows_.push_back(row);
    ids_.push_back(id);
}

void PatchDocument::paint(Paint p) {
    // Cut to the row the paint was laid for; what falls wholly outside is dropped.
    const int rowStart = starts_.back();
    const int rowEnd = static_cast<int>(text_.size());
    // In a row from 10 to 15, a paint at 8 with length 4 becomes 10 to 12. A negative length
    // counts as 0 and is dropped.
    const int from = std::max(p.start, rowStart);
    const int to = std::min(p.start + std::max(p.length, 0), rowEnd);
    if (to <= from) return;
    p.start = from;
    p.length = to - from;
    paints_.push_back(p);
}

void PatchDocument::layHeader(const PatchSource& source, const PatchItem& item) {
    appendRow({Row::Kind::Header}, PatchRowID::header(item.hunk));
    const int start = starts_.back();
    // isCollapsedHeader tells a folded hunk by this first arrow, so both places have to use the
    // same character.
    text_ += item.collapsed ? QStringLiteral("\u25B8 ") : QStringLiteral("\u25BE ");
    if (item.hunk >= 0 && static_cast<std::size_t>(item.hunk) < source.file.hunks.size()) {
        const std::string& header = source.file.hunks[static_cast<std::size_t>(item.hunk)].header;
        text_ += QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
    }
    const std::vector<GitStageCommand>& offered = offers(item.hunk);
    // A folded hunk's line count follows its labels, so folding or unfolding
    // leaves each label where the pointer found it.
    const QString count = item.collapsed ? QStringLiteral("   \u00B7 %1 lines").arg(item.lines) : QString();
    // Without commands there are no labels to keep in place, so the count joins the header text
    // and becomes part of its fold link.
    if (offered.empty()) text_ += count;
    // Colours and links the text from `from` to the current end, so it has to be called right
    // after the label's text is added and before anything follows it. The link stores the index of
    // the action just pushed.
    const auto label = [&](int from, PaletteRole color, const PatchAction& action) {
        Paint styled{Paint::Kind::Styled, from, static_cast<int>(text_.size()) - from};
        styled.color = color;
        paint(styled);
        actions_.push_back(action);
        Paint link{Paint::Kind::Link, from, static_cast<int>(text_.size()) - from};
        link.action = static_cast<int>(actions_.size()) - 1;
        paint(link);
    };
    label(start, PaletteRole::Accent, PatchAction::toggle(item.hunk));
    for (const GitStageCommand command : offered) {
        text_ += kPatchLabelGap;
        const int from = static_cast<int>(text_.size());
        text_ += patchLabel(command);
        switch (command) {
            case GitStageCommand::Stage:
                label(from, PaletteRole::Accent, PatchAction::hunkCommand(command, item.hunk));
                break;
            case GitStageCommand::Unstage:
                label(from, PaletteRole::Secondary, PatchAction::hunkCommand(command, item.hunk));
                break;
            case GitStageCommand::Discard:
                // Discarding is never one click: the label opens the hunk's menu.
                label(from, PaletteRole::Secondary, PatchAction::menu(item.hunk));
                break;
        }
    }
    // A hunk of a partly staged file says where it stands (an unstaged hunk,
    // as most are, says nothing).
    const bool stages = std::find(offered.begin(), offered.end(), GitStageCommand::Stage) != offered.end();
    const bool unstages = std::find(offered.begin(), offered.end(), GitStageCommand::Unstage) != offered.end();
    if (hunkOffers_.contains(item.hunk) && (!stages || unstages)) {
        text_ += kPatchLabelGap;
        const int from = static_cast<int>(text_.size());
        text_ += unstages && !stages ? QStringLiteral("staged") : QStringLiteral("partly staged");
        Paint styled{Paint::Kind::Styled, from, static_cast<int>(text_.size()) - from};
        styled.color = PaletteRole::Accent;
        paint(styled);
    }
    if (offered.empty() || count.isEmpty()) return;
    const int from = static_cast<int>(text_.size());
    text_ += count;
    // The count is a second link with the same fold action as the header text.
    label(from, PaletteRole::Accent, PatchAction::toggle(item.hunk));
}

// An own list replaces the document's commands even when it is empty. The reference points into
// this document.
const std::vector<GitStageCommand>& PatchDocument::offers(int hunk) const {
    const auto own = hunkOffers_.find(hunk);
    return own == hunkOffers_.end() ? hunkActions_ : own->second;
}

void PatchDocument::layExpander(const PatchItem& item) {
    appendRow({Row::Kind::Expander}, PatchRowID::expander(item.gap));
    const int start = starts_.back();
    std::vector<std::pair<QString, PatchAction>> labels;
    const int g = item.gap;
    if (!item.hidden) {
        labels.emplace_back(QStringLiteral("\u2193 20 more lines"), PatchAction::reveal(g, kPatchRevealStep, 0));
    } else {
        // The count is 64-bit but actions hold ints, so a huge gap is capped.
        const int n = static_cast<int>(std::min<std::int64_t>(*item.hidden, std::numeric_limits<int>::max()));
        // The full reveal is asked for from the lower end when a hunk follows the gap, and from
        // the upper end otherwise.
        const PatchAction all = item.canUp ? PatchAction::reveal(g, 0, n) : PatchAction::reveal(g, n, 0);
        // Up to 20 hidden lines need just one label, since a step would show them all: 20 gives a
        // single label, 21 gives the steps that apply and \"All 21 lines\".
        if (n > kPatchRevealStep) {
            if (item.canDown)
                labels.emplace_back(QStringLiteral("\u2193 20 more lines"),
                                    PatchAction::reveal(g, kPatchRevealStep, 0));
            if (item.canUp)
                labels.emplace_back(QStringLiteral("\u2191 20 more lines"),
                                    PatchAction::reveal(g, 0, kPatchRevealStep));
            labels.emplace_back(QStringLiteral("\u2195 All %1 lines").arg(n), all);
        } else {
            labels.emplace_back(
                n == 1 ? QStringLiteral("\u2195 Show 1 more line") : QStringLiteral("\u2195 Show %1 more lines").arg(n),
                all);
        }
    }
    text_ += QStringLiteral("  ");
    // All text is written before any paint. The row's colour has to span every label and be laid
    // first, because a later paint wins and the labels' accent has to come out on top.
    std::vector<std::pair<int, int>> spans;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) text_ += kPatchLabelGap;
        const int from = static_cast<int>(text_.size());
        text_ += labels[i].first;
        spans.emplace_back(from, static_cast<int>(text_.size()));
    }
    Paint row{Paint::Kind::Styled, start, static_cast<int>(text_.size()) - start};
    row.color = PaletteRole::Secondary;
    paint(row);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        Paint styled{Paint::Kind::Styled, spans[i].first, spans[i].second - spans[i].first};
        styled.color = PaletteRole::Accent;
        paint(styled);
        actions_.push_back(labels[i].second);
        Paint link{Paint::Kind::Link, spans[i].first, spans[i].second - spans[i].first};
        link.action = static_cast<int>(actions_.size()) - 1;
        paint(link);
    }
}

// -- queries ----------------------------------------------------------------

QStringView PatchDocument::rowText(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const int start = starts_[static_cast<std::size_t>(row)];
    // The next row's start less one leaves out the joining line feed; the last row runs to the end
    // of the text. The returned view points into `text_`, so it must not outlive the document.
    const int end =
        row + 1 < rowCount() ? starts_[static_cast<std::size_t>(row) + 1] - 1 : static_cast<int>(text_.size());
    return QStringView(text_).mid(start, end - start);
}

std::span<const PatchDocument::Paint> PatchDocument::paintsOf(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const auto from = static_cast<std::size_t>(paintStarts_[static_cast<std::size_t>(row)]);
    const auto to = static_cast<std::size_t>(paintStarts_[static_cast<std::size_t>(row) + 1]);
    return std::span<const Paint>(paints_).subspan(from, to - from);
}

std::optional<int> PatchDocument::row(qsizetype offset) const {
    if (starts_.empty()) return std::nullopt;
    // Finds the first row starting after the offset and steps back one. With starts 0 and 3,
    // offset 2 (the line feed) is row 0, offset 3 is row 1, and anything past the end is the last
    // row.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    if (it == starts_.begin()) return 0;
    return static_cast<int>(it - starts_.begin()) - 1;
}

std::optional<int> PatchDocument::hunk(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    // Fillers, context and expanders are skipped on the way up, so a row in a gap counts toward
    // the hunk above it. Rows above the first header fall through to that header's hunk.
    for (int r = row; r >= 0; --r) {
        const PatchRowID& id = ids_[static_cast<std::size_t>(r)];
        if (id.kind == PatchRowID::Kind::Header || id.kind == PatchRowID::Kind::Line) return static_cast<int>(id.first);
    }
    if (headers_.empty()) return std::nullopt;
    return static_cast<int>(ids_[static_cast<std::size_t>(headers_.front())].first);
}

std::optional<int> PatchDocument::actionIndexAt(qsizetype offset) const {
    const std::optional<int> r = row(offset);
    if (!r) return std::nullopt;
    // The loop runs on after a match, so the link laid last wins. A line feed has no action,
    // because paints are cut to their row's text.
    std::optional<int> found;
    for (const Paint& p : paintsOf(*r))
        if (p.kind == Paint::Kind::Link && offset >= p.start && offset < p.start + p.length) found = p.action;
    if (found && (*found < 0 || *found >= static_cast<int>(actions_.size()))) return std::nullopt;
    return found;
}

bool PatchDocument::isCollapsedHeader(int row) const {
    if (row < 0 || row >= rowCount() || rows_[static_cast<std::size_t>(row)].kind != Row::Kind::Header) return false;
    return rowText(row).startsWith(u'\u25B8');
}

std::vector<PatchDocument::MenuItem> PatchDocument::hunkMenuItems(int hunk, bool all) const {
    std::vector<MenuItem> items;
    for (const GitStageCommand command : offers(hunk)) {
        // The menu opened from a header's ellipsis needs only the rollback; here Discard becomes
        // the real hunk command, where the header label only opens the menu.
        if (!all && command != GitStageCommand::Discard) continue;
        QString title;
        switch (command) {
            case GitStageCommand::Stage: title = QStringLiteral("Stage This Hunk (s)"); break;
            case GitStageCommand::Unstage: title = QStringLiteral("Unstage This Hunk (u)"); break;
            case GitStageCommand::Discard: title = QStringLiteral("Rollback This Hunk\u2026 (d)"); break;
        }
        items.push_back({title, PatchAction::hunkCommand(command, hunk)});
    }
    return items;
}

double PatchDocument::lineHeightFor(double size, double ascent, double descent, double leading) {
    // Metrics give the descent as a positive depth.
    const double bySize = std::round(size * 18.0 / 11.5);
    const double byFont = std::ceil(ascent + std::abs(descent) + leading) + 3.0;
    return std::max(bySize, byFont);
}

}  // namespace tolvan::ui
