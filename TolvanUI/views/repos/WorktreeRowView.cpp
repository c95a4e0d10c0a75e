/*
 * Shows one worktree as a row that is a snapshot: the constructor reads the Git state and the
 * agent calls once into look_, and painting, layout and menu work from that. layout() is the
 * single source of geometry, used by placeChildren() for the chip and the button and by
 * paintEvent() for the texts, so the two cannot drift apart. Hover and resize run placeChildren()
 * again. Clicks and menu entries pass the worktree on to the Git areas, the openers, the system
 * actions or the agent calls.
 */
#include "TolvanUI/views/repos/WorktreeRowView.h"

#include <chrono>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/models/cards/CardOrigin.h"
#include "TolvanUI/models/repos/WorktreeFacts.h"
#include "TolvanUI/models/repos/WorktreeMenu.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/GitRepoAreas.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/questions/GitQuestionBoard.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/text/PlainToolTip.h"
#include "TolvanUI/views/git/GitActionsMenuView.h"
#include "TolvanUI/views/repos/ProductionChip.h"
#include "TolvanUI/views/repos/SignalDot.h"
#include "TolvanUI/views/repos/WorktreeSymbols.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kSymbolFrame = 12;
constexpr int kSpacing = 6;
// Equal to kSymbolFrame + kSpacing (12 + 6), so the details start right under the title. Change
// them together.
constexpr int kDetailPadding = 18;

QFont worktreeRowFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

Timestamp worktreeRowNow(const GitAreas& git) {
    using namespace std::chrono;
    return git.clock.wallStamp();
}

}  // namespace

// Rectangles in the row's coordinates. One left at its default is empty, which means that the part
// is not shown.
struct WorktreeRowView::Layout {
    QRect symbol;
    QRect title;
    QRect name;
    QRect count;
    QRect chip;
    QRect button;
    QRect details;
};

WorktreeRowView::WorktreeRowView(const WorktreeRowsContext& context, GitWorktree worktree, int level, QWidget* parent)
    : QWidget(parent), context_(context), worktree_(std::move(worktree)), level_(level) {
    setObjectName(QStringLiteral("worktreeRow"));
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    const RepoAreas& areas = context_.areas;
    const bool active = areas.git.git.activeCheckout(worktree_.repo) == worktree_.id;
    const auto status = areas.git.git.repoStatus(worktree_.id);
    // A status that has not been read counts as 0 changes.
    const int changed = status ? int(status->entries.size()) : 0;
    const Timestamp now = worktreeRowNow(areas.git);
    // The active checkout is shown as an ordinary row even if it is an agent's. Unseen marks and
    // progress are therefore asked for agent rows alone.
    const bool agentRow = worktree_.isAgent && !active;
    look_ = WorktreeRowLook::make(worktree_, active, agentRow && context_.calls.unseen(worktree_),
                                  agentRow ? AgentDetail::parts(worktree_, context_.calls.progress(worktree_), now)
                                           : std::vector<AgentDetailPart>{},
                                  changed);
    // The height depends on whether there are details, and look_ is settled by now, so it can be
    // fixed for the row's life.
    setFixedHeight(look_.height());
    setToolTip(plainToolTip(
        WorktreeFacts::helpLines(
            worktree_, WorktreeLookups::of(areas.git.repos, areas.scope, areas.git.git, context_.calls, worktree_),
            status, active, now)
            .join(QLatin1Char('\n'))));
    setAccessibleName(look_.title);

    chip_ = new ProductionChip(areas.git.repos, worktree_, this);
    // For other rows workHere_ stays null, and the code that touches the button tests for that.
    if (look_.offersWorkHere()) {
        workHere_ = new PartButton(QStringLiteral("Work Here"), PartButton::Look::Neutral, this);
        workHere_->setToolTip(WorktreeRowLook::workHereHelp(worktree_));
        workHere_->hide();
        connect(workHere_, &PartButton::clicked, this,
                [this] { context_.areas.git.git.activateWorktree(worktree_, true); });
    }
    placeChildren();
}

