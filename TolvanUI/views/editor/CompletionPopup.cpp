/*
 * Shows a completion list under the word being typed in a text or line edit and puts the accepted
 * entry into it. offer() reads the input's text and selection, asks the given completion and
 * either closes the list or stores the entries, range and typed part, which the row model and the
 * delegate read straight from the popup. The input keeps the focus: an event filter sees its keys
 * first, and keys that land on the popup are sent back to it. accept() closes the list, then
 * applies the edit that CompletionRules works out, with a flag that keeps this edit from opening
 * the list again. CompletionRules also decides when to ask, when to open and what each key does.
 */
#include "TolvanUI/views/editor/CompletionPopup.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QVBoxLayout>

#include "TolvanUI/models/editor/CompletionRecent.h"
#include "TolvanUI/models/editor/CompletionRules.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/editor/DocumentText.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

// The rows of the list: one per entry; the delegate reads the entries.
class CompletionPopupRows : public QAbstractListModel {
public:
    explicit CompletionPopupRows(const CompletionPopup* popup) : QAbstractListModel(nullptr), popup_(popup) {}
    int rowCount(const QModelIndex& parent) const override {
        // A list has rows only under the invalid root index; a valid parent is a row and has no
        // children.
        return parent.isValid() ? 0 : int(popup_->entries().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Other roles get an empty value, as the delegate takes the rest of an entry from the
        // popup itself.
        if (!index.isValid() || index.row() >= rowCount({}) || role != Qt::DisplayRole) return {};
        return QString::fromStdString(popup_->entries()[std::size_t(index.row())].text);
    }
    // The model keeps no copy of the entries, so an empty reset is enough to make the view ask for
    // the count and rows again. It has to follow each replacement of the popup's entries.
    void refill() {
        beginResetModel();
        endResetModel();
    }

private:
    const CompletionPopup* popup_;
};

namespace {

constexpr int kCompletionPopupWidth = 460;
constexpr int kCompletionPopupFooter = 28;

struct CompletionPopupBadge {
    const char* symbol;
    PaletteRole role;
};

// A value outside the listed kinds falls through the switch and gets the keyword's badge.
CompletionPopupBadge completionPopupBadge(SQLCompletion::Entry::Kind kind) {
    using Kind = SQLCompletion::Entry::Kind;
    switch (kind) {
        case Kind::Column: return {"c", PaletteRole::SyntaxType};
        case Kind::Table: return {"t", PaletteRole::Blue};
        case Kind::Keyword: return {"k", PaletteRole::SyntaxKeyword};
        case Kind::Op: return {"=", PaletteRole::SyntaxKeyword};
        case Kind::Function: return {"f", PaletteRole::SyntaxFunction};
        case Kind::Type: return {"::", PaletteRole::SyntaxType};
    }
    return {"k", PaletteRole::SyntaxKeyword};
}

// One row: the kind's badge, the text with the typed part marked, the owner
// in brackets, the detail at the right.
class CompletionPopupDelegate : public QStyledItemDelegate {
public:
    CompletionPopupDelegate(const CompletionPopup* popup, QObject* parent)
        : QStyledItemDelegate(parent), popup_(popup) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {kCompletionPopupWidth - 8, CompletionRules::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The delegate indexes the popup's entries directly, so a row beyond them is not drawn.
        if (index.row() < 0 || std::size_t(index.row()) >= popup_->entries().size()) return;
        const SQLCompletion::Entry& entry = popup_->entries()[std::size_t(index.row())];
        const bool dark = Palette::isDark(option.widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(4, 0, -4, 0);
        PartPaint::rowHighlight(*painter, row, index.row() == popup_->selectedRow(),
                                option.state.testFlag(QStyle::State_MouseOver), 0, 0, dark);
        // x is the running left edge of the row: the badge, each run of text and the owner move it
        // on, and the detail takes what is left.
        double x = row.left() + 8;
        const double middle = row.center().y();

        const auto badge = completionPopupBadge(entry.kind);
        const QColor tone = Palette::color(badge.role, dark);
        const QRectF box(x, middle - 8, 16, 16);
        PartPaint::fillRounded(*painter, box, 4, Palette::withOpacity(tone, 0.14));
        painter->setFont(PartPaint::font(9.5, QFont::Bold, true));
        painter->setPen(tone);
        painter->drawText(box, Qt::AlignCenter, QString::fromLatin1(badge.symbol));
        x = box.right() + 8;

        const QFont textFont = PartPaint::font(12, QFont::Normal, true);
        const QFont matchFont = PartPaint::font(12, QFont::Bold, true);
        const QColor ink = Palette::color(PaletteRole::Ink, dark);
        const QColor muted = Palette::color(PaletteRole::Muted, dark);
        const QString text = QString::fromStdString(entry.text);
        // Draws one piece at x and moves x by its measured width, so pieces in different fonts
        // join without a gap. The rectangle is one pixel wider than the measure, which x does not
        // count.
        const auto run = [&](const QString& part, const QFont& font, const QColor& color) {
            painter->setFont(font);
            painter->setPen(color);
            const QFontMetricsF metrics(font);
            painter->drawText(QRectF(x, row.top(), metrics.horizontalAdvance(part) + 1, row.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, part);
            x += metrics.horizontalAdvance(part);
        };
        // Splits the text around the typed part: for first_name with the typed part name matched
        // at 6, first_ is drawn plain, name bold and the empty rest plain. Without a match the
        // whole text is plain.
        if (const auto at = CompletionRules::matchAt(text, popup_->partial())) {
            run(text.left(*at), textFont, ink);
            run(text.mid(*at, popup_->partial().size()), matchFont, Palette::color(CompletionRules::matchRole(), dark));
            run(text.mid(*at + popup_->partial().size()), textFont, ink);
        } else {
            run(text, textFont, ink);
        }
        const QFont smallFont = PartPaint::font(11, QFont::Normal, true);
        if (!entry.owner.empty()) {
            x += 8;
            run(QStringLiteral("(%1)").arg(QString::fromStdString(entry.owner)), smallFont, muted);
        }
        if (!entry.detail.empty()) {
            painter->setFont(smallFont);
            painter->setPen(muted);
            // Leaves 8 pixels on both sides: with the row's right edge at 456 and x at 300 it
            // starts at 308, is 140 wide and ends at 448. When the text has used up the row, the
            // width stays at 0 instead of going negative.
            const QRectF rest(x + 8, row.top(), std::max(0.0, row.right() - 8 - x - 8), row.height());
            const QString detail =
                QFontMetricsF(smallFont).elidedText(QString::fromStdString(entry.detail), Qt::ElideRight, rest.width());
            painter->drawText(rest, Qt::AlignVCenter | Qt::AlignRight, detail);
        }
        painter->restore();
    }

private:
    const CompletionPopup* popup_;
};

// The helpers below handle these two kinds of widget; the constructor asserts that its input is
// one of them.
bool completionPopupIsInput(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QLineEdit*>(widget);
}

QString completionPopupText(const QWidget* input) {
    // The editor's own text view keeps its text; other editors are read out.
    if (const auto* view = qobject_cast<const EditorTextView*>(input)) return view->text();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(input)) return documentText(*edit->document());
    if (const auto* line = qobject_cast<const QLineEdit*>(input)) return line->text();
    return {};
}

// Gives start and end of the selection, both equal to the caret when nothing is selected.
std::pair<qsizetype, qsizetype> completionPopupSelection(const QWidget* input) {
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(input)) {
        const QTextCursor cursor = edit->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(input)) {
        // Without a selection QLineEdit reports -1 as the selection's start, so the caret is used
        // for both ends.
        if (!line->hasSelectedText()) return {line->cursorPosition(), line->cursorPosition()};
        return {line->selectionStart(), line->selectionEnd()};
    }
    return {0, 0};
}

// Replaces edit.removed characters at edit.from with edit.inserted and then sets the caret. In
// "select na", from 7, removed 2 and inserted "name" give "select name".
void completionPopupApply(QWidget* input, const CompletionRules::Edit& edit) {
    if (auto* text = qobject_cast<QPlainTextEdit*>(input)) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(int(edit.from));
        cursor.setPosition(int(edit.from + edit.removed), QTextCursor::KeepAnchor);
        // Inserting over a selection replaces it, so the removed part needs no step of its own.
        cursor.insertText(edit.inserted);
        // characterCount() includes the final paragraph separator, so the last position a cursor
        // may take is one less.
        cursor.setPosition(std::min(int(edit.caret), text->document()->characterCount() - 1));
        text->setTextCursor(cursor);
    } else if (auto* line = qobject_cast<QLineEdit*>(input)) {
        // insert() overwrites the selection. With nothing to remove, placing the cursor also drops
        // any selection that the insertion would otherwise replace.
        if (edit.removed > 0) line->setSelection(int(edit.from), int(edit.removed));
        else line->setCursorPosition(int(edit.from));
        line->insert(edit.inserted);
        line->setCursorPosition(int(edit.caret));
    }
}

// The rectangle of the word's start in the input, in global coordinates.
QRect completionPopupAnchor(const QWidget* input, qsizetype location, const QString& partial) {
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(input)) {
        QTextCursor at(edit->document());
        // The location belongs to the text the list was opened for, so it is limited to the last
        // valid position of the document as it is now.
        at.setPosition(int(std::min<qsizetype>(location, edit->document()->characterCount() - 1)));
        const QRect r = edit->cursorRect(at);
        if (r.height() > 0) return QRect(edit->viewport()->mapToGlobal(r.topLeft()), r.size());
    } else if (const auto* line = qobject_cast<const QLineEdit*>(input)) {
        QRect r = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (r.height() > 0) {
            // A line edit reports only the caret's rectangle, so the width of the typed part is
            // taken off to reach the word's start. This counts on the caret standing right after
            // that part.
            r.translate(-qRound(QFontMetricsF(line->font()).horizontalAdvance(partial)), 0);
            return QRect(line->mapToGlobal(r.topLeft()), r.size());
        }
    }
    // With no usable caret rectangle the whole input is the anchor, so the list opens below or
    // above the widget.
    return QRect(input->mapToGlobal(QPoint(0, 0)), input->size());
}

