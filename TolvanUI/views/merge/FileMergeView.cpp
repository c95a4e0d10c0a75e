/*
 * Builds a window-modal dialog over one merge session and keeps it in step with that session's
 * signals. The constructor makes the header, headings, scroll area and footer first, then one row
 * per part, then the counts, because the later steps write into widgets made by the earlier ones.
 * Previous and Next move the session and not the view; the session's signals come back to refresh
 * the rows concerned, the counts and the scroll position. Part ids double as indexes into rows_.
 * Apply and Cancel run the owner's callbacks, after which the window may already be closed or
 * destroyed.
 */
#include "TolvanUI/views/merge/FileMergeView.h"

#include <algorithm>

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "TolvanUI/models/merge/FileMergeLayout.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/merge/FileMergeCell.h"
#include "TolvanUI/views/merge/FileMergeRow.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

QLabel* fileMergeViewLabel(const QString& text, int pixels, QFont::Weight weight, PaletteRole role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // A QLabel otherwise guesses the format, and a title or side label holding something like <b>
    // would be drawn as markup instead of being shown as typed.
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    label->setFont(f);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Palette::color(role, parent));
    label->setPalette(colours);
    return label;
}

}  // namespace

FileMergeView::FileMergeView(FileMergeSession& session, const QString& title, std::function<void()> apply,
                             std::function<void()> cancel, Prefs& prefs, QWidget* parent)
    : QDialog(parent),
      session_(&session),
      title_(title),
      applyAction_(std::move(apply)),
      cancelAction_(std::move(cancel)),
      prefs_(prefs) {
    // Blocks the windows this one belongs to, not the whole program.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    setMinimumSize(900, 480);
    resize(1180, 720);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Palette::color(PaletteRole::Surface, parent));
    setPalette(background);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(FileMergeCell::divider(PaletteRole::Line, Qt::Horizontal, this));
    layout->addWidget(buildHeadings());
    layout->addWidget(FileMergeCell::divider(PaletteRole::Line, Qt::Horizontal, this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The host widget follows the viewport's width and grows with its rows, which leaves only
    // vertical scrolling to do.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rowsHost_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    scroll_->setWidget(rowsHost_);
    layout->addWidget(scroll_, 1);
    // One animation on the bar's own value serves every jump, so a new jump can stop the one under
    // way instead of competing with it.
    scrollAnimation_ = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", this);
    scrollAnimation_->setDuration(200);
    scrollAnimation_->setEasingCurve(QEasingCurve::InOutQuad);

    layout->addWidget(FileMergeCell::divider(PaletteRole::Line, Qt::Horizontal, this));
    layout->addWidget(buildFooter());

    buildRows();
    // Taken over without scrolling: the window opens at the top even when the session already has
    // a current conflict, and currentChanged() scrolls on later changes.
    shownCurrent_ = session.current();
    refreshCounts();

    connect(&session, &FileMergeSession::partsChanged, this, [this](int id) { partChanged(id); });
    connect(&session, &FileMergeSession::currentChanged, this, [this] { currentChanged(); });
    // The owner closes the window by letting go of its session; nothing is
    // asked of the owner then.
    connect(&session, &QObject::destroyed, this, [this] {
        // The flag goes up before the dialog closes, so a reject() reached during closing skips
        // the cancel action and applyResult() does nothing. session_ already reads null here, as a
        // QPointer is cleared before destroyed is emitted.
        closing_ = true;
        QDialog::done(QDialog::Rejected);
    });
    // Each row takes its font when it is constructed, so a new family or size means new rows.
    // Folds the user has opened survive the rebuild in expanded_.
    connect(&prefs, &Prefs::changed, this, [this](const QString& key) {
        if (key == QLatin1String(EditorFontChoices::kFamilyKey) || key == QLatin1String(EditorFontChoices::kSizeKey))
            buildRows();
    });

    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up), this);
    connect(previous, &QShortcut::activated, this, [this] {
        if (session_) session_->move(-1);
    });
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down), this);
    connect(next, &QShortcut::activated, this, [this] {
        if (session_) session_->move(+1);
    });
    // Qt tells the main Return key from the keypad's Enter, so each needs a shortcut of its own.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* applyKey = new QShortcut(key, this);
        connect(applyKey, &QShortcut::activated, this, [this] { applyResult(); });
    }
}

FileMergeView::~FileMergeView() {
    // The children go after this body, and an owner's object among them may
    // hold the last of the session: its going then must not close a window
    // that is half gone.
    if (session_) disconnect(session_, nullptr, this, nullptr);
}

