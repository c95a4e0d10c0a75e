/*
 * Shows a repository's agent worktrees as a group that folds under a painted header. Git signals
 * and the call watch lead to refresh(), which reads the worktrees again and works out the unseen
 * ones; changes of the shared AgentsOpen state lead to followOpen(), which starts or stops the
 * polling. Both end in rebuildRows(), which makes rows only while the group is open. Whether it is
 * open is read from AgentsOpen each time and not kept here.
 */
#include "TolvanUI/views/repos/AgentsGroupView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "TolvanUI/models/repos/AgentsGroupRows.h"
#include "TolvanUI/models/repos/AgentsOpen.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/views/repos/SignalDot.h"
#include "TolvanUI/views/repos/WorktreeRowView.h"
#include "TolvanUI/views/repos/WorktreeSymbols.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

QFont agentsGroupFont(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

Timestamp agentsGroupNow(const GitAreas& git) {
    using namespace std::chrono;
    return git.clock.wallStamp();
}

}  // namespace

AgentsGroupView::AgentsGroupView(const WorktreeRowsContext& context, std::string repoId, AgentsOpen& open,
                                 QWidget* parent)
    : QWidget(parent), context_(context), repoId_(std::move(repoId)), open_(&open) {
    setObjectName(QStringLiteral("agentsGroup"));
    setToolTip(AgentsGroupRows::headerHelp());
    column_ = new QVBoxLayout(this);
    // The header is painted and is no widget of its own, so the top margin keeps its space free of
    // rows.
    column_->setContentsMargins(0, kHeaderHeight, 0, 0);
    column_->setSpacing(0);
    GitReads& git = context_.areas.git.git;
    connect(&git, &GitReads::worktreesChanged, this, &AgentsGroupView::refresh);
    connect(&git, &GitReads::activeWorktreeChanged, this, &AgentsGroupView::refresh);
    connect(&git, &GitReads::repoStatusChanged, this, &AgentsGroupView::refresh);
    // The signal names the repository that changed, and one AgentsOpen serves several, so others
    // are ignored.
    connect(&open, &AgentsOpen::changed, this, [this](const QString& repo) {
        if (repo.toStdString() == repoId_) followOpen();
    });
    if (context_.calls.watch)
        context_.calls.watch(this, [self = QPointer(this)] {
            if (self) self->refresh();
        });
    // The first refresh fills agents_ before followOpen() builds the rows from it and starts
    // polling if the group is already open.
    refresh();
    followOpen();
}

AgentsGroupView::~AgentsGroupView() { poll_.cancel(); }

bool AgentsGroupView::isOpen() const { return open_ && open_->isOpen(repoId_); }

void AgentsGroupView::refresh() {
    GitReads& git = context_.areas.git.git;
    agents_ = AgentsGroupRows::agentWorktrees(git.repoWorktrees(repoId_), git.activeCheckout(repoId_));
    std::vector<std::string> unseen = AgentsGroupRows::unseenIds(agents_, context_.calls);
    // Compared before unseen_ is overwritten, as the old list is the yardstick. The first refresh
    // has nothing to compare with, so signals already there when the view is made do not open the
    // group.
    const bool opens = shownOnce_ && AgentsGroupRows::hasNewSignal(unseen_, unseen);
    unseen_ = std::move(unseen);
    shownOnce_ = true;
    setVisible(!agents_.empty());
    if (opens && open_ && !isOpen()) {
        // The new lists must be stored by now, because the rebuild happens through the changed
        // signal. Returning avoids building the rows twice.
        open_->setOpen(repoId_, true);  // followOpen rebuilds
        return;
    }
    rebuildRows();
}

void AgentsGroupView::followOpen() {
    // Cancelling first keeps at most one poll running, and on closing it is all that is needed to
    // stop.
    poll_.cancel();
    if (isOpen())
        poll_ = TaskHandle<>::start(
            [self = QPointer(this), repo = repoId_](CancelToken token) { return pollLoop(self, repo, token); });
    rebuildRows();
}