QWidget* completionPopupFooter(QWidget* parent) {
    auto* footer = new QWidget(parent);
    footer->setFixedHeight(kCompletionPopupFooter);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    const auto group = [&](std::initializer_list<const char*> keys, const char* label) {
        auto* inner = new QHBoxLayout();
        inner->setSpacing(4);
        for (const char* key : keys) inner->addWidget(new KeyCap(QString::fromLatin1(key), footer));
        auto* text = new QLabel(QString::fromLatin1(label), footer);
        text->setFont(PartPaint::font(11));
        // applyColors() finds these labels by this name, so the two places must use the same one.
        text->setObjectName(QStringLiteral("completionFooterText"));
        inner->addWidget(text);
        row->addLayout(inner);
    };
    group({"Tab", "Enter"}, "Insert");
    group({"Up", "Down"}, "Move");
    group({"Esc"}, "Close");
    row->addStretch(1);
    return footer;
}

}  // namespace

// The popup is a child window of its input, which therefore owns it. It never takes the focus or
// activates itself, so the caret stays in the text while the list shows.
CompletionPopup::CompletionPopup(QWidget* input) : QFrame(input, Qt::Popup), input_(input) {
    Q_ASSERT(completionPopupIsInput(input));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 5, 1, 1);
    layout->setSpacing(0);
    rows_ = new CompletionPopupRows(this);
    // The model is made without a parent; this gives it to the popup for deletion.
    rows_->setParent(this);
    list_ = new QListView(this);
    list_->setModel(rows_);
    list_->setItemDelegate(new CompletionPopupDelegate(this, list_));
    list_->setUniformItemSizes(true);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    // The view's own selection is off: the highlighted row is selected_, which the delegate reads
    // and select() changes.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    // The popup's height is the rows' own; a scroll area's minimum is taller.
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    layout->addWidget(list_, 1);
    layout->addWidget(completionPopupFooter(this));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { accept(index.row()); });

    // Keys that reach the list's own window go back to the input; the
    // input's keys pass here first.
    installEventFilter(this);
    // The list and its viewport are separate objects and each needs the filter, since a key may be
    // delivered to either of them or to the popup.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    input->installEventFilter(this);
    // A caret move without an edit leaves the list as it is: only a text
    // change decides again, and Return still replaces the word it opened for.
    applyColors();
}

