/*
 * Shows one line about a repository's active checkout: running work, a missing remote, an
 * unfinished operation, or a button to sync or publish. Signals from the Git reads and steps lead
 * to refresh(), which derives a RepoBranchState and rebuilds the whole row from it. Loading is
 * separate: startLoads() runs when the widget is shown or the active worktree changes while it is
 * visible, and hiding cancels it. Clicks start tasks that hold the areas weakly, since a task can
 * outlast the widget.
 */
#include "TolvanUI/views/git/RepoBranch.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

#include "TolvanUI/models/git/steps/GitActionCatalogue.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/GitStepAreas.h"
#include "TolvanUI/models/scope/WeakAreas.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// A neutral part button of a title and a count badge in the tint, or of a
// symbol in the tint and a title.
class RepoBranchButton : public QAbstractButton {
public:
    RepoBranchButton(QString title, QString badge, QString symbol, PaletteRole tint, QWidget* parent)
        : QAbstractButton(parent), badge_(std::move(badge)), symbol_(std::move(symbol)), tint_(tint) {
        setText(std::move(title));
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    const QString& badge() const { return badge_; }
    // Has to add up to what paintEvent() lays out: 8 pixels at each side, 12 plus a gap of 4 for a
    // symbol, and a gap of 4 before the badge. A title 40 wide with a badge 14 wide gives 40 + 16
    // + 4 + 14 = 74.
    QSize sizeHint() const override {
        int width = QFontMetrics(PartPaint::font(11, QFont::Medium)).horizontalAdvance(text()) + 16;
        if (!badge_.isEmpty())
            width += 4 + QFontMetrics(PartPaint::font(11, QFont::Medium, true)).horizontalAdvance(badge_);
        if (!symbol_.isEmpty()) width += 12 + 4;
        return {width, 20};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = PartTone::isDark(this);
        const QColor ink = PartTone::color(PartTone::Text, dark);
        const bool hovered = underMouse() && isEnabled();
        // Pressed is tested before hovered, because a pressed button usually lies under the mouse
        // as well.
        PartPaint::fillRounded(painter, rect(), PartPaint::kRadius,
                               PartTone::faded(ink, isDown() ? 0.16 : (hovered ? 0.12 : 0.07)));
        // Runs from left to right as each part is drawn. For a title 40 wide without a symbol, the
        // title starts at 8 and the badge at 8 + 40 + 4 = 52.
        double x = 8;
        const QColor tint = Palette::color(tint_, dark);
        if (!symbol_.isEmpty()) {
            const QRectF box(x, (height() - 12) / 2.0, 12, 12);
            // A symbol name that IconSet does not know is drawn as the cloud, whatever the name
            // is.
            if (IconSet::hasSymbol(symbol_)) IconSet::paint(painter, box, symbol_, tint);
            else paintCloudUp(painter, box, tint);
            x += 12 + 4;
        }
        const QFont font = PartPaint::font(11, QFont::Medium);
        painter.setFont(font);
        // Set after the symbol, as paintCloudUp() leaves the painter with its own pen.
        painter.setPen(ink);
        const int titleWidth = QFontMetrics(font).horizontalAdvance(text());
        // drawText clips to its rectangle, so the title gets one pixel more than its measured
        // advance.
        painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += titleWidth + 4;
        if (!badge_.isEmpty()) {
            painter.setFont(PartPaint::font(11, QFont::Medium, true));
            painter.setPen(tint);
            painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, badge_);
        }
    }

private:
    // A cloud with an arrow up through it: sending a branch to a remote.
    static void paintCloudUp(QPainter& painter, const QRectF& box, const QColor& color) {
        // Points are fractions of the box, so the drawing scales with it. The outline is left open
        // at the bottom, from 0.28 to 0.74 of the width, and the arrow's shaft passes through that
        // gap at 0.5.
        QPainterPath cloud;
        const double w = box.width();
        const double h = box.height();
        const QPointF o = box.topLeft();
        cloud.moveTo(o + QPointF(0.28 * w, 0.86 * h));
        cloud.cubicTo(o + QPointF(-0.06 * w, 0.86 * h), o + QPointF(-0.02 * w, 0.42 * h),
                      o + QPointF(0.26 * w, 0.44 * h));
        cloud.cubicTo(o + QPointF(0.30 * w, 0.12 * h), o + QPointF(0.74 * w, 0.10 * h),
                      o + QPointF(0.78 * w, 0.42 * h));
        cloud.cubicTo(o + QPointF(1.04 * w, 0.42 * h), o + QPointF(1.04 * w, 0.86 * h),
                      o + QPointF(0.74 * w, 0.86 * h));
        painter.setPen(QPen(color, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(cloud);
        // In a box of 12 by 12 the tip lies at (6, 4.56) and the shaft ends at 11.76; the two arms
        // reach 1.92 sideways and down from the tip.
        const QPointF top = o + QPointF(0.5 * w, 0.38 * h);
        painter.drawLine(top, o + QPointF(0.5 * w, 0.98 * h));
        painter.drawPolyline(QPolygonF({top + QPointF(-0.16 * w, 0.16 * h), top, top + QPointF(0.16 * w, 0.16 * h)}));
    }

    QString badge_;
    QString symbol_;
    PaletteRole tint_;
};

// Plain text keeps markup characters in a name from being read as formatting. The colour is fixed
// when the label is made, so a palette change needs a new label.
QLabel* repoBranchText(const QString& text, PaletteRole role, QWidget* parent, bool mono = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PartPaint::font(11, QFont::Normal, mono));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(role, parent));
    label->setPalette(palette);
    return label;
}

}  // namespace

