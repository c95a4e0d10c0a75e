/*
 * Wires an EditorTextView, its ruler, the syntax painter and the completion popup into one SQL
 * editor. A user's edit is reported first and then offered to completion, while text from the
 * model comes in through setText(). Changes of dialect or identifiers go through highlight(),
 * which updates both statement splitting and colours. An event filter on the view sees the run and
 * history keys before the view does.
 */
#include "TolvanUI/views/editor/SQLEditor.h"

#include <algorithm>

#include <QKeyEvent>
#include <QVBoxLayout>

#include "TolvanCore/db/completion/SQLCompletion.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/editor/CompletionRecent.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/editor/CompletionPopup.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/LineNumberRuler.h"
#include "TolvanUI/views/editor/SyntaxPainter.h"
#include "TolvanUI/views/keys/KeyPress.h"

namespace tolvan::ui {

namespace {

// Handed to the painter as its limit: a text of exactly this length is still coloured, a longer
// one stays plain.
constexpr qsizetype kSQLEditorColourLimit = 1'000'000;
constexpr std::string_view kSQLEditorRunCommand = "sql.run";
constexpr std::string_view kSQLEditorHistoryCommand = "sql.history";

// Converts the names to the UTF-16 keys the highlighter uses. A null set gives an empty result, so
// no names are coloured.
Highlighter::Identifiers sqlEditorIdentifiers(const SQLEditor::IdentifierKinds* kinds) {
    Highlighter::Identifiers out;
    if (!kinds) return out;
    out.reserve(kinds->size());
    for (const auto& [name, kind] : *kinds) out.emplace(QString::fromStdString(name).toStdU16String(), kind);
    return out;
}

}  // namespace

SQLEditor::SQLEditor(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new EditorTextView(this);
    view_->setCommentLanguage(SyntaxLanguage::Sql);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A little room between the text and its frame.
    view_->document()->setDocumentMargin(5);
    view_->attachRuler();
    layout->addWidget(view_);
    // Focus given to this widget lands in the text view, where the keys are handled.
    setFocusProxy(view_);
    popup_ = new CompletionPopup(view_);
    view_->installEventFilter(this);
    // Attaches the painter to the document with the default dialect, so the text is coloured even
    // if no setter is called.
    highlight();

    connect(view_, &EditorTextView::textEdited, this, [this](const QString& text) {
        // Listeners get the new text before completion starts on it.
        Q_EMIT textEdited(text);
        complete();
    });
    connect(view_, &EditorTextView::selectionMoved, this, &SQLEditor::selectionMoved);
}

SQLEditor::~SQLEditor() = default;

void SQLEditor::setText(const QString& text) {
    // A model that sends the user's own edit back ends here, so the completion popup opened by
    // that edit stays up.
    if (text == view_->text()) return;
    popup_->dismiss();
    // Without a card caret, the view's present offset is passed along to keep the caret in place.
    if (view_->caret()) view_->applyText(text);
    else view_->applyText(text, view_->caretOffset());
}

QString SQLEditor::text() const { return view_->text(); }

void SQLEditor::setDialect(SQLDialect dialect) {
    if (dialect == dialect_) return;
    dialect_ = dialect;
    highlight();
}

void SQLEditor::setIdentifiers(std::shared_ptr<const IdentifierKinds> identifiers) {
    if (identifiers == identifiers_) return;
    identifiers_ = std::move(identifiers);
    highlight();
}

void SQLEditor::setSchema(std::shared_ptr<const DBSchema> schema) {
    schema_ = std::move(schema);
    // complete() does nothing without a schema, so an open popup would no longer be brought up to
    // date.
    if (!schema_) popup_->dismiss();
}

void SQLEditor::setEditorFont(const EditorFontChoices& font) { view_->setEditorFont(font); }

void SQLEditor::setMarksStatement(bool marks) {
    if (view_->ruler()->marksStatement() == marks) return;
    view_->ruler()->setMarksStatement(marks);
    view_->ruler()->update();
}

void SQLEditor::setCaret(EditorCaret* caret) { view_->setCaret(caret); }

void SQLEditor::applyPendingMove() { view_->applyPendingMove(); }

void SQLEditor::attachScrollMemory(std::shared_ptr<ScrollMemory> memory) {
    view_->attachScrollMemory(std::move(memory));
}

void SQLEditor::select(const SelectRequest& request) {
    // appliedSelect_ starts empty rather than at 0, so a first request with id 0 is still carried
    // out.
    if (appliedSelect_ == request.id) return;
    appliedSelect_ = request.id;
    // A scroll restore still waiting would otherwise compete with the reveal below.
    view_->cancelScrollRestore();
    const qsizetype size = view_->text().size();
    // In a text of 10 units, location 8 with length 5 selects 8 to 10, and location 20 leaves a
    // bare caret at 10. Clamping the length against what is left also avoids adding two large
    // numbers.
    const qsizetype from = std::clamp<qsizetype>(request.location, 0, size);
    const qsizetype to = from + std::clamp<qsizetype>(request.length, 0, size - from);
    QTextCursor cursor = view_->textCursor();
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    view_->setTextCursor(cursor);
    view_->revealSelection();
    view_->setFocus(Qt::OtherFocusReason);
}

QString SQLEditor::runKeyText() { return KeyText::command(kSQLEditorRunCommand); }

void SQLEditor::highlight() {
    view_->setStatementDialect(dialect_);
    const auto identifiers = sqlEditorIdentifiers(identifiers_.get());
    // paint() compares its inputs with those of the last call, so a repeat with equal ones
    // re-colours nothing.
    view_->painter()->paint(view_->document(), SyntaxLanguage::Sql, identifiers, dialect_, kSQLEditorColourLimit);
}

void SQLEditor::complete() {
    if (!schema_) return;
    // The callback holds its own share, so the schema it reads stays alive even if setSchema()
    // replaces the member meanwhile.
    const std::shared_ptr<const DBSchema> schema = schema_;
    popup_->offer(false, false, [this, schema](const QString& text, int caret) {
        const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
        // Only the statement under the caret is analysed.
        const auto statement = view_->statements().segmentRange(std::size_t(caret));
        return SQLCompletion::complete(units, std::size_t(caret), *schema, CompletionRecent::shared().texts(),
                                       statement, dialect_.family);
    });
}

bool SQLEditor::isCommandKey(const QKeyEvent& press, std::string_view command) {
    const auto chord = KeyPress::chordOf(press);
    if (!chord) return false;
    const auto chords = Keymap{}.chords(command);
    return std::find(chords.begin(), chords.end(), *chord) != chords.end();
}

bool SQLEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // Left unaccepted, the press goes on to the card's window shortcut.
        if (event->type() == QEvent::ShortcutOverride && isCommandKey(*press, kSQLEditorHistoryCommand)) {
            event->ignore();
            // Ending the event here keeps the view from seeing the override and claiming the key
            // for itself.
            return true;
        }
        if (isCommandKey(*press, kSQLEditorRunCommand)) {
            // Accepting the shortcut override makes Qt deliver the key to the view as a normal
            // press instead of firing a shortcut. That second event is the one that runs, so one
            // stroke reports one run; auto-repeats are swallowed without running.
            event->accept();
            if (event->type() == QEvent::KeyPress && !press->isAutoRepeat()) {
                popup_->dismiss();
                Q_EMIT runRequested();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tolvan::ui