CompletionPopup::~CompletionPopup() = default;

QStringList CompletionPopup::entryTexts() const {
    QStringList texts;
    for (const auto& entry : entries_) texts << QString::fromStdString(entry.text);
    return texts;
}

// Each way out before the entries are stored closes a list that is still open, so it does not stay
// up for text it no longer fits.
void CompletionPopup::offer(bool completeAfterSpace, bool spaceAfterColumn, const Complete& complete) {
    spaceAfterColumn_ = spaceAfterColumn;
    if (accepting_ || !input_ || !complete) {  // the list's own insertion
        dismiss();
        return;
    }
    const QString text = completionPopupText(input_);
    // asks() sees the whole selection, while the completion is asked at its end.
    const auto [start, end] = completionPopupSelection(input_);
    if (!CompletionRules::asks(text, start, end)) {
        dismiss();
        return;
    }
    SQLCompletion::Result result = complete(text, int(end));
    if (!CompletionRules::opens(text, end, result, completeAfterSpace)) {
        dismiss();
        return;
    }
    range_ = result.range;
    entries_ = std::move(result.entries);
    // The typed part is cut from the same text the range refers to: in "select na", location 7 and
    // length 2 give "na". The delegate marks it and the anchor measures it.
    partial_ = text.mid(qsizetype(range_.location), qsizetype(range_.length));
    selected_ = 0;
    // The order matters: the rows are reset after the new entries are in, and place() needs both
    // their number and the new range.
    rows_->refill();
    list_->scrollToTop();
    place();
    if (!isVisible()) show();
}