WorktreeRowView::~WorktreeRowView() {
    if (menu_) menu_->deleteLater();
}

QString WorktreeRowView::rowId() const { return QStringLiteral("w:") + QString::fromStdString(worktree_.id); }

QSize WorktreeRowView::sizeHint() const { return {220, look_.height()}; }

int WorktreeRowView::contentLeft() const { return kInset + kIndent * level_; }

// Shares out the first line from the current width, hover state and look, and puts the details
// under it. It changes nothing, so it can be called at any time, as both painting and placing do.
WorktreeRowView::Layout WorktreeRowView::layout() const {
    Layout out;
    const int line = WorktreeRowLook::kHeight;
    int x = contentLeft();
    out.symbol = QRect(x, 0, kSymbolFrame, line);
    x += kSymbolFrame + kSpacing;
    const int right = width() - kInset;
    const QFontMetrics titleMetrics(worktreeRowFont(font(), 12, look_.active ? QFont::Medium : QFont::Normal));
    const QFontMetrics small(worktreeRowFont(font(), 11));
    // One pixel to spare, so that rounding in the font metrics does not elide a title that just
    // fits.
    const int titleWanted = titleMetrics.horizontalAdvance(look_.title) + 1;

    // Under the pointer the button takes the place of count, name and chip, whose rectangles stay
    // empty. With x = 40, right = 240 and a button 70 wide, the button starts at 170 and the title
    // gets at most 170 - 4 - 40 = 126.
    if (hovered_ && workHere_) {
        const int w = workHere_->sizeHint().width();
        out.button = QRect(right - w, (line - workHere_->sizeHint().height()) / 2, w, workHere_->sizeHint().height());
        out.title = QRect(x, 0, std::max(0, std::min(titleWanted, out.button.left() - 4 - x)), line);
    } else {
        // Right to left: the count, then the name; the title is given its
        // width first, the name what is left, the chip only what is left after both.
        int end = right;
        if (look_.changed) {
            const int w =
                QFontMetrics(worktreeRowFont(font(), 11)).horizontalAdvance(QString::number(*look_.changed)) + 1;
            out.count = QRect(end - w, 0, w, line);
            end = out.count.left() - kSpacing;
        }
        const QString name = look_.agentRow ? QString() : look_.name;
        const int nameWanted = name.isEmpty() ? 0 : small.horizontalAdvance(name) + 1;
        const int chipWanted = chip_ ? chip_->idealWidth() : 0;
        // Example with x = 40 and end = 240: the room is 196. A title of 90 leaves 106, a name of
        // 50 with its gap leaves 50, and a chip of 40 needs 46, so it fits. The chip then starts
        // at 200 and the name runs from 144 to 194. A chip of 45 would need 51 and is dropped, and
        // the name moves right to 190 to 240.
        const int room = std::max(0, end - x - 4);
        const int title = std::min(titleWanted, room);
        out.title = QRect(x, 0, title, line);
        int left = room - title;
        // The gap comes off before the name is measured against what is left. If the title has
        // used all the room, the name's width is 0 and paintEvent() skips it.
        const int nameWidth = std::min(nameWanted, std::max(0, left - (nameWanted > 0 ? kSpacing : 0)));
        left -= nameWidth + (nameWidth > 0 ? kSpacing : 0);
        // The chip is shown whole or not at all, while title and name may be shortened.
        const bool chipFits = chipWanted > 0 && left >= chipWanted + kSpacing;
        const int chipWidth = chipFits ? chipWanted : 0;
        out.chip = QRect(end - chipWidth, 0, chipWidth, line);
        const int nameEnd = chipWidth > 0 ? out.chip.left() - kSpacing : end;
        out.name = QRect(nameEnd - nameWidth, 0, nameWidth, line);
    }
    // Starts 4 pixels inside the first line, which brings the details closer to the title.
    if (!look_.parts.empty())
        out.details =
            QRect(contentLeft() + kDetailPadding, line - 4, std::max(0, right - contentLeft() - kDetailPadding),
                  WorktreeRowLook::kHeightWithDetails - line);
    return out;
}

