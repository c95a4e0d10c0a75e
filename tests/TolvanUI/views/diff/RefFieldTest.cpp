/*
 * Checks the two text fields that name the ends of a diff range, filled from a menu, by typing or
 * from a suggestion popup. The rig wires both fields to a card model much as a range bar would: a
 * committed field sends both texts to applyRange, and each accepted change adds one to loads. The
 * tests then compare three things, the field's text, the model's range and that count, to show
 * that a choice lands once and that typing alone changes nothing.
 */
#include "TolvanUI/views/diff/RefField.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "TolvanCore/git/GitRef.h"
#include "TolvanUI/models/diff/DiffPartActions.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"

namespace tolvan::ui::testing {
namespace {

GitRef fieldRef(std::string name, GitRef::Kind kind, bool head = false) {
    GitRef ref;
    ref.name = std::move(name);
    ref.kind = kind;
    ref.isHead = head;
    return ref;
}

// Separators become "--", so one list comparison covers the entries, their order and their
// grouping.
QStringList fieldEntries(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions()) out << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return out;
}

// Matches the whole text, including a suffix such as " (HEAD)", and returns null when there is no
// such entry. The callers trigger the result directly, so a wrong title crashes the test.
QAction* fieldEntry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

struct RangeFields {
    DiffCard card{"HEAD", "WORKTREE"};
    std::vector<GitRef> refs = {fieldRef("main", GitRef::Kind::Branch, true),
                                fieldRef("origin/main", GitRef::Kind::Remote), fieldRef("topic", GitRef::Kind::Branch),
                                fieldRef("v1.0", GitRef::Kind::Tag)};
    // The lambda reads refs at each call, so a test can change the list after construction. The
    // second argument decides whether the menu starts with "working tree" and "staged", which only
    // the to field offers here.
    RefField from{QStringLiteral("from"), false, [this] { return refs; }};
    RefField to{QStringLiteral("to"), true, [this] { return refs; }};
    int loads = 0;

