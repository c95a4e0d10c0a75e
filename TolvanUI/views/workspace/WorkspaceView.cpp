/*
 * Turns the workspace's state into a ColumnPlan and arranges long-lived widgets to match it. Model
 * signals go through scheduleRelayout(), while size changes call relayout() directly; relayout()
 * computes the plan, picks or drops the card views, fills the two slots and ends in place(), which
 * sets parents, geometry and visibility. The plan kept from the last pass also decides what the
 * accessors return. Sheets run beside this: a model flag or draft opens one, and its finished
 * signal clears that state again through a weak handle.
 */
#include "TolvanUI/views/workspace/WorkspaceView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/WindowChoices.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"
#include "TolvanUI/views/connections/ConnectionSheet.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/deck/CardCell.h"
#include "TolvanUI/views/deck/CardStack.h"
#include "TolvanUI/views/keys/ShortcutSheet.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/workspace/CardRail.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "TolvanUI/views/workspace/CloseQuestionAlert.h"
#include "TolvanUI/views/workspace/EmptyArea.h"
#include "TolvanUI/views/workspace/SplitColumns.h"
#include "TolvanUI/views/workspace/StagedQuestionAlert.h"

namespace tolvan::ui {
namespace {

// The card column, on the canvas colour of the look it shows.
class CanvasColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The colour is looked up for this widget at each paint, so a repaint is enough to pick up
    // another look.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Palette::color(PaletteRole::Canvas, this));
    }
};

}  // namespace

// One column's place: its one content within the margins the plan gives.
class WorkspaceView::Slot : public QWidget {
public:
    explicit Slot(QWidget* parent) : QWidget(parent) {
        layout_ = new QVBoxLayout(this);
        layout_->setSpacing(0);
    }
    // Swaps the slot's content without deleting the old one, which is hidden and stays a child
    // until its owner disposes of it. Margins are applied before the early return, because the
    // same content can come back with other margins. Null empties the slot.
    void hold(QWidget* content, const ColumnMargins& m) {
        layout_->setContentsMargins(m.left, m.top, m.right, m.bottom);
        if (content_ == content) return;
        if (content_) {
            layout_->removeWidget(content_);
            content_->hide();
        }
        content_ = content;
        if (content) {
            content->setParent(this);
            layout_->addWidget(content);
            content->show();
        }
    }
    QWidget* content() const { return content_; }

private:
    QVBoxLayout* layout_;
    // Guarded because viewFor() deletes card views on its own schedule; a deleted content reads as
    // null here, so hold() never touches it.
    QPointer<QWidget> content_;
};

namespace {

// Accepts exactly two parts separated by one space, a valid card id and a whole number, so an id
// followed by 120 gives that card with offset 120. Anything else gives no place rather than a
// partly read one.
std::optional<CardStack::Place> workspaceViewReadStackPlace(const Prefs& prefs) {
    const QStringList parts =
        prefs.stringValue(QString::fromLatin1(WorkspaceView::kStackPlaceKey), QString()).split(u' ');
    if (parts.size() != 2) return std::nullopt;
    const std::optional<Uuid> card = Uuid::parse(parts[0].toStdString());
    bool number = false;
    const int offset = parts[1].toInt(&number);
    if (!card || !number) return std::nullopt;
    return CardStack::Place{*card, offset};
}

// An absent place keeps the stored one instead of erasing it, and a place that reads the same is
// not written again.
void workspaceViewWriteStackPlace(Prefs& prefs, const std::optional<CardStack::Place>& place) {
    const QString key = QString::fromLatin1(WorkspaceView::kStackPlaceKey);
    if (!place) return;
    const QString text = QString::fromStdString(place->card.text()) + u' ' + QString::number(place->offset);
    if (prefs.stringValue(key) != text) prefs.setString(key, text);
}

}  // namespace

