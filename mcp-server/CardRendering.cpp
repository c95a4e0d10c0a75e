// The text block of one card, in the overview (read_workspace) or in full
// (read_card): the card's heading and provenance, then its kind's lines
// (CardTexts).

#include <algorithm>

#include "mcp-server/CardTexts.h"
#include "mcp-server/TextGuards.h"
#include "mcp-server/WorkspaceTools.h"

namespace tolvan {

using namespace TextGuards;

// Writes the lines that cards of all kinds share, then appends the text of the card's own kind.
// position counts from zero and is shown from one, as is the number of the card it was opened
// from, so both follow the workspace's order.
std::string WorkspaceTools::renderCard(const Card& card, std::size_t position, const Investigation& workspace,
                                       const std::vector<ConnectionName>& names, std::int64_t maxRows,
                                       std::int64_t rowOffset, bool full) {
    std::string block = "\n## card " + std::to_string(position + 1) + " \u00b7 " +
                        std::string(kindName(card.body.kind())) + (card.flagged ? " \u00b7 flagged" : "") + "\n";
    block += "id: " + card.id.text() + ", created " + secondsDate(card.createdAt.millisSinceEpoch) + "\n";
    if (card.origin) {
        std::optional<std::size_t> from;
        // Only the origin's id is matched, so the number shown is where that card stands now; the
        // search ends at the first match. When it is gone, the label kept with the origin still
        // says where this card came from.
        for (std::size_t k = 0; k < workspace.cards.size() && !from; ++k)
            if (workspace.cards[k].id == card.origin->card) from = k;
        if (from)
            block += "opened from: card " + std::to_string(*from + 1) + ", " + quoted(card.origin->label, 200) + "\n";
        else
            block += "opened from: " + quoted(card.origin->label, 200) + " (that card is no longer in the workspace)\n";
    }

    // The lambda holds names by reference and the scope is a temporary, so neither may be kept
    // past this call.
    block += CardTexts::block(card.body, {[this, &names](const std::string& id) { return labelOf(id, names); }, reader_,
                                          maxRows, rowOffset, full});
    return block;
}

// Renders one window of a saved result: maxRows rows from rowOffset, which counts from zero and
// must not be negative.
std::string WorkspaceTools::renderSavedResult(const QueryResult& result, std::int64_t maxRows, std::int64_t rowOffset,
                                              std::int64_t cellLimit, bool shortForm) {
    const auto rowCount = static_cast<std::int64_t>(result.rows.size());
    std::string text = "last result, saved " + secondsDate(result.ranAt.millisSinceEpoch) + " (" +
                       std::to_string(result.durationMs) + " ms, a snapshot: the db may differ now): " +
                       plural(static_cast<std::int64_t>(result.columns.size()), "column") + ", " +
                       plural(rowCount, "row") + "\n";
    text += renderColumns(result.columns);
    // A maxRows of zero still describes the result and its columns, without a table.
    if (rowCount == 0 || maxRows <= 0) return text;
    // With 120 rows, an offset of 100 and at most 50 rows, start is 100 and end 120, shown as
    // "rows 101-120 of 120". An offset of 120 or more makes start equal end and gets the "no rows"
    // answer.
    const std::int64_t start = std::min(rowCount, rowOffset);
    const std::int64_t end = std::min(start + maxRows, rowCount);
    if (start >= end) return text + "no rows from " + std::to_string(rowOffset) + " on\n";
    text += "rows " + std::to_string(start + 1) + "-" + std::to_string(end) + " of " + std::to_string(rowCount) + ":\n";
    text += renderRows(result.columns, result.rows, static_cast<std::size_t>(start), static_cast<std::size_t>(end),
                       cellLimit);
    // end is a count of rows passed and so also the next zero-based offset: after rows 1-50,
    // row_offset 50 goes on with row 51.
    if (end < rowCount)
        text += "[cut: rows " + std::to_string(end + 1) + "-" + std::to_string(rowCount) + " not shown" +
                (shortForm ? std::string(", read_card with row_offset for more")
                           : ", ask again with row_offset " + std::to_string(end)) +
                "]\n";
    return text;
}

}  // namespace tolvan
