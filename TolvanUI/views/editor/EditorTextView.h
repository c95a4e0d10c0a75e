#pragma once
// The one text view of every code view (the card deck's code editor, the
// SQL editor): a plain-text editor in the editor font with syntax colouring
// through its own painter, an SQL statement index that follows every edit,
// a tinted band behind the caret's line while it has the focus, the editor
// key commands (find, find and replace, next and previous match, go to
// line, comment toggle), minimal text replacement when the model's text
// changes, the card's caret and a remembered scroll position. Its line
// number ruler and find bar live inside it, beside and above the text.
// Texts and offsets are QString (UTF-16) indices of the whole text, line
// breaks as line feeds. GUI thread only.

#include <memory>
#include <optional>
#include <utility>

#include <QPlainTextEdit>
#include <QPointer>

#include "TolvanCore/sql/SQLStatements.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanUI/models/cards/ScrollMemory.h"
#include "TolvanUI/models/runtime/keys/EditorCommands.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/models/workspace/CaretLink.h"

class QTimer;

namespace tolvan::ui {

class EditorCaret;
class EditorFindBar;
class LineNumberRuler;
class PartPromptSheet;
class SyntaxPainter;

class EditorTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorTextView(QWidget* parent = nullptr);
    ~EditorTextView() override;

    // Normalised first; true when the font changed. The ruler refits.
    bool setEditorFont(const EditorFontChoices& spec);
    // The font last applied; the default family and size before any.
    EditorFontChoices editorFont() const;
    // The font text is shown in: the editor font once one was applied.
    QFont codeFont() const;

    void setCommentLanguage(SyntaxLanguage language) { commentLanguage_ = language; }
    SyntaxLanguage commentLanguage() const { return commentLanguage_; }
    SyntaxPainter* painter() const { return painter_; }
    // The ruler, made on the first call; kept for the view's life.
    LineNumberRuler* attachRuler();
    LineNumberRuler* ruler() const { return ruler_; }
    EditorFindBar* findBar() const { return findBar_; }

    // The text as the model holds it: line breaks as line feeds, every
    // other character as typed (no-break spaces stay). Kept up to date
    // edit by edit, so reading it costs no copy of the document.
    const QString& text() const;
    // Puts a model text in, replacing only the changed middle (one undo
    // step), with line breaks made line feeds; the caret goes to `caret`,
    // else to the card caret's offset, else 0, clamped. Typing marks and
    // textEdited stay quiet. A long text going into an empty view is
    // filled in: the lines through the caret's screen at once, the rest
    // in pieces on the following turns, outside the undo history; text()
    // holds the whole text from the start.
    void applyText(const QString& text, std::optional<qsizetype> caret = std::nullopt);
    // Texts longer than this (UTF-16 units) going into an empty view are
    // filled in piece by piece, about this much a turn.
    static constexpr qsizetype kFillPiece = 256 * 1024;
    // True while part of the text is not in the document yet.
    bool isFilling() const { return fillAt_.has_value(); }
    // Puts the rest of a text being filled in now; nothing when none is.
    void finishFilling();
    qsizetype caretOffset() const;
    // An empty selection at `offset` (clamped) at once; with `reveal` it is
    // scrolled into view at once.
    void setCaretOffset(qsizetype offset, bool reveal);
    // An empty selection at `offset` at once; revealed and focused on the
    // next turn, as the flags ask.
    void placeCaret(qsizetype offset, bool focus, bool reveal);
    // Scrolls the selection into view; when it fits beside the left edge,
    // without a horizontal offset.
    void revealSelection();

    // The card's caret: the view starts at its offset (revealing it only
    // when no scroll position is remembered), reports every selection move
    // to it (typing marked as such, so it never counts as a jump) and
    // carries out a pending move by focusing and revealing (the focus once
    // a panel open over the cards lets the keys go).
    void setCaret(EditorCaret* caret);
    EditorCaret* caret() const;
    void applyPendingMove();
    // Takes the keyboard one turn later when the caret asks for it and the
    // view shows; a hidden view takes it when it is shown. While a panel
    // shown over the cards holds the keys (find in files, shown again once
    // the palette closed), it takes them when that panel lets them go.
    void takeKeysIfWanted();
    // After a reveal: opens the find bar on the caret's asked find.
    void applyPendingFind();
    // Scrolls so the caret's line sits in the upper third of the view.
    void scrollCaretToUpperThird();
    // True from an edit of the user's until the next turn.
    bool isEditing() const { return link_.editing; }

