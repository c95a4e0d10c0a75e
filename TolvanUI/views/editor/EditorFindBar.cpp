/*
 * Searches and replaces plain text in one editor, from a bar laid over its top. Typing searches
 * from anchor_, while next, previous and replace go by the editor's selection. Both end in
 * findFrom(), which selects the match in the editor, so that selection is the state the next step
 * starts from. An EditorTextView may hold only part of a long text, so it is filled before a
 * search.
 */
#include "TolvanUI/views/editor/EditorFindBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "TolvanUI/views/editor/EditorTextView.h"

namespace tolvan::ui {

namespace {

// Without focus the buttons leave the caret in the field, so Return still reaches the event filter
// after a click.
QPushButton* findBarButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

EditorFindBar::EditorFindBar(QPlainTextEdit* editor) : QWidget(editor), editor_(editor) {
    setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(4);

    auto* findRow = new QHBoxLayout;
    find_ = new QLineEdit(this);
    find_->setPlaceholderText(QStringLiteral("Find"));
    find_->setClearButtonEnabled(true);
    note_ = new QLabel(this);
    auto* previous = findBarButton(QStringLiteral("Previous"), this);
    auto* next = findBarButton(QStringLiteral("Next"), this);
    auto* done = findBarButton(QStringLiteral("Done"), this);
    findRow->addWidget(find_, 1);
    findRow->addWidget(note_);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(done);
    rows->addLayout(findRow);

    replaceRow_ = new QWidget(this);
    auto* replaceRow = new QHBoxLayout(replaceRow_);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    with_ = new QLineEdit(replaceRow_);
    with_->setPlaceholderText(QStringLiteral("Replace"));
    auto* one = findBarButton(QStringLiteral("Replace"), replaceRow_);
    auto* all = findBarButton(QStringLiteral("Replace All"), replaceRow_);
    replaceRow->addWidget(with_, 1);
    replaceRow->addWidget(one);
    replaceRow->addWidget(all);
    rows->addWidget(replaceRow_);
    replaceRow_->hide();

    // textEdited reports typing only, so the setText() in open() fills the field without
    // searching.
    connect(find_, &QLineEdit::textEdited, this, [this] {
        if (find_->text().isEmpty()) {
            note_->clear();
            return;
        }
        // Each keystroke starts at the same place: with the anchor at 10 and "s" found at 12, "se"
        // can still match at 12.
        findFrom(anchor_, false);
    });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(done, &QPushButton::clicked, this, &EditorFindBar::close);
    connect(one, &QPushButton::clicked, this, &EditorFindBar::replace);
    connect(all, &QPushButton::clicked, this, &EditorFindBar::replaceAll);
    find_->installEventFilter(this);
    with_->installEventFilter(this);
}

QSize EditorFindBar::sizeHint() const { return layout()->sizeHint(); }

// Visibility is asked relative to the bar, so the answer holds while the bar itself is hidden.
bool EditorFindBar::replaces() const { return replaceRow_->isVisibleTo(this); }

void EditorFindBar::open(bool replace, const std::optional<QString>& seed) {
    if (seed) find_->setText(*seed);
    replaceRow_->setVisible(replace);
    anchor_ = editor_->textCursor().selectionStart();
    note_->clear();
    show();
    // Must follow show(): refitMargins() reserves room only for a bar that is not hidden.
    if (auto* view = qobject_cast<EditorTextView*>(editor_)) view->refitMargins();
    find_->setFocus(Qt::ShortcutFocusReason);
    find_->selectAll();
}

void EditorFindBar::close() {
    hide();
    if (auto* view = qobject_cast<EditorTextView*>(editor_)) view->refitMargins();
    editor_->setFocus(Qt::OtherFocusReason);
}

void EditorFindBar::finishFilling() {
    // The search runs over the document: all of the text must be in it.
    if (auto* view = qobject_cast<EditorTextView*>(editor_)) view->finishFilling();
}

bool EditorFindBar::findFrom(int position, bool backwards) {
    const QString needle = find_->text();
    if (needle.isEmpty()) return false;
    finishFilling();
    QTextDocument* document = editor_->document();
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor found = document->find(needle, position, flags);
    if (found.isNull()) {
        // Wrap around to the other end.
        QTextCursor from(document);
        from.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
        found = document->find(needle, from, flags);
    }
    if (found.isNull()) {
        note_->setText(QStringLiteral("Not found"));
        QApplication::beep();
        return false;
    }
    note_->clear();
    editor_->setTextCursor(found);
    editor_->ensureCursorVisible();
    return true;
}

bool EditorFindBar::findNext(bool backwards) {
    const QTextCursor now = editor_->textCursor();
    // Starting at the selection's far edge passes over the current match: with 5 to 8 selected,
    // forward starts at 8 and backward at 5.
    const bool found = findFrom(backwards ? now.selectionStart() : now.selectionEnd(), backwards);
    if (found) anchor_ = editor_->textCursor().selectionStart();
    return found;
}

// The whole selection must equal the field's text, ignoring case as the search does, so replace()
// leaves a longer selection alone.
bool EditorFindBar::selectionMatches() const {
    const QTextCursor now = editor_->textCursor();
    return now.hasSelection() && now.selectedText().compare(find_->text(), Qt::CaseInsensitive) == 0;
}

bool EditorFindBar::replace() {
    if (editor_->isReadOnly() || find_->text().isEmpty()) return false;
    if (selectionMatches()) {
        QTextCursor now = editor_->textCursor();
        now.insertText(with_->text());
        // The cursor copy now stands after the inserted text; handing it back makes findNext()
        // start past it.
        editor_->setTextCursor(now);
    }
    return findNext(false);
}

int EditorFindBar::replaceAll() {
    const QString needle = find_->text();
    if (editor_->isReadOnly() || needle.isEmpty()) return 0;
    // Comes before the edit block because filling runs with undo off, and ending it restores the
    // undo setting.
    finishFilling();
    QTextDocument* document = editor_->document();
    QTextCursor edit(document);
    edit.beginEditBlock();
    int count = 0;
    QTextCursor found = document->find(needle, 0);
    while (!found.isNull()) {
        found.insertText(with_->text());
        ++count;
        // Going on after the inserted text ends the loop even when that text holds the needle: "a"
        // by "aa" turns "aba" into "aabaa", count 2.
        found = document->find(needle, found.position());
    }
    edit.endEditBlock();
    note_->setText(count == 0 ? QStringLiteral("Not found") : QString());
    return count;
}

bool EditorFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Escape && press->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
            // Return replaces from the replace field; from the search field it finds the next
            // match, or the previous one with Shift.
            if (watched == with_) replace();
            else findNext(press->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tolvan::ui
