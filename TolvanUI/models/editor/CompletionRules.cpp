/*
 * Decides when a completion list appears, how keys drive it and what accepting an entry changes. A
 * text change goes through asks first and, once there is a result, through opens; both classify
 * the character before the caret with before. While the list shows, keyFor translates a key press
 * and moved applies Up or Down to the row. Every function works from its arguments alone and keeps
 * no state.
 */
#include "TolvanUI/models/editor/CompletionRules.h"

#include <algorithm>

namespace tolvan::ui {

CompletionRules::Before CompletionRules::before(const QString& text, qsizetype caret) {
    if (caret <= 0 || caret > text.size()) return Before::Other;
    const char16_t c = text.at(caret - 1).unicode();
    // Only ASCII letters, digits and the underscore count as word characters; an accented letter
    // falls through to Other.
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_')
        return Before::Word;
    if (c == u'.') return Before::Dot;
    if (c == u' ') return Before::Space;
    return Before::Other;
}

bool CompletionRules::asks(const QString& text, qsizetype selectionStart, qsizetype selectionEnd) {
    if (selectionStart != selectionEnd || selectionStart <= 0) return false;
    return before(text, selectionStart) != Before::Other;
}

bool CompletionRules::opens(const QString& text, qsizetype caret, const SQLCompletion::Result& result,
                            bool completeAfterSpace) {
    if (result.entries.empty()) return false;
    switch (before(text, caret)) {
        case Before::Word:
        case Before::Dot: return true;
        // After a space the list needs either the caller's setting or an eager result, or it would
        // show up after every word.
        case Before::Space: return completeAfterSpace || result.eager;
        case Before::Other: return false;
    }
    return false;
}

std::optional<CompletionRules::Key> CompletionRules::keyFor(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is ignored, so Enter on the number pad accepts too; Shift, Ctrl, Alt or Meta
    // leaves the key to the editor.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return std::nullopt;
    switch (qtKey) {
        case Qt::Key_Down: return Key::Down;
        case Qt::Key_Up: return Key::Up;
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::Accept;
        case Qt::Key_Escape: return Key::Close;
        default: return std::nullopt;
    }
}

int CompletionRules::moved(Key key, int selected, int count) {
    if (count <= 0) return 0;
    if (key == Key::Down) return std::min(selected + 1, count - 1);
    if (key == Key::Up) return std::max(selected - 1, 0);
    return selected;
}

PaletteRole CompletionRules::matchRole() { return PaletteRole::Accent; }

CompletionRules::Edit CompletionRules::accept(const QString& text, const SQLRange& range,
                                              const SQLCompletion::Entry& entry, bool spaceAfterColumn) {
    const qsizetype size = text.size();
    Edit edit;
    edit.from = std::min(qsizetype(range.location), size);
    // Both ends are cut to the text before subtracting, so a range reaching past the end removes
    // only what is there.
    edit.removed = std::min(qsizetype(range.end()), size) - edit.from;
    const QString insert = QString::fromStdString(entry.insert.empty() ? entry.text : entry.insert);
    edit.spaced = spaceAfterColumn && entry.kind == SQLCompletion::Entry::Kind::Column;
    edit.inserted = edit.spaced ? insert + QLatin1Char(' ') : insert;
    // Replacing 2 units at 7 with "name" and a space gives 7 + 5 = 12, after the space.
    edit.caret = edit.from + edit.inserted.size();
    // caretBack counts from the end of the entry's own text, so an added space is stepped over
    // first. "count()" put in at 0 with caretBack 1 leaves the caret at 6, between the
    // parentheses. The caret stops at the start of the insertion.
    if (entry.caretBack >= 1)
        edit.caret = std::max<qsizetype>(edit.from, edit.caret - entry.caretBack - (edit.spaced ? 1 : 0));
    return edit;
}

// Three entries give 3 * 22 + 32 = 98; 25 entries count as 10 and give 252.
int CompletionRules::listHeight(int entries) { return std::clamp(entries, 0, kVisibleRows) * kRowHeight + kListChrome; }

std::optional<qsizetype> CompletionRules::matchAt(const QString& text, const QString& partial) {
    if (partial.isEmpty()) return std::nullopt;
    const qsizetype at = text.indexOf(partial, 0, Qt::CaseInsensitive);
    if (at < 0) return std::nullopt;
    return at;
}

}  // namespace tolvan::ui
