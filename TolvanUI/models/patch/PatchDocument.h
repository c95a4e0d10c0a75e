#pragma once
// One file's patch laid out for one side of the patch view: one text with a
// row per line (rows joined by line feeds), and beside it what a view needs to
// paint it (row kinds, line numbers, colour runs by palette role), map a
// click or a key to a hunk (ids, headers, action ranges) and keep its place
// across rebuilds (ids and index). The split layout makes an old and a new
// document whose rows pair one to one. Built on a worker thread from values
// it owns and never changed afterwards, so the views share it by pointer and
// read it on the GUI thread without locks. Fonts are resolved by the views:
// the document only names the font spec it was laid out for.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QString>
#include <QStringView>

#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/text/SyntaxToken.h"
#include "TolvanUI/models/patch/PatchAction.h"
#include "TolvanUI/models/patch/PatchItem.h"
#include "TolvanUI/models/patch/PatchLayout.h"
#include "TolvanUI/models/patch/PatchRowID.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"

namespace tolvan {
struct GitFileDiff;
struct GitHunk;
}  // namespace tolvan

namespace tolvan::ui {

enum class PaletteRole;
struct ContextFile;
struct PatchSource;
struct PatchState;

class PatchDocument {
public:
    enum class Side : std::uint8_t { Unified, Old, New };

    struct Row {
        enum class Kind : std::uint8_t {
            Header = 0,
            Context = 1,
            Added = 2,
            Removed = 3,
            Filler = 4,
            Expander = 5,
            Note = 6
        };
        Kind kind = Kind::Context;
        std::optional<std::int64_t> oldLine;
        std::optional<std::int64_t> newLine;
        bool noNewline = false;  // git's no-newline marker follows the line
        bool operator==(const Row&) const = default;
    };

    // The layout's input: an item, or an empty row (a filler with its number,
    // unique within a split pair) that keeps the two sides aligned.
    struct Cell {
        PatchItem item;
        std::optional<int> filler;
        static Cell of(const PatchItem& item) { return {item, std::nullopt}; }
        static Cell fillerRow(int number) { return {PatchItem{}, number}; }
        bool operator==(const Cell&) const = default;
    };

    // One attribute over a stretch of the text (offsets in `text`). Paints are
    // kept in the order they were laid, row by row; a later one wins over an
    // earlier one on the same characters and attribute, so a label's colour
    // beats its row's. Word marks are backgrounds and combine with syntax.
    struct Paint {
        enum class Kind : std::uint8_t { Syntax, Changed, Styled, Link };
        Kind kind = Kind::Styled;
        int start = 0;
        int length = 0;
        SyntaxToken::Kind token = SyntaxToken::Kind::Keyword;  // Syntax
        bool added = false;                                    // Changed: a word of an added line
        PaletteRole color{};                                   // Styled: the foreground
        int action = -1;                                       // Link: index into actions()
        bool operator==(const Paint&) const = default;
    };

    // One gap's new-side lines and the offset from a new-side to an old-side number.
    struct GapBounds {
        std::int64_t first = 1;
        std::optional<std::int64_t> last;  // none when the file's end is not known
        std::int64_t offset = 0;
        bool operator==(const GapBounds&) const = default;
    };

    struct MenuItem {
        QString title;
        PatchAction action;
        bool operator==(const MenuItem&) const = default;
    };

    using Documents = std::vector<std::shared_ptr<const PatchDocument>>;

    // The items of a file in display order: gap 0, header 0, lines of hunk 0,
    // gap 1, ..., gap n, then the truncation note. The state's hunk actions
    // play no part.
    static std::vector<PatchItem> makeItems(const PatchSource& source, const PatchState& state,
                                            const ContextFile* context);
    static GapBounds gapBounds(std::size_t gap, const std::vector<GitHunk>& hunks, const ContextFile* context,
                               std::optional<std::int64_t> newLines);
    // Old and new cells of equal length: each removed run pairs with the added
    // run right after it, the shorter side filled with empty rows at the bottom.
    static std::pair<std::vector<Cell>, std::vector<Cell>> splitRows(const GitFileDiff& file,
                                                                     const std::vector<PatchItem>& items);

    // Everything the diff card needs: one unified document with the state's
    // hunk actions, or the old document (no hunk actions) then the new one.
    static Documents build(const PatchSource& source, const PatchState& state, const ContextFile* context,
                           PatchLayout layout, const EditorFontChoices& font);

    PatchDocument(const PatchSource& source, const std::vector<Cell>& cells, const ContextFile* context, Side side,
                  EditorFontChoices font, std::vector<GitStageCommand> hunkActions,
                  std::map<int, std::vector<GitStageCommand>> hunkOffers = {});

    Side side() const { return side_; }
    const QString& text() const { return text_; }
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<int>& starts() const { return starts_; }
    const std::vector<PatchRowID>& ids() const { return ids_; }
    const std::vector<PatchAction>& actions() const { return actions_; }
    int columns() const { return columns_; }
    const std::vector<int>& headers() const { return headers_; }
    const std::unordered_map<PatchRowID, int>& index() const { return index_; }
    const std::vector<GitStageCommand>& hunkActions() const { return hunkActions_; }
    // What one hunk offers: its own list when the state names one, else
    // every hunk action of the document.
    const std::vector<GitStageCommand>& offers(int hunk) const;
    const EditorFontChoices& font() const { return font_; }
    const std::vector<Paint>& paints() const { return paints_; }

    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The row's text without its line feed; empty out of range.
    QStringView rowText(int row) const;
    // The paints that fall in one row, in laying order.
    std::span<const Paint> paintsOf(int row) const;
    // The last row whose start is at or before `offset` (0 before the first);
    // none without rows.
    std::optional<int> row(qsizetype offset) const;
    // The hunk of the nearest header or line row at or above `row`, else the
    // first header's hunk; none out of range or when no row has a hunk.
    std::optional<int> hunk(int row) const;
    // The largest old or new number of any row; 0 without numbers.
    std::int64_t maxLineNumber() const { return maxLineNumber_; }
    // The action the character at `offset` stands for (a later link wins).
    std::optional<int> actionIndexAt(qsizetype offset) const;
    // A header row whose hunk shows as its header only.
    bool isCollapsedHeader(int row) const;
    // The hunk commands as menu items, in hunk-action order: all of them, or
    // only the rollback when `all` is false.
    std::vector<MenuItem> hunkMenuItems(int hunk, bool all) const;

    // Height of every row for an editor font of `size` with these metrics:
    // the larger of size x 18 / 11.5 (rounded) and the font's own line + 3.
    static double lineHeightFor(double size, double ascent, double descent, double leading);

private:
    void appendRow(const Row& row, const PatchRowID& id);
    void layHeader(const PatchSource& source, const PatchItem& item);
    void layExpander(const PatchItem& item);
    void paint(Paint paint);

    Side side_;
    QString text_;
    std::vector<Row> rows_;
    std::vector<int> starts_;
    std::vector<PatchRowID> ids_;
    std::vector<PatchAction> actions_;
    int columns_ = 0;
    std::vector<int> headers_;
    std::unordered_map<PatchRowID, int> index_;
    std::vector<GitStageCommand> hunkActions_;
    std::map<int, std::vector<GitStageCommand>> hunkOffers_;
    EditorFontChoices font_;
    std::vector<Paint> paints_;
    std::vector<int> paintStarts_;  // per row its first paint, plus the end
    std::int64_t maxLineNumber_ = 0;
};

}  // namespace tolvan::ui