void CompletionPopup::accept(int row) {
    // The row may come from a click or from selected_; one outside the entries only closes the
    // list.
    if (!input_ || row < 0 || std::size_t(row) >= entries_.size()) {
        dismiss();
        return;
    }
    // A copy, because applying the edit changes the text and can lead to a new offer() that
    // replaces entries_.
    const SQLCompletion::Entry entry = entries_[std::size_t(row)];
    // This only hides the list; range_ stays as it was and is used for the edit on the next line.
    dismiss();
    const auto edit = CompletionRules::accept(completionPopupText(input_), range_, entry, spaceAfterColumn_);
    // Changing the text can call offer() while this function still runs. With the flag set,
    // offer() only dismisses; for an edit marked spaced the flag stays off, so that call may open
    // the list for what follows.
    accepting_ = !edit.spaced;
    CompletionRecent::shared().remember(entry.text);
    completionPopupApply(input_, edit);
    accepting_ = false;
}

void CompletionPopup::dismiss() {
    // Entries, range and selection are kept until the next offer() replaces them, so entryTexts()
    // still gives the last list after closing.
    if (isVisible()) hide();
}

void CompletionPopup::select(int row) {
    if (row == selected_) return;
    selected_ = row;
    // The view does not know of selected_, so the repaint has to be asked for.
    list_->viewport()->update();
    list_->scrollTo(rows_->index(row, 0));
}

// Returns true when the list has used the key, and the filter then keeps it from the input. A
// closed list uses none, so Return and the arrows work as usual in the text.
bool CompletionPopup::takeKey(QKeyEvent* press) {
    if (!isVisible()) return false;
    const auto key = CompletionRules::keyFor(press->key(), press->modifiers());
    if (!key) return false;
    switch (*key) {
        case CompletionRules::Key::Down:
        case CompletionRules::Key::Up: select(CompletionRules::moved(*key, selected_, int(entries_.size()))); break;
        case CompletionRules::Key::Accept: accept(selected_); break;
        case CompletionRules::Key::Close: dismiss(); break;
    }
    return true;
}

