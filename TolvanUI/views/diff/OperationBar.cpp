/*
 * Builds a fixed strip of labels, link row and step buttons once, then fills it from an inputs
 * value. setInputs() compares the inputs with those last shown, derives an OperationBarState from
 * them, writes it into the widgets and has rebuildLinks() replace the links. Clicks change nothing
 * here: the buttons go out through the window's continueOperation callback and the links through
 * the select callback, and the bar changes when new inputs arrive. A palette change takes the same
 * path again with the stored inputs, since the text colours are set on each part.
 */
#include "TolvanUI/views/diff/OperationBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/diff/DiffCardViewSymbols.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Decides whether setInputs() may skip its work. A field left out of this comparison would make
// the bar ignore a change in that field alone.
bool operationBarSameInputs(const OperationBarState::Inputs& a, const OperationBarState::Inputs& b) {
    return a.operation == b.operation && a.files == b.files && a.busy == b.busy && a.editStop == b.editStop &&
           a.amended == b.amended && a.unstaged == b.unstaged;
}

// The colour is read from the bar's look: in the bar's own palette change
// its parts still hold the look they were made in.
void operationBarTone(QWidget* widget, PaletteRole role, const QWidget* look) {
    // Starts from the widget's own palette so its other colours stay. Both roles are set because
    // labels draw their text with WindowText and tool buttons with ButtonText.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Palette::color(role, look));
    palette.setColor(QPalette::ButtonText, Palette::color(role, look));
    widget->setPalette(palette);
}

}  // namespace

OperationBar::OperationBar(DiffCardModel& diff, DiffCardViewWindow window, Select select, QWidget* parent)
    : QWidget(parent), diff_(&diff), window_(std::move(window)), select_(std::move(select)) {
    setObjectName(QStringLiteral("operationBar"));
    setFixedHeight(34);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    row->addWidget(
        new DiffCardViewSymbol(QStringLiteral("exclamationmark.triangle.fill"), PaletteRole::Amber, 11, this), 0,
        Qt::AlignVCenter);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(PartPaint::font(12));
    // Fixed holds the text at its full width; the stretch after the links takes the spare room and
    // pushes the busy note and the buttons to the right.
    text_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    links_ = new QWidget(this);
    auto* linkRow = new QHBoxLayout(links_);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(6);
    row->addWidget(links_, 0, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addStretch(1);
    busy_ = new QLabel(this);
    busy_->setTextFormat(Qt::PlainText);
    busy_->setFont(PartPaint::font(11));
    row->addWidget(busy_, 0, Qt::AlignVCenter);
    abort_ = new PartButton(QStringLiteral("Abort"), PartButton::Look::Neutral, this);
    skip_ = new PartButton(QStringLiteral("Skip"), PartButton::Look::Neutral, this);
    skip_->setToolTip(QStringLiteral("Leave this commit out."));
    continue_ = new PartButton(QStringLiteral("Continue"), PartButton::Look::Neutral, this);
    for (PartButton* button : {abort_, skip_, continue_}) row->addWidget(button, 0, Qt::AlignVCenter);

    // Without a callback a click does nothing. diff_ is a QPointer, so the callback is given null
    // once the card model is gone.
    auto run = [this](GitOperationAction action) {
        if (window_.continueOperation) window_.continueOperation(diff_, action);
    };
    connect(abort_, &QAbstractButton::clicked, this, [run] { run(GitOperationAction::Abort); });
    connect(skip_, &QAbstractButton::clicked, this, [run] { run(GitOperationAction::Skip); });
    connect(continue_, &QAbstractButton::clicked, this, [run] { run(GitOperationAction::Continue); });
}

void OperationBar::setInputs(const OperationBarState::Inputs& inputs) {
    // shown_ is empty before the first call, so the first inputs are applied whatever they hold.
    if (shown_ && operationBarSameInputs(*shown_, inputs)) return;
    shown_ = inputs;
    state_ = OperationBarState::of(inputs);
    operationBarTone(text_, PaletteRole::Ink, this);
    operationBarTone(busy_, PaletteRole::Muted, this);
    text_->setText(state_.stateText);
    busy_->setVisible(state_.busy.has_value());
    busy_->setText(state_.busy.value_or(QString()));
    abort_->setToolTip(state_.abortToolTip);
    skip_->setVisible(state_.skip);
    continue_->setText(state_.continueTitle);
    continue_->updateGeometry();
    abort_->setEnabled(state_.enabled);
    skip_->setEnabled(state_.enabled);
    // Both must hold: with enabled true and continueEnabled false, Abort and Skip can be pressed
    // while Continue stays off.
    continue_->setEnabled(state_.enabled && state_.continueEnabled);
    rebuildLinks();
}

void OperationBar::rebuildLinks() {
    auto* row = static_cast<QHBoxLayout*>(links_->layout());
    // Later: a click's own link may be the one that goes.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater() keeps the widget alive until the event loop runs again, so it is
            // hidden now to keep it from showing beside the new links.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller; deleting it does not delete its
        // widget.
        delete item;
    }
    for (const std::string& path : state_.links) {
        auto* link = new QToolButton(links_);
        link->setObjectName(QStringLiteral("conflictLink"));
        link->setAutoRaise(true);
        link->setCursor(Qt::PointingHandCursor);
        // A button reads a single & as a shortcut mark, so a title a&b is set as a&&b and shows as
        // a&b.
        link->setText(OperationBarState::linkTitle(path).replace(QLatin1Char('&'), QLatin1String("&&")));
        // Escaped so that a < in a path shows as a character and is not read as a tag.
        link->setToolTip(OperationBarState::linkToolTip(path).toHtmlEscaped());
        link->setFont(PartPaint::font(12, QFont::DemiBold));
        link->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
        operationBarTone(link, PaletteRole::Accent, this);
        link->setEnabled(state_.enabled);
        // The path is captured by value, because the next setInputs() replaces state_.links while
        // an old link may still exist.
        connect(link, &QToolButton::clicked, this, [this, path] {
            if (select_) select_(path);
        });
        row->addWidget(link);
    }
    if (state_.more) {
        auto* more = new QLabel(*state_.more, links_);
        more->setFont(PartPaint::font(12));
        operationBarTone(more, PaletteRole::Muted, this);
        row->addWidget(more);
    }
    // The note made from state_.more sits in the same row, so it is hidden too when there are no
    // links.
    links_->setVisible(!state_.links.empty());
}

void OperationBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours of the new look: the same inputs are shown again.
    if (event->type() == QEvent::PaletteChange && shown_) {
        // A copy, because shown_ is emptied next; left filled, it would equal these inputs and
        // setInputs() would return before setting the new colours.
        const OperationBarState::Inputs again = *shown_;
        shown_.reset();
        setInputs(again);
    }
}

void OperationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill = Palette::color(PaletteRole::Amber, this);
    fill.setAlphaF(0.1);
    painter.fillRect(rect(), fill);
}

}  // namespace tolvan::ui
