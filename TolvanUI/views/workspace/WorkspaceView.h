#pragma once
// The window's workspace column: the open cards as the card stack, as one
// card filling the column (focus mode), or with a second card in a split
// column on the right; the card rail on the far right while cards are open;
// the empty workspace or the welcome while none is. It also shows the close
// and staged-edit questions and, while the model asks for them, the window's
// two sheets (keyboard shortcuts, new connection); and it hands its window to
// the active-card tracking (clicks, key focus and Escape). Layout follows the
// workspace, one turn after it changes, and the column's width at once.
// GUI thread only.

#include <map>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/deck/WorkspaceDeck.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/scope/WorkspaceAreas.h"
#include "TolvanUI/models/workspace/ColumnPlan.h"

namespace tolvan::ui {

class CardRail;
class CardStack;
class CardView;
class CloseQuestionAlert;
class ConnectionSheet;
class EmptyArea;
class Prefs;
class ShortcutSheet;
class SplitColumns;
class StagedQuestionAlert;
class SystemActions;
class DeckWorkspace;

class WorkspaceView : public QWidget {
    Q_OBJECT
public:
    // The stack's place, as "<card id> <offset>".
    static constexpr const char* kStackPlaceKey = "stack.place";

    WorkspaceView(const WorkspaceAreas& areas, Prefs& prefs, SystemActions* actions, QWidget* parent = nullptr);
    ~WorkspaceView() override;

    const ColumnPlan& plan() const { return plan_; }
    // Parts, for the tests; nullptr when not shown.
    CardRail* rail() const;
    EmptyArea* emptyArea() const;
    SplitColumns* splitColumns() const;
    CardStack* stack() const;
    // The card's view in the stack, when the stack has built it.
    CardView* stackView(const Uuid& id) const;
    CardView* focusedView() const;  // the card filling the main column
    CardView* splitView() const;
    CloseQuestionAlert* closeAlert() const { return closeAlert_; }
    StagedQuestionAlert* stagedAlert() const { return stagedAlert_; }
    // The open sheets; nullptr while the model does not ask for them.
    ShortcutSheet* shortcutSheet() const;
    ConnectionSheet* connectionSheet() const;
    int columnWidth() const;
    // Lays out again now (changes do it one turn later).
    void relayout();

Q_SIGNALS:
    void newSQLCardRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Slot;

    void scheduleRelayout();
    void place();
    void presentShortcuts();
    void presentConnection();
    // A saved connection to edit, or one read from a worktree's .env, that
    // the window's Git views left for the connection sheet.
    void presentConnectionDraft();
    CardView* viewFor(QPointer<CardView>& kept, const std::optional<Uuid>& id, QWidget* parent);

    const WorkspaceAreas areas_;
    Prefs& prefs_;
    DeckWorkspace& workspace_;
    QPointer<DeckWorkspace> watchedWorkspace_;
    SystemActions* actions_;
    ColumnPlan plan_;
    WorkspaceDeck deck_;
    CoalescedCall relayoutOnce_{this, [this] { relayout(); }};

    QWidget* column_ = nullptr;
    EmptyArea* empty_ = nullptr;
    SplitColumns* split_ = nullptr;
    Slot* mainSlot_ = nullptr;
    Slot* splitSlot_ = nullptr;
    CardStack* stack_ = nullptr;
    QPointer<CardView> focused_;
    QPointer<CardView> splitCard_;
    CardRail* rail_ = nullptr;
    CloseQuestionAlert* closeAlert_ = nullptr;
    StagedQuestionAlert* stagedAlert_ = nullptr;
    QPointer<ShortcutSheet> shortcutSheet_;
    QPointer<ConnectionSheet> connectionSheet_;
};

}  // namespace tolvan::ui