    // Restores a remembered origin other than the top, then records every
    // scroll into the memory.
    void attachScrollMemory(std::shared_ptr<ScrollMemory> memory);
    bool isRestoringScroll() const { return restoringScroll_; }
    // A caret or selection request wins over a restoration still waiting.
    void cancelScrollRestore() { restoringScroll_ = false; }

    // The SQL statements of the text, brought up to date from the edits
    // recorded since the last read (the first read starts recording).
    const SQLStatements::Index& statements();
    // Another dialect family re-splits on the next read.
    void setStatementDialect(SQLDialect dialect);

    // The band behind the caret's line, in viewport coordinates: only while
    // focused with an empty selection; over every wrapped line of it.
    std::optional<QRectF> currentLineRect() const;

    // Runs one editor command as its key would.
    void runCommand(EditorCommand command);
    // Opens the "Go to Line" prompt over the window; its "Go" moves the caret.
    void askGoToLine();
    PartPromptSheet* goToLinePrompt() const;
    // Puts an empty selection where `input` ("12" or "12:5") points, reveals
    // it and takes the focus; false, changing nothing, when it names no place.
    bool goToLine(const QString& input);
    // Comments or uncomments the selected lines as one undoable edit; beeps
    // when the view is read-only or the language has no comments.
    bool toggleComment();

    // Lays out the ruler and the find bar around the text.
    void refitMargins();

Q_SIGNALS:
    // The user's edit, after it was made.
    void textEdited(const QString& text);
    // Every selection change: its start and end (equal for a caret).
    void selectionMoved(qsizetype start, qsizetype end);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class LineNumberRuler;  // lays its numbers out along the text's blocks
    std::optional<EditorCommand> commandOf(const QKeyEvent& press) const;
    void documentChanged(int position, int removed, int added);
    // Brings the kept text along one edit of the document; false when the
    // reported range does not fit it, so it must be read anew.
    bool followEdit(int position, int removed, int added);
    // Whether a change the document reports leaves the kept text as it was
    // (colours painted again), judged against the kept text before it.
    bool formatOnly(int position, int removed, int added) const;
    // The document's text with line breaks as line feeds.
    QString documentText() const;
    // Appends the kept text's next part, through the line end after `until`.
    void fillTo(qsizetype until);
    void fillNext();
    void endFill();
    // The line count the ruler makes room for (the whole text's while
    // filling) and whether the last line is empty.
    std::pair<int, bool> rulerLines() const;
    void selectionChangedHere();
    void updateTint();
    void restoreScroll();
    // The keys for this text, now or once the panel holding them lets go.
    void takeKeysPastPanels();

    std::optional<EditorFontChoices> editorFont_;
    std::optional<QRectF> tinted_;  // content coordinates
    bool focused_ = false;
    SyntaxLanguage commentLanguage_ = SyntaxLanguage::Plain;
    SyntaxPainter* painter_ = nullptr;
    SQLStatements::Index statementIndex_;
    bool observingEdits_ = false;
    qsizetype knownLength_ = 0;
    mutable QString text_;
    mutable bool textStale_ = true;
    std::shared_ptr<ScrollMemory> memory_;
    bool restoringScroll_ = false;
    // The caret of the shown card, and whether the view's own change of
    // text is moving the selection, so that it never counts as a jump.
    CaretLink link_;
    QPointer<PartPromptSheet> goToLine_;
    QMetaObject::Connection afterPanel_;  // waits for a panel to let the keys go
    LineNumberRuler* ruler_ = nullptr;
    bool findWaitsForText_ = false;  // a reveal came before the text; its find waits
    EditorFindBar* findBar_ = nullptr;
    bool applying_ = false;
    // Whether a change since the document's last contentsChanged touched
    // its characters.
    bool charactersChanged_ = false;
    // While filling: how much of the kept text is in the document, the
    // whole text's block count, and the undo setting to restore.
    std::optional<qsizetype> fillAt_;
    int fillBlocks_ = 0;
    bool fillUndo_ = true;
    bool fillInserting_ = false;
    QTimer* fillTimer_ = nullptr;
};

}  // namespace tolvan::ui