WorkspaceView::WorkspaceView(const WorkspaceAreas& areas, Prefs& prefs, SystemActions* actions, QWidget* parent)
    : QWidget(parent),
      areas_(areas),
      prefs_(prefs),
      workspace_(areas.workspace),
      actions_(actions),
      deck_(areas.workspace) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column_ = new CanvasColumn(this);
    column_->setObjectName(QStringLiteral("cardColumn"));
    // The column's width also changes when the rail appears or goes, without a resize of this
    // view, so the column's own resize events have to be watched.
    column_->installEventFilter(this);
    row->addWidget(column_, 1);
    rail_ = new CardRail(areas_, this);
    rail_->setFixedWidth(ColumnPlan::kRailWidth);
    row->addWidget(rail_);

    // The column has no layout: this area, the split and the main slot are its direct children,
    // and place() sets their geometry by hand.
    empty_ = new EmptyArea(areas_, actions_, column_);
    connect(empty_, &EmptyArea::newSQLCardRequested, this, &WorkspaceView::newSQLCardRequested);
    split_ = new SplitColumns(column_);
    connect(split_, &SplitColumns::fractionChanged, this, &WorkspaceView::scheduleRelayout);
    mainSlot_ = new Slot(column_);
    splitSlot_ = new Slot(split_);
    // The stack builds a card's view only when its slot comes near the visible area.
    stack_ = new CardStack(
        [this](WorkspaceCard& card, QWidget* parent) -> QWidget* {
            // Looks the card up again by id and builds no view when the workspace no longer has
            // it.
            const auto entry = workspace_.card(card.id());
            return entry ? new CardView(areas_, prefs_, entry, false, parent) : nullptr;
        },
        mainSlot_);
    stack_->setTakeInPlace([this](const Uuid& id) { return workspace_.consumeInPlace(id); });
    stack_->hide();
    connect(rail_, &CardRail::focusedCardClicked, this, [this](const Uuid& id) {
        // Only the stack plan has something to scroll; with one card filling the column, the click
        // needs no action here.
        if (plan_.main == ColumnPlan::Main::Stack) stack_->scrollToCard(id, true);
    });
    // The reader's place in the stack outlives the program: left when a
    // scroll settles, taken by the first layout after a restart.
    stack_->setStartPlace(workspaceViewReadStackPlace(prefs_));
    connect(stack_, &CardStack::scrollingChanged, this, [this](bool scrolling) {
        if (!scrolling) workspaceViewWriteStackPlace(prefs_, stack_->place());
    });

    closeAlert_ = new CloseQuestionAlert(workspace_, this);
    stagedAlert_ = new StagedQuestionAlert(areas_, this);
    connect(&areas_.preferences, &WindowChoices::shortcutsOpenChanged, this, &WorkspaceView::presentShortcuts);
    connect(&workspace_, &DeckWorkspace::asksForConnectionChanged, this, &WorkspaceView::presentConnection);
    connect(&areas_.git, &GitReads::editConnectionChanged, this, &WorkspaceView::presentConnectionDraft);
    connect(&areas_.git, &GitReads::envConnectionChanged, this, &WorkspaceView::presentConnectionDraft);

    using Signal = void (DeckWorkspace::*)();
    // The alias gives the entries one member-pointer type, so a single loop can connect them. They
    // share the deferred path, so layout does not run in the middle of a model change.
    for (Signal signal : {Signal(&DeckWorkspace::cardsChanged), Signal(&DeckWorkspace::focusModeChanged),
                          Signal(&DeckWorkspace::focusedIdChanged), Signal(&DeckWorkspace::splitIdChanged),
                          Signal(&DeckWorkspace::mainIdChanged)})
        connect(&workspace_, signal, this, &WorkspaceView::scheduleRelayout);
    connect(&areas_.preferences, &WindowChoices::railHiddenChanged, this, &WorkspaceView::scheduleRelayout);
    connect(&prefs_, &Prefs::changed, this, [this](const QString& key) {
        // The rounding preference is an input of the plan, so this key needs a new layout; changes
        // to other keys are ignored here.
        if (key == QLatin1String(CardPreferences::kRoundedKey)) scheduleRelayout();
    });
    // This callback is a plain function held by the workspace, not a Qt connection that ends with
    // its receiver. The guarded pointer covers a call after the view is gone, and the destructor
    // clears the callback while the workspace still exists.
    QPointer<WorkspaceView> self(this);
    watchedWorkspace_ = &workspace_;
    workspace_.setActiveChanged([self](const std::optional<Uuid>& id) {
        if (self) ActiveCard::instance().activeDidChange(self->deck_, id);
    });
    // The signals above report changes only, so what the model already holds is shown once here.
    relayout();
    presentShortcuts();
    presentConnection();
}

WorkspaceView::~WorkspaceView() {
    // The window may end its model first.
    if (watchedWorkspace_) watchedWorkspace_->setActiveChanged({});
}

void WorkspaceView::showEvent(QShowEvent* event) {
    // A view can be shown many times in the same window; the check registers it again only when
    // the window has another host or none.
    QWidget::showEvent(event);
    // The tracking learns the window once the view stands in one.
    if (ActiveCard::instance().hostFor(window()) != &deck_) ActiveCard::instance().watch(window(), deck_, this);
}