QPoint CompletionPopup::anchorPoint() const {
    const QRect anchor = completionPopupAnchor(input_, qsizetype(range_.location), partial_);
    // QRect::bottom() is the last row inside the rectangle, so 1 leads to the first row below it
    // and 4 is the gap to the list.
    return {anchor.left() - 30, anchor.bottom() + 1 + 4};
}

void CompletionPopup::place() {
    // The 6 added pixels are the layout's top and bottom margins, 5 and 1.
    const int height = CompletionRules::listHeight(int(entries_.size())) + 6;
    QPoint at = anchorPoint();
    if (const QScreen* screen = input_->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height > room.bottom()) {  // no room below: above the word
            const QRect anchor = completionPopupAnchor(input_, qsizetype(range_.location), partial_);
            // With the word from 900 to 915, a height of 200 and the room ending at 1079, the list
            // would run from 920 to 1120, so it moves up to 900 - 4 - 200 = 696.
            at.setY(anchor.top() - 4 - height);
        }
        // Keeps the list within the screen's sides. The inner max keeps the upper limit from
        // falling below the lower one on a screen narrower than the list, which std::clamp does
        // not allow.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - kCompletionPopupWidth)));
    }
    setGeometry(QRect(at, QSize(kCompletionPopupWidth, height)));
}

bool CompletionPopup::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == input_) {
        // Accepting the override makes Qt deliver the key as an ordinary press instead of running
        // a shortcut bound to it; that press then reaches takeKey() below.
        if (type == QEvent::ShortcutOverride && isVisible()) {
            const auto* press = static_cast<QKeyEvent*>(event);
            if (CompletionRules::keyFor(press->key(), press->modifiers())) {
                event->accept();
                return true;
            }
        } else if (type == QEvent::KeyPress) {
            if (takeKey(static_cast<QKeyEvent*>(event))) return true;
        } else if (type == QEvent::FocusOut) {
            // Opening a popup itself takes the focus from the input with this reason, so closing
            // on it would shut the list as it appears.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) dismiss();
        } else if (type == QEvent::Hide) {
            dismiss();
        }
        return false;
    }
    const bool keys = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride ||
                      type == QEvent::InputMethod;
    if (keys && input_ && (watched == this || watched == list_ || watched == list_->viewport())) {
        // The input's filter is this same function, so the event passes through the branch above
        // first: a list key is taken there and any other goes on to the text. Returning true keeps
        // the popup's widgets from handling it as well.
        QCoreApplication::sendEvent(input_, event);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void CompletionPopup::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // On X11 the news of the list's keyboard grab can come after the list has
    // closed: the closed list is then the active window, and the window's own
    // shortcuts (the card's cancel and history keys among them) stop matching
    // while the keys still reach the text. The text's window takes it back.
    if (event->type() == QEvent::ActivationChange && !isVisible() && QApplication::activeWindow() == this && input_) {
        if (QWidget* home = input_->window(); home != this && home->isVisible()) {
            // At once: the key that brought the news is the next event.
            QApplication::setActiveWindow(home);
            home->activateWindow();
        }
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) applyColors();
}

void CompletionPopup::applyColors() {
    const bool dark = Palette::isDark(this);
    // Only the footer's labels hold a colour of their own; the rows and the frame read the palette
    // each time they are painted.
    for (QLabel* label : findChildren<QLabel*>(QStringLiteral("completionFooterText"))) {
        QPalette muted = label->palette();
        muted.setColor(QPalette::WindowText, Palette::color(PaletteRole::Muted, dark));
        label->setPalette(muted);
    }
    update();
}

void CompletionPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = Palette::isDark(this);
    painter.fillRect(rect(), Palette::color(PaletteRole::Surface, dark));
    painter.setPen(Palette::color(PaletteRole::Line, dark));
    // The outline is drawn one pixel in at the right and bottom, because a one-pixel pen draws a
    // rectangle that much larger than its size.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tolvan::ui
