#pragma once
// The query card's SQL editor: the editor text view with its line number
// ruler, SQL colouring that knows the schema's names, the statement bar
// beside the statement under the caret, completion from the schema under
// the word being typed, one-shot selection requests, the card's caret and
// the run key (the keymap's "sql.run" chord, Ctrl+Enter by default), which
// it reports and leaves to the card. The history key ("sql.history",
// Ctrl+Y) is the card's too: the editor never takes it as its own redo.
// GUI thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QWidget>

#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/text/SyntaxToken.h"
#include "TolvanUI/models/cards/ScrollMemory.h"

class QKeyEvent;

namespace tolvan {
struct DBSchema;
}

namespace tolvan::ui {

class CompletionPopup;
class EditorCaret;
class EditorTextView;
struct EditorFontChoices;

class SQLEditor : public QWidget {
    Q_OBJECT
public:
    // Lower-cased names to the kind they are coloured as (the window's
    // schema identifiers).
    using IdentifierKinds = std::unordered_map<std::string, SyntaxToken::Kind>;

    // Selects `length` units from `location` (both clamped to the text),
    // once per id.
    struct SelectRequest {
        int id = 0;
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const SelectRequest&) const = default;
    };

    explicit SQLEditor(QWidget* parent = nullptr);
    ~SQLEditor() override;

    // The model's text: an equal one changes nothing; another replaces only
    // the changed middle, the caret staying where it was (or the card
    // caret's, when there is one).
    void setText(const QString& text);
    QString text() const;

    // Colouring, statement splitting and completion follow it.
    void setDialect(SQLDialect dialect);
    SQLDialect dialect() const { return dialect_; }
    // Another set (by identity) re-colours; null colours no names.
    void setIdentifiers(std::shared_ptr<const IdentifierKinds> identifiers);
    // Completion runs only with a schema.
    void setSchema(std::shared_ptr<const DBSchema> schema);
    void setEditorFont(const EditorFontChoices& font);
    void setMarksStatement(bool marks);

    // The card's caret: the editor starts at its offset and reports moves to it.
    void setCaret(EditorCaret* caret);
    // Carries out the caret's pending move: focus and reveal.
    void applyPendingMove();
    void attachScrollMemory(std::shared_ptr<ScrollMemory> memory);

    // Carries out a request whose id differs from the last one seen:
    // selects, reveals and takes the focus.
    void select(const SelectRequest& request);
    // Records a request as seen without carrying it out (one that was there
    // when the editor was made).
    void skipSelect(int id) { appliedSelect_ = id; }

    // The run key's text for tool tips and menus ("Ctrl+Enter").
    static QString runKeyText();

    EditorTextView* textView() const { return view_; }
    CompletionPopup* popup() const { return popup_; }

Q_SIGNALS:
    // The user's edit, after it was made.
    void textEdited(const QString& text);
    // Every selection change: its start and end (equal for a caret).
    void selectionMoved(qsizetype start, qsizetype end);
    // The run key was pressed in the editor.
    void runRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void highlight();
    void complete();
    static bool isCommandKey(const QKeyEvent& press, std::string_view command);

    EditorTextView* view_ = nullptr;
    CompletionPopup* popup_ = nullptr;
    SQLDialect dialect_ = SQLDialect::postgres;
    std::shared_ptr<const IdentifierKinds> identifiers_;
    std::shared_ptr<const DBSchema> schema_;
    std::optional<int> appliedSelect_;
};

}  // namespace tolvan::ui