// isVisibleTo() asks whether the rail would show if this view did, so the answer also holds before
// the window is on screen.
CardRail* WorkspaceView::rail() const { return rail_->isVisibleTo(this) ? rail_ : nullptr; }
EmptyArea* WorkspaceView::emptyArea() const { return plan_.main == ColumnPlan::Main::Empty ? empty_ : nullptr; }
SplitColumns* WorkspaceView::splitColumns() const { return plan_.split ? split_ : nullptr; }
CardStack* WorkspaceView::stack() const { return plan_.main == ColumnPlan::Main::Stack ? stack_ : nullptr; }

CardView* WorkspaceView::stackView(const Uuid& id) const {
    CardCell* cell = stack_->host(id);
    return cell ? cell->findChild<CardView*>() : nullptr;
}
CardView* WorkspaceView::focusedView() const {
    return plan_.main == ColumnPlan::Main::Card ? focused_.data() : nullptr;
}
CardView* WorkspaceView::splitView() const { return plan_.split ? splitCard_.data() : nullptr; }
ShortcutSheet* WorkspaceView::shortcutSheet() const { return shortcutSheet_; }
ConnectionSheet* WorkspaceView::connectionSheet() const { return connectionSheet_; }
int WorkspaceView::columnWidth() const { return column_->width(); }

void WorkspaceView::scheduleRelayout() { relayoutOnce_.request(); }

// Returns the view for the given id, reusing the kept one only while it stands for the same id and
// the same card object. An empty id drops the kept view and returns null, which is how relayout()
// gets rid of a view its plan no longer uses.
CardView* WorkspaceView::viewFor(QPointer<CardView>& kept, const std::optional<Uuid>& id, QWidget* parent) {
    // Another card gets a fresh view, and so does a card the sync built
    // anew under the same id.
    if (kept && (!id || kept->cardId() != *id || kept->card() != workspace_.card(*id))) {
        // Done before hide(), because Qt passes the focus on when a focused widget is hidden.
        ActiveCard::releaseKeys(kept);
        kept->hide();
        // The old view stays alive until the event loop runs, so Slot::hold() can still take it
        // out of its layout later in this pass. The guarded pointer is therefore not null yet and
        // must be reset by hand, or the old view would be returned below.
        kept->deleteLater();
        kept = nullptr;
    }
    if (!id) return nullptr;
    if (!kept) {
        const auto card = workspace_.card(*id);
        if (!card) return nullptr;
        kept = new CardView(areas_, prefs_, card, true, parent);
    }
    return kept;
}

void WorkspaceView::relayout() {
    const bool rounded = CardPreferences::rounded(prefs_);
    plan_ = ColumnPlan::of(workspace_, column_->width(), rounded, split_->fraction());
    // Showing or hiding the rail can change the column's width after the plan was made. The resize
    // then comes back through eventFilter() and plans again; as this condition does not depend on
    // the plan, the second pass leaves the rail as it is.
    rail_->setVisible(!workspace_.cards().empty() && !areas_.preferences.railHidden());

    // Called for the other plans too, with no id, so the focused view is dropped when the column
    // turns to the stack or the empty area.
    CardView* main = viewFor(focused_, plan_.main == ColumnPlan::Main::Card ? plan_.card : std::nullopt, mainSlot_);
    if (plan_.main == ColumnPlan::Main::Card) {
        mainSlot_->hold(main, plan_.cardMargins);
    } else if (plan_.main == ColumnPlan::Main::Stack) {
        StackInput input;
        for (const Uuid& id : plan_.stack) {
            const auto card = workspace_.card(id);
            // Skipping before both pushes keeps the lists in step: with three ids and the second
            // one gone, heights[1] belongs to the third id's card, as cards[1] does.
            if (!card) continue;
            input.cards.push_back(card);
            input.heights.push_back(card->stackHeight());
            // Each pass visits the same cards again; the unique connection keeps one height change
            // from asking for a layout once per earlier pass.
            connect(card.get(), &WorkspaceCard::heightChanged, this, &WorkspaceView::scheduleRelayout,
                    Qt::UniqueConnection);
        }
        input.width = plan_.stackWidth;
        input.current = workspace_.focusedId();
        input.split = plan_.split;
        mainSlot_->hold(stack_, ColumnMargins{});
        stack_->setInput(input);
    } else {
        mainSlot_->hold(nullptr, ColumnMargins{});
    }
    // setInput() runs only under the stack plan, so in the other plans this is how the hidden
    // stack learns which cards are still open.
    if (plan_.main != ColumnPlan::Main::Stack) stack_->keepOnly(workspace_.cards());
    CardView* right = viewFor(splitCard_, plan_.split, splitSlot_);
    splitSlot_->hold(right, plan_.splitMargins);
    place();
}

