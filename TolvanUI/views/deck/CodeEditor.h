#pragma once
// The editable code view of a card: a plain-text editor in the editor font
// with a line-number gutter, wrapping on or off, the card's caret and
// remembered scroll position, and the gutter's run marks. It keeps no card
// state of its own: the card passes its text and settings in and hears back
// each edit. The keymap's go-to-line key (Ctrl+L) asks for a line and
// moves the caret there. GUI thread only.

#include <memory>
#include <optional>

#include <QPlainTextEdit>
#include <QPointer>

#include "TolvanUI/models/deck/ScrollMemory.h"
#include "TolvanUI/models/editor/EditorFontChoices.h"

namespace tolvan::ui {

class EditorCaret;
class PartPromptSheet;

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    // True when the font changed.
    bool setEditorFont(const EditorFontChoices& spec);
    const EditorFontChoices& editorFont() const { return font_; }
    void setWraps(bool wraps);
    bool wraps() const { return lineWrapMode() != NoWrap; }
    void setEditable(bool editable);
    // Replaces the text when it differs, keeping the caret at `caret`
    // (clamped to the new length).
    void setCodeText(const QString& text, qsizetype caret = 0);
    qsizetype caretOffset() const;
    void setCaretOffset(qsizetype offset, bool reveal);
    // The card's caret: the editor starts at its offset (revealing it only
    // when no scroll position is remembered), reports every selection move
    // to it (typing marked as such, so it never counts as a jump) and carries
    // out a pending move by focusing and revealing.
    void setCaret(EditorCaret* caret);
    // Runs the caret's pending move, if any; the card calls it on each update.
    void applyPendingMove();
    bool isEditing() const { return editing_; }
    // Restores a remembered non-zero origin, then records every scroll into it.
    void attachScrollMemory(std::shared_ptr<ScrollMemory> memory);
    // Opens the "Go to Line" prompt over the window; its "Go" moves the caret.
    void askGoToLine();
    PartPromptSheet* goToLinePrompt() const;
    // Puts an empty selection where `input` ("12" or "12:5") points,
    // reveals it and takes the focus; false, changing nothing, when the
    // input names no place.
    bool goToLine(const QString& input);
    // Refits the gutter only when the runs differ.
    void setGutterRuns(const std::optional<GutterRuns>& runs);
    int gutterFits() const { return gutterFits_; }
    int gutterWidth() const;

Q_SIGNALS:
    // The user's edit, after it was made.
    void textEdited(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CodeEditorGutter;
    void refitGutter();
    void paintGutter(QPaintEvent* event);

    QWidget* gutter_ = nullptr;
    EditorFontChoices font_{QString(), 0};
    std::shared_ptr<ScrollMemory> memory_;
    std::optional<GutterRuns> runs_;
    QPointer<EditorCaret> caret_;
    QPointer<PartPromptSheet> goToLine_;
    bool editing_ = false;  // from an accepted edit until the next turn
    bool settingText_ = false;
    bool restoring_ = false;
    int gutterFits_ = 0;
};

}  // namespace tolvan::ui