RepoBranch::RepoBranch(const Areas& areas, GitRepo repo, QWidget* parent)
    : QWidget(parent), areas_(areas), repo_(std::move(repo)) {
    setObjectName(QStringLiteral("repoBranch"));
    setFixedHeight(20);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(6);
    GitReads& git = areas_.git;
    // Both signals change what the line can say, so either one rebuilds it, visible or not.
    for (auto signal : {&GitReads::repoStatusChanged, &GitReads::remotesChanged})
        connect(&git, signal, this, &RepoBranch::refresh);
    connect(&areas_.steps, &GitStepAreas::gitBusyChanged, this, &RepoBranch::refresh);
    // checkout() now names another worktree. The row is rebuilt at once from what is already
    // known, and fresh data is loaded only if the widget is visible; otherwise showEvent() does
    // that later.
    connect(&git, &GitReads::activeWorktreeChanged, this, [this] {
        refresh();
        if (isVisible()) startLoads();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Coming back to the application reloads the status, which may have changed outside it.
        // This task ignores its token and is not held in loads_, so hiding the widget does not
        // cancel it.
        if (state != Qt::ApplicationActive || !isVisible()) return;
        const WeakAreas weak(areas_);
        auto body = [weak, checkout = checkout()](CancelToken) -> QCoro::Task<> {
            if (weak) co_await weak->git.loadStatus(checkout, false);
        };
        TaskHandle<>::start(std::move(body));
    });
    refresh();
}

// Asked afresh on each call and not stored, because the active worktree can change during the
// widget's life.
std::string RepoBranch::checkout() const { return areas_.git.activeCheckout(repo_.id); }

