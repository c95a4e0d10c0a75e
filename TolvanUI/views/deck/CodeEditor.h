#pragma once
// The editable code view of a card: the editor text view in the editor
// font with its line-number ruler, wrapping on or off, colouring for the
// card's language, the card's caret and remembered scroll position, and the
// ruler's run marks. It keeps no card state of its own: the card passes its
// text and settings in and hears back each edit. The keymap's editor keys
// (find, go to line with Ctrl+L, comment toggle) work in it. GUI thread only.

#include <optional>

#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanUI/views/editor/EditorTextView.h"

namespace tolvan::ui {

class CodeEditor : public EditorTextView {
    Q_OBJECT
public:
    // Files longer than this (UTF-16 units) are shown uncoloured.
    static constexpr qsizetype kColourLimit = 1'000'000;

    explicit CodeEditor(QWidget* parent = nullptr);

    void setWraps(bool wraps);
    bool wraps() const { return lineWrapMode() != NoWrap; }
    void setEditable(bool editable);
    // Colours the text for `language` and uses its comment syntax.
    void setLanguage(SyntaxLanguage language);
    // Replaces the text when it differs, keeping the caret at `caret`
    // (clamped to the new length).
    void setCodeText(const QString& text, qsizetype caret = 0);
    // Refits the gutter only when the runs differ.
    void setGutterRuns(const std::optional<GutterRuns>& runs);
    // What a click on a run mark runs.
    void setOnRun(std::function<void(const QString&)> action);
    int gutterFits() const { return gutterFits_; }
    int gutterWidth() const;

private:
    int gutterFits_ = 0;
};

}  // namespace tolvan::ui