// Needed after each change of width or hover state, since both decide what fits. A chip without
// room is hidden, not squeezed.
void WorktreeRowView::placeChildren() {
    const Layout l = layout();
    if (chip_) {
        chip_->setGeometry(l.chip);
        chip_->setVisible(!l.chip.isEmpty());
    }
    if (workHere_) {
        workHere_->setGeometry(l.button);
        workHere_->setVisible(hovered_);
    }
}

void WorktreeRowView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int line = WorktreeRowLook::kHeight;
    // Painted first, so the symbol and the texts lie on top of it.
    if (hovered_) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()).adjusted(2, 0, -2, 0), 5, 5);
        p.fillPath(fill, Palette::color(PaletteRole::SubtleFill, this));
    }
    const Layout l = layout();
    const QColor grey = Palette::color(PaletteRole::Secondary, this);
    // QRect::center() rounds down to whole pixels, and the added half makes up for part of that: a
    // 12-wide frame at 40 has its centre at 45, so the symbol runs from 40.5 to 50.5.
    const QRectF symbolBox(l.symbol.center().x() - 5.0 + 0.5, line / 2.0 - 5.0, 10, 10);
    switch (look_.symbol) {
        case WorktreeRowLook::Symbol::Unseen: SignalDot::paint(p, QRectF(l.symbol), this); break;
        case WorktreeRowLook::Symbol::Active:
            WorktreeSymbols::paintActiveMark(p, symbolBox, Palette::color(PaletteRole::Accent, this));
            break;
        case WorktreeRowLook::Symbol::Agent: WorktreeSymbols::paintSparkles(p, symbolBox, grey); break;
        case WorktreeRowLook::Symbol::Folder: IconSet::paint(p, symbolBox, QStringLiteral("folder"), grey); break;
    }
    p.setPen(Palette::color(PaletteRole::Ink, this));
    p.setFont(worktreeRowFont(font(), 12, look_.active ? QFont::Medium : QFont::Normal));
    p.drawText(l.title, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(look_.title, Qt::ElideMiddle, l.title.width()));
    p.setFont(worktreeRowFont(font(), 11));
    // Elided in the middle, like the title, so that the start and the end of a long name both stay
    // readable.
    if (!l.name.isEmpty()) {
        p.setPen(grey);
        p.drawText(l.name, Qt::AlignVCenter | Qt::AlignRight,
                   p.fontMetrics().elidedText(look_.name, Qt::ElideMiddle, l.name.width()));
    }
    // layout() gives the count a rectangle only when look_.changed holds a value, which is why it
    // can be dereferenced here.
    if (!l.count.isEmpty()) {
        QFont mono = worktreeRowFont(font(), 11);
        mono.setStyleHint(QFont::Monospace);
        mono.setFamily(QStringLiteral("monospace"));
        p.setFont(mono);
        p.setPen(Palette::color(PaletteRole::Amber, this));
        p.drawText(l.count, Qt::AlignVCenter | Qt::AlignRight, QString::number(*look_.changed));
        p.setFont(worktreeRowFont(font(), 11));
    }
    if (!l.details.isEmpty()) {
        p.setPen(grey);
        const QString text = AgentDetail::line(look_.parts);
        p.drawText(l.details, Qt::AlignTop | Qt::AlignLeft,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, l.details.width()));
    }
}

void WorktreeRowView::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release, and only inside the row, so dragging off it before letting go cancels the
    // click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // A missing worktree has nothing to review; its menu removes it.
    if (look_.missing) return;
    if (context_.calls.reviewWorktree) context_.calls.reviewWorktree(worktree_);
}

void WorktreeRowView::contextMenuEvent(QContextMenuEvent* event) {
    showMenu(event->globalPos());
    event->accept();
}

QMenu* WorktreeRowView::showMenu(const QPoint& globalPos) {
    // At most one menu per row: an earlier one is dropped before the next is made.
    if (menu_) menu_->deleteLater();
    // A child of the row, so when the list is rebuilt and the row goes, an open menu goes with it.
    menu_ = new QMenu(this);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(*menu_);
    // popup() returns at once, without waiting for a choice, so the caller gets the menu while it
    // is still open.
    menu_->popup(globalPos);
    return menu_;
}

