/*
 * Keeps one line of text about a worktree in step with the window's Git state. Signals from the
 * Git reads, the projects, the repository areas and the cards lead to refresh(), which looks the
 * checkout up again by its id, rebuilds the groups and the tool tip, and then shows, hides and
 * places the widget and its button. paintEvent() draws from the stored groups alone and reads no
 * model. The areas are held weakly and tested before use, as they can go before the widget does.
 */
#include "TolvanUI/views/repos/WorktreeFactsLine.h"

#include <chrono>

#include <QPainter>
#include <QResizeEvent>

#include "TolvanUI/models/repos/RepoSectionWindow.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/GitRepoAreas.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/text/PlainToolTip.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kFactsLinePadding = 10;
constexpr int kFactsLineTop = 2;
constexpr int kFactsLineSpacing = 8;
const QString kFactsLineDot = QStringLiteral(" \u00B7 ");

QFont factsLineFont(QFont font) {
    font.setPixelSize(11);
    // Qt 6.4 cannot ask for tabular digits; the system font's are already.
    return font;
}

Timestamp factsLineNow(const Clock& clock) {
    using namespace std::chrono;
    return clock.wallStamp();
}

// Takes its arguments by value, so the coroutine's frame owns them while it is suspended. If the
// areas are already gone when it starts, it ends without doing anything.
QCoro::Task<> factsLineOffer(WeakAreas<GitAreas> git, GitWorktree worktree) {
    if (git) co_await git->repos.offerEnvConnection(std::move(worktree));
}

}  // namespace

