/*
 * Shows a query's explain as one of three stacked pages: an error box, a line of text or the
 * plan's list. refresh() reads the card's state, lets ExplainTree pick the page and fills it.
 * Mouse events on the list's viewport are taken by eventFilter, which turns a press and release on
 * the same row into toggle(); a change of folds there runs refresh() again. The folds live in
 * tree_, so they outlast a refresh.
 */
#include "TolvanUI/views/query/ExplainView.h"

#include <utility>

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/query/ExplainViewDelegate.h"
#include "TolvanUI/views/query/ExplainViewRows.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

// The constructor ends in refresh(), so `read` is called before it returns and must already work;
// an empty one counts as an empty source.
ExplainView::ExplainView(Read read, QWidget* parent) : QWidget(parent), read_(std::move(read)) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    errorPage_ = new QWidget(this);
    auto* errorLayout = new QVBoxLayout(errorPage_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(errorPage_);

    message_ = new QLabel(this);
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setFont(PartPaint::font(12));
    stack_->addWidget(message_);

    list_ = new QListView(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setUniformItemSizes(false);
    // Rows wrap their details to the width, so a resize lays them out again.
    list_->setResizeMode(QListView::Adjust);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Both stay unfilled so that the surface drawn by paintEvent shows through.
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    rows_ = new ExplainViewRows(list_);
    list_->setModel(rows_);
    // setItemDelegate takes no ownership; the list frees the delegate as its parent.
    delegate_ = new ExplainViewDelegate(list_);
    list_->setItemDelegate(delegate_);
    list_->viewport()->installEventFilter(this);
    stack_->addWidget(list_);

    stack_->setCurrentWidget(message_);
    applyTones();
    refresh();
}

ExplainView::~ExplainView() = default;

void ExplainView::refresh() {
    const ExplainTreeSource source = read_ ? read_() : ExplainTreeSource{};
    content_ = ExplainTree::content(source);
    switch (content_) {
        case ExplainTree::Content::Error:
            showError(*source.explainError);
            stack_->setCurrentWidget(errorPage_);
            break;
        case ExplainTree::Content::Message:
            message_->setText(ExplainTree::messageText(source.explaining));
            stack_->setCurrentWidget(message_);
            break;
        case ExplainTree::Content::Plan:
            rows_->setRows(tree_.rows(*source.plan, source.planAnalyzed));
            // A new plan of the same shape may change row heights in place.
            list_->doItemsLayout();
            stack_->setCurrentWidget(list_);
            break;
    }
}

void ExplainView::showError(const APIError& error) {
    // An equal error keeps its box, so a refresh for another reason doesn't rebuild it.
    if (errorBox_ && shownError_ && *shownError_ == error) return;
    delete errorBox_;
    errorBox_ = new ErrorBox(error, std::nullopt, errorPage_);
    errorPage_->layout()->addWidget(errorBox_);
    // A copy, since the error belongs to the source read for this refresh.
    shownError_ = error;
}

void ExplainView::toggle(int index) {
    const ExplainTreeRow* row = rows_->row(index);
    // `row` must not be used after refresh(), which may replace the rows it points into.
    if (row && tree_.toggle(*row)) refresh();
}

bool ExplainView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Each click of a double click counts as a click of its own.
            auto* mouse = static_cast<QMouseEvent*>(event);
            pressed_ = mouse->button() == Qt::LeftButton ? list_->indexAt(mouse->position().toPoint()).row() : -1;
            // Taken here, so the list does nothing of its own with the press.
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = list_->indexAt(mouse->position().toPoint()).row();
            // Empty space gives row -1, and so does a press that doesn't count, so without row >=
            // 0 the two would match as a click.
            const bool click = mouse->button() == Qt::LeftButton && row >= 0 && row == pressed_;
            pressed_ = -1;
            if (click) toggle(row);
            return true;
        }
        default: return QWidget::eventFilter(watched, event);
    }
}

void ExplainView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::color(PaletteRole::Surface, this));
}

// Setting the label's palette sends the change event to the label, not to this view, so
// changeEvent doesn't call itself.
void ExplainView::applyTones() {
    QPalette p = message_->palette();
    p.setColor(QPalette::WindowText, Palette::color(PaletteRole::Muted, this));
    message_->setPalette(p);
}

void ExplainView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyTones();
        // The delegate looks its colours up as it paints, so a repaint is enough.
        list_->viewport()->update();
    }
}

}  // namespace tolvan::ui