// Fills the menu from facts read at the moment it opens, such as whether Git writes are allowed;
// they are not read again while it stays open. WorktreeMenu decides on the entries, their order
// and their enabled state, and this method only ties each to its action.
void WorktreeRowView::fillMenu(QMenu& menu) {
    using Item = WorktreeMenuEntry::Item;
    const RepoAreas& areas = context_.areas;
    WorktreeMenuFacts facts;
    facts.active = look_.active;
    facts.gitWritesAllowed = areas.git.allowsGitWrites();
    facts.ownBox = areas.git.projects.ownBox();
    facts.canAddConnection = areas.git.repos.canOfferEnvConnection(worktree_);
    facts.reviewBase = WorktreeLookups::reviewBaseOf(areas.git.git, worktree_);
    const WeakAreas<RepoAreas> weak(areas);
    for (const WorktreeMenuEntry& entry : WorktreeMenu::entries(worktree_, facts)) {
        if (entry.item == Item::Divider) {
            menu.addSeparator();
            continue;
        }
        // This one entry stands for a whole group: the Git menu adds its own actions to the same
        // menu.
        if (entry.item == Item::GitActions) {
            GitActionsMenuView::fill(menu, areas.git, worktree_.id, &menu);
            continue;
        }
        QAction* action = menu.addAction(entry.title);
        action->setEnabled(entry.enabled);
        // The handler works on copies of the worktree and the calls, so it does not read the row's
        // members when it runs.
        const GitWorktree w = worktree_;
        SystemActions* system = &context_.system;
        const AgentSignalCalls calls = context_.calls;
        connect(action, &QAction::triggered, this, [weak, w, system, calls, item = entry.item] {
            // The areas may have gone between opening the menu and choosing from it; the choice is
            // then ignored.
            if (!weak) return;
            switch (item) {
                case Item::WorkIn: weak->git.git.activateWorktree(w, true); break;
                case Item::Compare:
                    if (calls.reviewWorktree) calls.reviewWorktree(w);
                    break;
                case Item::UnstagedChanges: weak->openers.openDiffCard(w.id, "INDEX", "WORKTREE", std::nullopt); break;
                case Item::Log: weak->git.git.openLogCard(w.id, "HEAD"); break;
                case Item::CopyIgnored:
                    if (calls.offerIgnoredFiles) calls.offerIgnoredFiles(w);
                    break;
                case Item::AddConnection:
                    TaskHandle<>::start([weak, w](CancelToken) -> QCoro::Task<> {
                        if (weak) co_await weak->git.repos.offerEnvConnection(w);
                    });
                    break;
                case Item::CopyPath: system->copyText(QString::fromStdString(w.path)); break;
                case Item::Reveal: system->revealInFileManager(QString::fromStdString(w.path)); break;
                // Removes nothing yet: it leaves a pending removal on the question board.
                case Item::Remove: weak->git.steps.questions().setPendingRemoval(PendingRemoval{w}); break;
                // Both were dealt with before an action was made; they are listed so that the
                // switch names them too.
                case Item::GitActions:
                case Item::Divider: break;
            }
        });
    }
}

void WorktreeRowView::setHovered(bool on) {
    // Ignoring a repeated state keeps hoverChanged() to real changes, one for each.
    if (hovered_ == on) return;
    hovered_ = on;
    // hovered_ must be set before this, as layout() reads it to choose between the button and the
    // texts. The signal comes last, when the row is already in its new state.
    placeChildren();
    update();
    Q_EMIT hoverChanged(rowId(), on);
}

void WorktreeRowView::enterEvent(QEnterEvent*) { setHovered(true); }

void WorktreeRowView::leaveEvent(QEvent*) { setHovered(false); }

void WorktreeRowView::resizeEvent(QResizeEvent*) { placeChildren(); }

}  // namespace tolvan::ui