WorktreeFactsLine::WorktreeFactsLine(const GitAreas& git, OpenCards& workspace, std::string checkout, QWidget* parent)
    : QWidget(parent), git_(git), workspace_(workspace), checkout_(std::move(checkout)) {
    setObjectName(QStringLiteral("worktreeFactsLine"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    add_ = new PartButton(QStringLiteral("Add Connection…"), PartButton::Look::Quiet, this);
    add_->setObjectName(QStringLiteral("addEnvConnection"));
    add_->hide();
    connect(add_, &PartButton::clicked, this, [this] {
        if (!git_) return;
        // Looked up at click time instead of kept from the last refresh, so the offer is made for
        // the worktree as it now stands; one that has vanished meanwhile ends the click here.
        const auto worktree = git_->git.worktree(checkout_);
        if (!worktree) return;
        // The task gets copies and a weak handle, not `this`, so it does not depend on the line
        // still existing.
        const WeakAreas weak = git_;
        GitWorktree copy = *worktree;
        TaskHandle<>::start([weak, copy](CancelToken) { return factsLineOffer(weak, copy); });
    });
    for (auto signal : {&GitReads::worktreesChanged, &GitReads::activeWorktreeChanged, &GitReads::refsChanged})
        connect(&git.git, signal, this, &WorktreeFactsLine::refresh);
    connect(&git.projects, &ProjectScope::scopeChanged, this, &WorktreeFactsLine::refresh);
    connect(&git.repos, &GitRepoAreas::agentSeenChanged, this, &WorktreeFactsLine::refresh);
    // The review's viewed files live with the workspace's cards.
    connect(&workspace, &OpenCards::cardsChanged, this, &WorktreeFactsLine::refresh);
    refresh();
}

void WorktreeFactsLine::refresh() {
    // Cleared first, so that each way of finding nothing (areas gone, unknown checkout, main
    // checkout, no facts) ends in the same empty, hidden state below.
    groups_.clear();
    help_.clear();
    bool offer = false;
    const auto worktree = git_ ? git_->git.worktree(checkout_) : std::nullopt;
    if (worktree && !worktree->isMain) {
        const WorktreeLookups lookups =
            WorktreeLookups::of(git_->repos, git_->projects, git_->git,
                                RepoSectionWindow::agentCalls(git_->repos, git_->steps, workspace_), *worktree);
        // One time for both the line and the tool tip, so their ages cannot disagree.
        const Timestamp now = factsLineNow(git_->clock);
        groups_ = WorktreeFacts::runs(*worktree, lookups, now);
        if (!groups_.empty()) {
            const bool active = git_->git.activeCheckout(worktree->repo) == worktree->id;
            help_ = WorktreeFacts::helpLines(*worktree, lookups, std::nullopt, active, now).join(QLatin1Char('\n'));
            // Asked only when there are facts: with no groups the whole line is hidden, the button
            // with it.
            offer = git_->repos.canOfferEnvConnection(*worktree);
            if (offer)
                add_->setToolTip(
                    QStringLiteral("A connection from %1's .env: the sheet opens filled, the password with it.")
                        .arg(QString::fromStdString(worktree->name))
                        .toHtmlEscaped());
        }
    }
    setToolTip(plainToolTip(help_));
    setAccessibleName(text());
    add_->setVisible(offer);
    // Comes before placeButton(), which does nothing while the button is not visible, and a child
    // of a hidden line never is.
    setVisible(!groups_.empty());
    updateGeometry();
    placeButton();
    update();
}

// For example, a text 150 wide and a button 90 wide ask for 20 + 150 + 90 + 8 = 268. The height
// follows the taller of text and button, so the line grows when the button appears; refresh()
// calls updateGeometry() for that.
QSize WorktreeFactsLine::sizeHint() const {
    if (groups_.empty()) return {0, 0};
    const QFontMetrics metrics(factsLineFont(font()));
    const int line = std::max(metrics.height(), add_->isVisible() ? add_->sizeHint().height() : 0);
    const int button = add_->isVisible() ? add_->sizeHint().width() + kFactsLineSpacing : 0;
    return {2 * kFactsLinePadding + metrics.horizontalAdvance(text()) + button, kFactsLineTop + line};
}

// A minimum width of 0 lets a narrow card squeeze the line; paintEvent() then shortens the text.
QSize WorktreeFactsLine::minimumSizeHint() const { return {0, sizeHint().height()}; }

QRect WorktreeFactsLine::textRect() const {
    int right = width() - kFactsLinePadding;
    if (add_->isVisible()) right = add_->geometry().left() - kFactsLineSpacing;
    return QRect(kFactsLinePadding, kFactsLineTop, std::max(0, right - kFactsLinePadding), height() - kFactsLineTop);
}

void WorktreeFactsLine::placeButton() {
    if (!add_->isVisible()) return;
    const QSize size = add_->sizeHint();
    // Centred in the part below the top margin: at height 24 a button 18 high starts at 2 + (22 -
    // 18) / 2 = 4.
    const int top = kFactsLineTop + (height() - kFactsLineTop - size.height()) / 2;
    add_->setGeometry(width() - kFactsLinePadding - size.width(), top, size.width(), size.height());
}

void WorktreeFactsLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButton();
}

void WorktreeFactsLine::paintEvent(QPaintEvent*) {
    if (groups_.empty()) return;
    QPainter painter(this);
    const QFont font = factsLineFont(this->font());
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QRect box = textRect();
    const int baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    const QColor grey = Palette::color(PaletteRole::Secondary, this);
    const QColor red = Palette::color(PaletteRole::Red, this);
    int x = box.left();
    // Run by run, each in its tone; the first run that does not fit ends
    // the line with an ellipsis.
    auto draw = [&](const QString& text, const QColor& color) {
        const int w = metrics.horizontalAdvance(text);
        painter.setPen(color);
        // QRect::right() is the last pixel inside, hence the + 1. A box from 10, 80 wide, ends at
        // 90: at x = 60 a run 30 wide still fits, one 31 wide is elided.
        if (x + w <= box.right() + 1) {
            painter.drawText(x, baseline, text);
            x += w;
            return true;
        }
        painter.drawText(x, baseline, metrics.elidedText(text, Qt::ElideRight, std::max(0, box.right() + 1 - x)));
        return false;
    };
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        // A separator can be what runs out of room too; it then ends the line just as a run does.
        if (g > 0 && !draw(kFactsLineDot, grey)) return;
        for (const WorktreeFactsRun& run : groups_[g])
            if (!draw(run.text, run.tone == WorktreeFactsRun::Tone::Danger ? red : grey)) return;
    }
}

}  // namespace tolvan::ui