QWidget* FileMergeView::buildHeader() {
    auto* header = new QWidget(this);
    header->setFixedHeight(44);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(10);
    auto* symbol = new QLabel(header);
    symbol->setPixmap(IconSet::icon(QStringLiteral("arrow.triangle.merge"), Palette::color(PaletteRole::Pink, this), 14)
                          .pixmap(14, 14));
    layout->addWidget(symbol);
    layout->addWidget(
        fileMergeViewLabel(QStringLiteral("Merge ") + title_, 13, QFont::DemiBold, PaletteRole::Ink, header));
    // Starts empty; refreshCounts() fills it once the footer it also writes to has been built.
    summary_ = fileMergeViewLabel(QString(), 12, QFont::Normal, PaletteRole::Secondary, header);
    layout->addWidget(summary_);
    layout->addStretch(1);
    previous_ =
        new BarButton(QStringLiteral("Previous"), FileMergeLayout::previousKeyText(), false, std::nullopt, header);
    next_ = new BarButton(QStringLiteral("Next"), FileMergeLayout::nextKeyText(), false, std::nullopt, header);
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        if (session_) session_->move(-1);
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        if (session_) session_->move(+1);
    });
    layout->addWidget(previous_);
    layout->addWidget(next_);
    return header;
}

QWidget* FileMergeView::buildHeadings() {
    auto* headings = new FileMergeCell(this);
    headings->setFill(FileMergeCell::Fill{PaletteRole::Panel, 1.0});
    headings->setFixedHeight(26);
    auto* layout = new QHBoxLayout(headings);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const FileMergeSession::Labels& labels = session_->labels();
    const QString texts[3][2] = {{labels.left, labels.leftDetail},
                                 {QStringLiteral("Result"), QStringLiteral("Editable")},
                                 {labels.right, labels.rightDetail}};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) layout->addWidget(FileMergeCell::divider(PaletteRole::Line, Qt::Vertical, headings));
        auto* column = new QWidget(headings);
        // An ignored width with equal stretch gives the three columns the same width whatever they
        // say; otherwise a long label would widen its column at the others' cost.
        column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* inner = new QHBoxLayout(column);
        inner->setContentsMargins(10, 0, 10, 0);
        inner->setSpacing(6);
        inner->addWidget(fileMergeViewLabel(texts[i][0], 11, QFont::DemiBold, PaletteRole::Secondary, column));
        inner->addWidget(fileMergeViewLabel(texts[i][1], 11, QFont::Normal, PaletteRole::Secondary, column));
        inner->addStretch(1);
        layout->addWidget(column, 1);
    }
    return headings;
}

QWidget* FileMergeView::buildFooter() {
    auto* footer = new QWidget(this);
    footer->setFixedHeight(46);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(10);
    // Kept apart from the label because a refused Apply overwrites the label with its reason, and
    // refreshCounts() needs the ordinary text to put back.
    footerNote_ = FileMergeLayout::footerNote();
    note_ = fileMergeViewLabel(footerNote_, 11, QFont::Normal, PaletteRole::Secondary, footer);
    layout->addWidget(note_);
    layout->addStretch(1);
    cancelButton_ = new PartButton(QStringLiteral("Cancel"), PartButton::Look::Neutral, footer);
    apply_ = new PartButton(QStringLiteral("Apply"), PartButton::Look::Primary, footer);
    // Goes through the virtual reject(), as Escape does, so both run the owner's cancel action.
    connect(cancelButton_, &QAbstractButton::clicked, this, [this] { reject(); });
    connect(apply_, &QAbstractButton::clicked, this, [this] { applyResult(); });
    layout->addWidget(cancelButton_);
    layout->addWidget(apply_);
    return footer;
}

void FileMergeView::buildRows() {
    if (!session_) return;
    const QFont mono = EditorFont::font(FileMergeLayout::font(prefs_));
    for (FileMergeRow* row : rows_) {
        rowsLayout_->removeWidget(row);
        // Deletion waits for the event loop, so a row with a call still running is not freed
        // beneath it.
        row->deleteLater();
    }
    rows_.clear();
    // Rows are taken out of the layout above, so only the stretch is left.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) delete item;
    // Rows are stored in the order of parts() but looked up by id, so the session has to number
    // its parts 0, 1, 2 and so on in that same order. Otherwise row() and replaceRow() would reach
    // the wrong row.
    for (const FileMergeSession::Part& part : session_->parts()) {
        auto* row = new FileMergeRow(*session_, part.id, expanded_.count(part.id) > 0, mono, rowsHost_);
        connect(row, &FileMergeRow::expandRequested, this, [this](int id) {
            // Recorded before the swap, since replaceRow() reads this set to decide whether the
            // new row is built unfolded.
            expanded_.insert(id);
            replaceRow(id);
        });
        rows_.push_back(row);
        rowsLayout_->addWidget(row);
    }
    // Takes up the spare height when there are few parts, so the rows stay packed at the top.
    rowsLayout_->addStretch(1);
}

