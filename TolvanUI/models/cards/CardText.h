#pragma once
// Small texts that every card derives the same way: a one-line title from a
// longer text, any caught failure as the shared APIError, and the close
// warning of a card with unsaved text. Pure functions; any thread.

#include <cstddef>
#include <exception>

#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

class CardText {
public:
    // The first non-empty line of `text`, trimmed of spaces and tabs and cut
    // to `limit` characters (grapheme clusters), followed by "…" when it was
    // cut; `fallback` when the first line is blank or there is none. Later
    // lines are never consulted.
    static QString firstLine(const QString& text, const QString& fallback, int limit);

    // The failure as an APIError: itself when it is one, else code "error"
    // with the failure's own description.
    static APIError wrapping(std::exception_ptr failure);

    // Unsaved text of this many UTF-8 bytes: the closed-card list keeps at
    // most a million bytes, so a larger text could not be reopened.
    static CloseWarning unsavedChanges(std::size_t utf8Bytes);
    static constexpr std::size_t kMaxReopenBytes = 1'000'000;

    // A card title shown on one line: "a → b" (else "a vs b") splits into
    // the part before and the part after, shown side by side without the
    // separator; a separator at either end does not split. Paths shorten in
    // the middle, other titles at the end.
    struct TitleParts {
        QString first;
        QString second;  // empty when the title does not split
        bool elideMiddle = false;
        bool operator==(const TitleParts&) const = default;
    };
    static TitleParts titleParts(const QString& title);

    // The first `count` grapheme clusters of `text`.
    static QString leftGraphemes(const QString& text, int count);
    // `text` without its last grapheme cluster.
    static QString dropLastGrapheme(const QString& text);
};

}  // namespace tolvan::ui