void WorkspaceView::place() {
    const QRect all = column_->rect();
    empty_->setVisible(plan_.main == ColumnPlan::Main::Empty);
    empty_->setGeometry(all);
    if (plan_.split) {
        if (split_->left() != mainSlot_) split_->setColumns(mainSlot_, splitSlot_);
        split_->setGeometry(all);
        split_->show();
    } else {
        split_->hide();
        // setParent() hides the widget it moves, so the visibility has to be set after it.
        if (mainSlot_->parentWidget() != column_) mainSlot_->setParent(column_);
        mainSlot_->setGeometry(all);
        mainSlot_->setVisible(plan_.main != ColumnPlan::Main::Empty);
    }
}

// Each sheet shows while its flag is set; closing the sheet, however it
// closes, clears the flag, and a flag cleared elsewhere closes the sheet.
void WorkspaceView::presentShortcuts() {
    if (!areas_.preferences.shortcutsOpen()) {
        if (shortcutSheet_) shortcutSheet_->close();
        return;
    }
    // An open sheet already answers the flag, so a repeated signal does not stack a second one.
    if (shortcutSheet_) return;
    shortcutSheet_ = new ShortcutSheet(this);
    shortcutSheet_->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet may finish after the window's model has ended, so the handler holds the areas
    // weakly and then does nothing.
    const WeakAreas<WorkspaceAreas> weak(areas_);
    connect(shortcutSheet_, &QDialog::finished, this, [weak] {
        if (weak) weak->preferences.setShortcutsOpen(false);
    });
    shortcutSheet_->open();
}

void WorkspaceView::presentConnection() {
    if (!workspace_.asksForConnection()) {
        if (connectionSheet_) connectionSheet_->close();
        return;
    }
    if (connectionSheet_) return;
    connectionSheet_ = new ConnectionSheet(areas_.connections, actions_, ConnectionSheetState::Inputs{}, this);
    connectionSheet_->setAttribute(Qt::WA_DeleteOnClose);
    // Guarded for the same reason: the member reference cannot tell whether the workspace still
    // exists.
    QPointer<DeckWorkspace> workspace(&workspace_);
    connect(connectionSheet_, &QDialog::finished, this, [workspace] {
        if (workspace) workspace->setAsksForConnection(false);
    });
    connectionSheet_->open();
}

void WorkspaceView::presentConnectionDraft() {
    // The ask is gathered in full before the open sheet is closed: close() emits finished at once,
    // and the handler of an earlier draft sheet clears both drafts.
    ConnectionSheetState::Inputs inputs;
    // A connection to edit wins when both drafts are set; the .env one is then not read.
    if (auto editing = areas_.git.editConnection()) {
        inputs.editing = std::move(editing);
    } else if (const auto env = areas_.git.envConnection()) {
        inputs.imported = env->imported;
        inputs.source = QString::fromStdString(env->worktree.name);
        // The worktree rows show which connection a worktree's .env names:
        // read them again at once, however fresh the list is.
        const WeakAreas<WorkspaceAreas> reloading(areas_);
        // The callback keeps its own copy of the repo, as it can run long after this method's
        // locals are gone.
        inputs.saved = [reloading, repo = env->worktree.repo] {
            if (reloading) auto loading = reloading->git.loadWorktrees(repo, true, GitReads::kWorktreesAge);
        };
    } else {
        // A change that leaves neither draft set ends here, and an open sheet stays as it is.
        return;
    }
    // One sheet at a time: a newer ask replaces the open one unanswered.
    if (connectionSheet_) connectionSheet_->close();
    connectionSheet_ = new ConnectionSheet(areas_.connections, actions_, std::move(inputs), this);
    connectionSheet_->setAttribute(Qt::WA_DeleteOnClose);
    const WeakAreas<WorkspaceAreas> weak(areas_);
    connect(connectionSheet_, &QDialog::finished, this, [weak] {
        if (!weak) return;
        weak->git.setEditConnection(std::nullopt);
        weak->git.setEnvConnection(std::nullopt);
    });
    connectionSheet_->open();
}

void WorkspaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool WorkspaceView::eventFilter(QObject* watched, QEvent* event) {
    // The resize event arrives after the new geometry is set, so relayout() reads the new width.
    // Returning false lets the column handle the event as well.
    if (watched == column_ && event->type() == QEvent::Resize) relayout();
    return false;
}

}  // namespace tolvan::ui