// The coroutine outlives the call that starts it, so it holds its arguments by value and the view
// through a QPointer. It sleeps before it loads, so the first load comes one interval after
// opening, and it checks for cancellation after each wait.
QCoro::Task<> AgentsGroupView::pollLoop(QPointer<AgentsGroupView> self, std::string repoId, CancelToken token) {
    while (self) {
        const bool slept = co_await self->context_.areas.git.clock.sleep(
            std::chrono::duration_cast<Clock::Duration>(kPollInterval), token);
        if (!slept || token.isCancelled() || !self) co_return;
        GitReads& git = self->context_.areas.git.git;
        // GitLoads joins a load of the same key and skips a fresh one.
        if (!git.gitMissing())
            co_await git.loadWorktrees(repoId, false, std::chrono::duration_cast<Clock::Duration>(kPollAge));
        if (token.isCancelled()) co_return;
    }
}

void AgentsGroupView::rebuildRows() {
    // Deleted later and not at once, so a row whose own event led here stays valid until that
    // event is done. The layout items are deleted separately, which does not delete their widgets.
    for (WorktreeRowView* row : rows_) row->deleteLater();
    rows_.clear();
    while (QLayoutItem* item = column_->takeAt(0)) delete item;
    if (isOpen()) {
        for (const GitWorktree& w :
             AgentsGroupRows::ordered(agents_, context_.calls, agentsGroupNow(context_.areas.git))) {
            auto* row = new WorktreeRowView(context_, w, 2, this);
            connect(row, &WorktreeRowView::hoverChanged, this, &AgentsGroupView::hoverChanged);
            column_->addWidget(row);
            rows_.push_back(row);
        }
    }
    updateGeometry();
    update();
}

void AgentsGroupView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect header = headerRect();
    const QColor grey = Palette::color(PaletteRole::Secondary, this);
    int x = WorktreeRowView::kInset + WorktreeRowView::kIndent;
    const QRectF chevron(x + 2, header.center().y() - 4.0 + 0.5, 8, 8);
    p.save();
    // The turn must be about the chevron's own centre, hence the shift there and back; open, the
    // right-pointing chevron points down.
    p.translate(chevron.center());
    if (isOpen()) p.rotate(90);
    p.translate(-chevron.center());
    IconSet::paint(p, chevron, QStringLiteral("chevron.right"), grey);
    p.restore();
    x += 12 + 6;
    WorktreeSymbols::paintSparkles(p, QRectF(x + 1, header.center().y() - 5.0, 10, 10),
                                   Palette::color(PaletteRole::Grey, this));
    x += 12 + 6;
    p.setFont(agentsGroupFont(font(), 12));
    p.setPen(Palette::color(PaletteRole::Ink, this));
    const QString title = QStringLiteral("Agents");
    p.drawText(QRect(x, 0, p.fontMetrics().horizontalAdvance(title) + 1, kHeaderHeight), Qt::AlignVCenter, title);

    p.setFont(agentsGroupFont(font(), 11));
    const QString count = QString::number(agents_.size());
    const int countWidth = p.fontMetrics().horizontalAdvance(count) + 1;
    const int right = width() - WorktreeRowView::kInset;
    p.setPen(grey);
    p.drawText(QRect(right - countWidth, 0, countWidth, kHeaderHeight), Qt::AlignVCenter | Qt::AlignRight, count);
    // The dot appears only while the group is closed. With `right` at 290 and a count 8 wide, the
    // count starts at 282 and the dot's box spans 264 to 276, leaving a gap of 6.
    if (!isOpen() && !unseen_.empty())
        SignalDot::paint(p, QRectF(right - countWidth - 6 - 12, 0, 12, kHeaderHeight), this);
}

// Only changes the shared state; the view itself follows through AgentsOpen::changed, as it does
// for a change made elsewhere.
void AgentsGroupView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !headerRect().contains(event->position().toPoint())) return;
    if (open_) open_->toggle(repoId_);
}

}  // namespace tolvan::ui