    RangeFields() {
        from.setText(QStringLiteral("HEAD"));
        to.setText(QStringLiteral("working tree"));
        // Connected after the starting texts are set, so nothing setText() does can count as a
        // load.
        for (RefField* field : {&from, &to})
            QObject::connect(field, &RefField::committed, [this] {
                // Both ends are passed whichever field was committed. The words shown are
                // translated on the way: "working tree" becomes WORKTREE and "staged" becomes
                // INDEX.
                if (DiffPartActions::applyRange(*card.model, from.text(), to.text())) ++loads;
            });
    }
};

TEST(RefField, MenuListsPseudoRefsBranchesAndTagsAndAPickSetsTheRangeEnd) {
    RangeFields f;
    // origin/main is among the refs but missing from the expected menu, as remote branches are not
    // listed there.
    f.to.fillMenu();
    EXPECT_EQ(fieldEntries(f.to.menu()),
              (QStringList{"working tree", "staged", "--", "main (HEAD)", "topic", "--", "v1.0"}));
    f.from.fillMenu();
    EXPECT_EQ(fieldEntries(f.from.menu()), (QStringList{"main (HEAD)", "topic", "--", "v1.0"}));

    // The checked-out branch's entry puts its bare name in the field.
    fieldEntry(f.from.menu(), QStringLiteral("main (HEAD)"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f.from.text(), QStringLiteral("main"));
    EXPECT_EQ(f.card.model->range().from(), "main");
    EXPECT_EQ(f.card.model->range().to(), "WORKTREE");

    fieldEntry(f.to.menu(), QStringLiteral("staged"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f.to.text(), QStringLiteral("staged"));
    EXPECT_EQ(f.card.model->range().to(), "INDEX");
    // Two picks, two loads: the text that a pick puts in the field does not commit a second time.
    EXPECT_EQ(f.loads, 2);

    // The refs are read again as the menu opens.
    f.refs.push_back(fieldRef("v2.0", GitRef::Kind::Tag));
    f.from.fillMenu();
    EXPECT_EQ(fieldEntries(f.from.menu()).back(), QStringLiteral("v2.0"));
}

TEST(RefField, ReturnCommitsATypedRefAndEditingAloneDoesNot) {
    RangeFields f;
    f.to.field()->clear();
    // The spaces around the ref are typed on purpose; the range receives "topic~2" without them.
    QTest::keyClicks(f.to.field(), QStringLiteral(" topic~2 "));
    EXPECT_EQ(f.card.model->range().to(), "WORKTREE");
    QTest::keyClick(f.to.field(), Qt::Key_Return);
    EXPECT_EQ(f.card.model->range().to(), "topic~2");
    EXPECT_EQ(f.loads, 1);
}

// What the suggestion popup lists now, top to bottom.
QStringList fieldSuggestions(RefField& field) {
    QStringList out;
    // completionModel() holds only the rows that match the typed prefix, while model() would give
    // every suggestion.
    QAbstractItemModel* shown = field.completer()->completionModel();
    for (int row = 0; row < shown->rowCount(); ++row) out << shown->index(row, 0).data().toString();
    return out;
}

TEST(RefField, TypingReachesEveryTagBeyondTheMenuAndAChosenSuggestionCommits) {
    RangeFields f;
    f.refs.clear();
    for (int i = 0; i < 40; ++i) f.refs.push_back(fieldRef("topic-" + std::to_string(i), GitRef::Kind::Branch));
    // The index is split into tens and units, so 0 gives v1.0.0 and the last one, 177, gives
    // v1.17.7. Exactly eight tags therefore contain v1.17, all of them far beyond the 15 the menu
    // keeps.
    for (int i = 0; i < 178; ++i)
        f.refs.push_back(fieldRef("v1." + std::to_string(i / 10) + "." + std::to_string(i % 10), GitRef::Kind::Tag));
    f.from.fillMenu();
    EXPECT_EQ(fieldEntries(f.from.menu()).size(), 30u + 1u + 15u);  // the menu keeps its first 30 and 15

    f.from.show();
    f.from.activateWindow();
    // Focus and the popup depend on an active window, so the test stops here if the platform never
    // grants it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.from));
    f.from.field()->setFocus();
    f.from.field()->clear();
    QTest::keyClicks(f.from.field(), QStringLiteral("V1.17"));  // any case, anywhere in the name
    EXPECT_EQ(fieldSuggestions(f.from),
              (QStringList{"v1.17.0", "v1.17.1", "v1.17.2", "v1.17.3", "v1.17.4", "v1.17.5", "v1.17.6", "v1.17.7"}));
    EXPECT_EQ(f.loads, 0);  // suggesting commits nothing

    // Down and Return on the popup: the suggestion is the range's end, once.
    QAbstractItemView* popup = f.from.completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    // Nothing is highlighted when the popup opens; Down moves to the first row, v1.17.0, and
    // Return then takes it.
    QTest::keyClick(popup, Qt::Key_Down);

    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(f.from.text(), QStringLiteral("v1.17.0"));
    EXPECT_EQ(f.card.model->range().from(), "v1.17.0");
    // The Return reaches a popup that belongs to a line edit, so this also guards against one key
    // press committing twice.
    EXPECT_EQ(f.loads, 1);

    // The 40th branch, out of the menu's reach, by a click on its suggestion.
    f.from.field()->clear();
    QTest::keyClicks(f.from.field(), QStringLiteral("topic-39"));
    ASSERT_EQ(fieldSuggestions(f.from), QStringList{"topic-39"});
    ASSERT_TRUE(popup->isVisible());
    const QModelIndex first = popup->model()->index(0, 0);
    // Item views take mouse events on their viewport, and visualRect() is in the viewport's
    // coordinates, so both have to be used together.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(first).center());
    EXPECT_EQ(f.from.text(), QStringLiteral("topic-39"));
    EXPECT_EQ(f.card.model->range().from(), "topic-39");
    EXPECT_EQ(f.loads, 2);
}

TEST(RefField, WithoutRefsTheMenuHoldsOnlyItsDivider) {
    // An empty function stands in for the ref source, so filling the menu must cope with having
    // nothing to call.
    RefField field(QStringLiteral("to"), false, {});
    field.fillMenu();
    EXPECT_EQ(fieldEntries(field.menu()), QStringList{"--"});
}

}  // namespace
}  // namespace tolvan::ui::testing
