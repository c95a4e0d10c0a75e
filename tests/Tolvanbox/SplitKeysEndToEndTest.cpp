// An SQL card split into the column beside the stack by its key, while its
// editor has the keys, in a real window over the program's in-process box:
// the deck builds the card anew in that column and takes down its place in
// the stack, yet the card stays the active one, the keys go into no other
// card, and the run key runs the split card's query.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/query/QueryCardView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"
#include "tests/Tolvanbox/support/TwoProjectDesk.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::TwoProjectDesk;

// The title of the card a widget lies in, "no card" outside them.
std::string splitKeysCardOf(Workspace& workspace, const QWidget* widget) {
    const std::optional<Uuid> id = widget ? ActiveCard::cardOf(widget) : std::nullopt;
    if (!id) return "no card";
    const auto card = workspace.card(*id);
    return card ? card->model().title().toStdString() : "a closed card";
}

TEST(SplitKeysEndToEnd, ACardSplitByItsKeyStaysActiveAndItsRunKeyRunsIt) {
    TwoProjectDesk desk;
    ASSERT_TRUE(desk.setUp()) << desk.why;
    ASSERT_TRUE(desk.openEveryKind()) << desk.why;
    Workspace& workspace = desk.model().workspace();

    std::shared_ptr<WorkspaceCard> sql;
    int number = 0;
    for (std::size_t i = 0; i < workspace.cards().size() && !sql; ++i)
        if (workspace.cards()[i]->model().kind() == CardKind::Sql) {
            sql = workspace.cards()[i];
            number = static_cast<int>(i) + 1;
        }
    ASSERT_TRUE(sql && number <= 9);
    auto* query = dynamic_cast<QueryCardModel*>(&sql->model());
    ASSERT_NE(query, nullptr);
    const auto shownEditor = [&]() -> SQLEditor* {
        for (CardView* view : desk.shownCards())
            if (view->cardId() == sql->id())
                if (auto* card = view->findChild<QueryCardView*>();
                    card && card->editor() && card->editor()->isVisible())
                    return card->editor();
        return nullptr;
    };

    // The card brought forward by its number and its editor clicked into.
    desk.press(Qt::Key(Qt::Key_0 + number), Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return shownEditor() != nullptr; }));
    QWidget* text = shownEditor()->textView() ? shownEditor()->textView()->viewport() : nullptr;
    ASSERT_NE(text, nullptr);
    // The window is the one the keys go to, as the desk's own key presses
    // make it. The editor takes the keys as a click gives them: a click sent
    // to the viewport of a card just brought forward may come before the
    // window has made it the place a press lands.
    QApplication::setActiveWindow(desk.window());
    shownEditor()->textView()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(eventually([&] { return shownEditor() && shownEditor()->isAncestorOf(QApplication::focusWidget()); }))
        << "the keys go to " << splitKeysCardOf(workspace, QApplication::focusWidget());
    ASSERT_EQ(workspace.activeId(), sql->id());

    // Every other card the keys go into on the way, however briefly: the
    // window makes active the card the keys are in once it next turns.
    std::vector<std::string> visited;
    const QMetaObject::Connection watching =
        QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
            const std::optional<Uuid> holding = now ? ActiveCard::cardOf(now) : std::nullopt;
            if (holding && *holding != sql->id()) visited.push_back(splitKeysCardOf(workspace, now));
        });
    desk.press(Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(workspace.splitId(), sql->id());
    auto* deck = desk.window()->findChild<WorkspaceView*>();
    ASSERT_NE(deck, nullptr);
    // Once the split column shows the card, and the window has made active
    // whichever card the keys are in.
    ASSERT_TRUE(eventually([&] {
        CardView* split = deck->splitView();
        if (!split || split->cardId() != sql->id() || !split->isVisible() || !split->content()) return false;
        const QWidget* focus = QApplication::focusWidget();
        const std::optional<Uuid> holding = focus ? ActiveCard::cardOf(focus) : std::nullopt;
        return !holding || holding == workspace.activeId();
    }));
    QObject::disconnect(watching);
    EXPECT_TRUE(visited.empty()) << "the keys went into the card \"" << visited.front() << "\"";
    EXPECT_EQ(workspace.activeId(), sql->id())
        << "the keys went to " << splitKeysCardOf(workspace, QApplication::focusWidget());
    const std::string keys = splitKeysCardOf(workspace, QApplication::focusWidget());
    EXPECT_TRUE(keys == "no card" || keys == query->title().toStdString()) << "the keys went to " << keys;

    ASSERT_FALSE(query->result().ran().has_value());
    desk.press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return query->result().ran().has_value(); }, 10'000))
        << "the run key ran nothing; the active card is "
        << (workspace.activeCard() ? workspace.activeCard()->model().title().toStdString() : "none");
}

}  // namespace
}  // namespace tolvan::ui