void FileMergeView::replaceRow(int id) {
    if (!session_ || id < 0 || id >= static_cast<int>(rows_.size())) return;
    FileMergeRow* old = rows_[static_cast<std::size_t>(id)];
    auto* row = new FileMergeRow(*session_, id, expanded_.count(id) > 0,
                                 EditorFont::font(FileMergeLayout::font(prefs_)), rowsHost_);
    // replaceWidget() hands back the layout item that held the old row, and the caller owns it.
    delete rowsLayout_->replaceWidget(old, row);
    // The old row has lost its place in the layout, so it disappears at once, but it is deleted
    // later: the request to expand came from its own signal, and its code is still on the stack.
    old->hide();
    old->deleteLater();
    rows_[static_cast<std::size_t>(id)] = row;
}

void FileMergeView::setFooterNote(const QString& note) {
    footerNote_ = note;
    note_->setText(note);
}

FileMergeRow* FileMergeView::row(int id) const {
    if (id < 0 || id >= static_cast<int>(rows_.size())) return nullptr;
    return rows_[static_cast<std::size_t>(id)];
}

void FileMergeView::refreshCounts() {
    if (!session_) return;
    summary_->setText(FileMergeLayout::summary(*session_));
    const bool can = session_->canApply();
    apply_->setEnabled(can);
    apply_->setToolTip(FileMergeLayout::applyHelp(can));
    // While a conflict is open the note is left alone, so the message of a refused Apply stays
    // until applying becomes possible.
    if (can) note_->setText(footerNote_);
}

void FileMergeView::partChanged(int id) {
    // An id without a row is passed over, and the counts are still refreshed.
    if (FileMergeRow* changed = row(id)) changed->refresh();
    refreshCounts();
}

void FileMergeView::currentChanged() {
    if (!session_) return;
    // Copied before it is overwritten, because two rows need a refresh: the one that stops being
    // current and the one that becomes it. When nothing is current any more, the view stays where
    // it was scrolled.
    const std::optional<int> previous = shownCurrent_;
    shownCurrent_ = session_->current();
    if (previous)
        if (FileMergeRow* old = row(*previous)) old->refresh();
    if (!shownCurrent_) return;
    if (FileMergeRow* now = row(*shownCurrent_)) now->refresh();
    scrollToRow(*shownCurrent_);
}

void FileMergeView::scrollToRow(int id) {
    FileMergeRow* target = row(id);
    if (!target) return;
    // A layout pass may still be pending, and y() would then give the row's old place.
    rowsLayout_->activate();
    QScrollBar* bar = scroll_->verticalScrollBar();
    // A row near the end cannot reach the top of the view: with y() at 5000 and the bar's maximum
    // at 3200, the animation ends at 3200 while scrollTarget_ keeps 5000. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow.
    const int value = std::clamp(target->y(), bar->minimum(), std::max(bar->minimum(), bar->maximum()));
    scrollTarget_ = target->y();
    // Starting from the bar's present value lets a jump made in the middle of another carry on
    // from where the view is.
    scrollAnimation_->stop();
    scrollAnimation_->setStartValue(bar->value());
    scrollAnimation_->setEndValue(value);
    scrollAnimation_->start();
}

void FileMergeView::applyResult() {
    if (!session_ || closing_) return;
    if (!session_->canApply()) {
        // Nothing is handed to the owner while a conflict is open; the
        // window says why instead of closing as if it had applied.
        note_->setText(FileMergeLayout::applyHelp(false));
        return;
    }
    // The owner's action may delete this window, so self is tested before any member is read
    // again. The window then accepts only if its session is still there and the owner has not
    // taken over the closing.
    QPointer<FileMergeView> self(this);
    if (applyAction_) applyAction_();
    if (self && !self->closing_ && !self->ownerCloses_) QDialog::accept();
}

void FileMergeView::reject() {
    // The session is gone and its owner has let go already, so the dialog closes without asking
    // the cancel action.
    if (closing_) {
        QDialog::reject();
        return;
    }
    QPointer<FileMergeView> self(this);
    // Runs before the dialog closes, and may itself destroy the window. Without an action, Cancel
    // simply closes, unless the owner does the closing.
    if (cancelAction_) cancelAction_();
    if (self && !self->closing_ && !self->ownerCloses_) QDialog::reject();
}

}  // namespace tolvan::ui