// Empties the row for the next build. takeAt() hands over the layout item, which is deleted here,
// while its widget is hidden at once and deleted when control returns to the event loop.
void RepoBranch::clear() {
    // Later: a click's own button may be the one that goes.
    while (QLayoutItem* item = row_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The old widgets may still exist for a moment, but these pointers must not lead to them. A
    // state that makes no button leaves button_ null.
    button_ = nullptr;
    label_ = nullptr;
    ahead_ = nullptr;
}

void RepoBranch::refresh() {
    // The click handlers below capture this id, so a button acts on the checkout it was made for.
    const std::string id = checkout();
    const RepoBranchState::Inputs in = RepoBranchState::inputs(areas_.git, areas_.steps, areas_.clock, id);
    state_ = RepoBranchState::of(in);
    clear();
    const WeakAreas weak(areas_);
    switch (state_.shows) {
        case RepoBranchState::Shows::Busy:
            label_ = repoBranchText(state_.text, PaletteRole::Muted, this);
            row_->addWidget(label_);
            break;
        case RepoBranchState::Shows::NoRemote:
            label_ = repoBranchText(state_.text, PaletteRole::Muted, this);
            // A tool tip treats text that looks like markup as rich text; escaping keeps a
            // less-than sign from starting a tag.
            label_->setToolTip(state_.toolTip.toHtmlEscaped());
            row_->addWidget(label_);
            break;
        case RepoBranchState::Shows::Operation: {
            auto* button = new QToolButton(this);
            button->setObjectName(QStringLiteral("repoOperation"));
            button->setAutoRaise(true);
            button->setText(state_.text);
            button->setFont(PartPaint::font(11, QFont::DemiBold));
            // Without border and padding the button sits in the row like the text labels of the
            // other states.
            button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, Palette::color(PaletteRole::Amber, this));
            button->setPalette(palette);
            button->setToolTip(state_.toolTip.toHtmlEscaped());
            // Opens the changes of this checkout and does nothing to the operation itself.
            connect(button, &QToolButton::clicked, this, [weak, id] {
                if (weak) weak->steps.openChanges(id);
            });
            button_ = button;
            row_->addWidget(button);
            break;
        }
        case RepoBranchState::Shows::Sync: {
            // A missing badge becomes an empty string, for which the button reserves and draws
            // nothing.
            auto* button =
                new RepoBranchButton(state_.syncTitle, state_.badge.value_or(QString()), QString(), state_.tint, this);
            button->setObjectName(QStringLiteral("repoSync"));
            button->setToolTip(state_.toolTip.toHtmlEscaped());
            // Decided again from the status this line shows.
            connect(button, &QAbstractButton::clicked, this, [weak, id, shown = in.status] {
                if (!weak) return;
                // The areas are tested at the click and again inside the task, which may begin
                // after they are gone.
                auto body = [weak, id, shown](CancelToken) -> QCoro::Task<> {
                    if (weak) co_await RepoBranchState::sync(weak->steps, id, shown);
                };
                TaskHandle<>::start(std::move(body));
            });
            button_ = button;
            row_->addWidget(button);
            // The button has a single badge, so commits ahead that it does not show get a label of
            // their own beside it.
            if (state_.alsoAhead) {
                ahead_ = repoBranchText(*state_.alsoAhead, PaletteRole::Green, this, true);
                row_->addWidget(ahead_);
            }
            break;
        }
        case RepoBranchState::Shows::Publish: {
            // The Push row must have its unpublished entry, as it is dereferenced without a test.
            auto* button = new RepoBranchButton(state_.text, QString(),
                                                QString::fromLatin1(gitActionRow(GitAction::Push).unpublished->symbol),
                                                PaletteRole::Accent, this);
            button->setObjectName(QStringLiteral("repoPublish"));
            button->setToolTip(state_.toolTip.toHtmlEscaped());
            connect(button, &QAbstractButton::clicked, this, [weak, id] {
                if (!weak) return;
                auto body = [weak, id](CancelToken) -> QCoro::Task<> {
                    if (weak) co_await RepoBranchState::publish(weak->steps, id);
                };
                TaskHandle<>::start(std::move(body));
            });
            button_ = button;
            row_->addWidget(button);
            break;
        }
    }
}

// Repository and checkout are captured by value, so the load stays with the checkout that was
// active when it began. The token is passed on so that cancelling loads_ can reach the running
// work.
void RepoBranch::startLoads() {
    const WeakAreas weak(areas_);
    const std::string id = checkout();
    loads_.restart(id, [weak, repo = repo_, id](CancelToken token) -> QCoro::Task<> {
        if (weak) co_await RepoBranchState::refresh(weak->git, repo, id, token);
    });
}

void RepoBranch::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startLoads();
}

// Stops the loads begun by showEvent() or a worktree change; showing the widget again starts new
// ones.
void RepoBranch::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    loads_.cancel();
}

void RepoBranch::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Labels and the operation button got their colours when they were made, so the row is built
    // again. Palettes set on those children send their event to the child, so this does not call
    // itself in a loop.
    if (event->type() == QEvent::PaletteChange) refresh();
}

}  // namespace tolvan::ui
