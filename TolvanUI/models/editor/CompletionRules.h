#pragma once
// The decisions of the completion list shown under the word being typed:
// whether a text change opens it (from the character before the caret and
// the completer's answer), what its keys do, the colour of the typed part
// and the edit an accepted entry makes. Offsets are QString
// (UTF-16) indices of the whole text. Pure functions; any thread.

#include <optional>

#include <QString>
#include <Qt>

#include "TolvanCore/db/completion/SQLCompletion.h"
#include "TolvanCore/sql/SQLRange.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

struct CompletionRules {
    CompletionRules() = delete;

    static constexpr int kVisibleRows = 10;
    static constexpr int kRowHeight = 22;
    // The list's top inset and its footer below the rows.
    static constexpr int kListChrome = 32;

    // What the character before the caret asks for.
    enum class Before { Word, Dot, Space, Other };
    static Before before(const QString& text, qsizetype caret);

    // Whether the completer is asked at all: only for a caret (no selection)
    // after something, with a word character, "." or a space before it.
    static bool asks(const QString& text, qsizetype selectionStart, qsizetype selectionEnd);
    // Whether the answer opens the list: some entries, and a word character
    // or "." before the caret, or a space when the caller completes after
    // spaces or the completer asks to be shown.
    static bool opens(const QString& text, qsizetype caret, const SQLCompletion::Result& result,
                      bool completeAfterSpace);

    enum class Key { Down, Up, Accept, Close };
    // The list's use of a key press while it shows; none for every other
    // key (modified ones included: Ctrl+Enter is the run key, not an accept).
    static std::optional<Key> keyFor(int qtKey, Qt::KeyboardModifiers modifiers);
    // The highlighted row after Down or Up: stops at the ends.
    static int moved(Key key, int selected, int count);

    // The colour of the typed part inside each row's text: the accent teal,
    // which stands apart from every kind badge's colour.
    static PaletteRole matchRole();

    // The edit an accepted entry makes: `range` (cut to the text) replaced by
    // the entry's insert text, one space after a column when asked; the caret
    // after it, stepped back by the entry's caretBack.
    struct Edit {
        qsizetype from = 0;
        qsizetype removed = 0;
        QString inserted;
        qsizetype caret = 0;
        bool spaced = false;
        bool operator==(const Edit&) const = default;
    };
    static Edit accept(const QString& text, const SQLRange& range, const SQLCompletion::Entry& entry,
                       bool spaceAfterColumn);

    // The list's height for a number of entries (rows beyond ten scroll).
    static int listHeight(int entries);
    // Where the typed part occurs in an entry's text, compared without
    // regard to case: its start, or none (an empty part is nowhere).
    static std::optional<qsizetype> matchAt(const QString& text, const QString& partial);
};

}  // namespace tolvan::ui
