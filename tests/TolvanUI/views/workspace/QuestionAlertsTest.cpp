/*
 * Drives the two message boxes that ask before cards close: one for cards that carry a close
 * warning, one for grid cards with staged edits. Each test inserts a card, raises a question
 * through the workspace's closing() and settles, so that the view shows the box. It then presses a
 * button or Escape and settles again. The question is held by the workspace and the box follows
 * it, so the tests read the outcome from the workspace and the card models, not from the box.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "TolvanUI/views/workspace/CloseQuestionAlert.h"
#include "TolvanUI/views/workspace/StagedQuestionAlert.h"
#include "tests/TolvanUI/support/DeckCards.h"
#include "tests/TolvanUI/support/FakeCards.h"
#include "tests/TolvanUI/views/workspace/DeckHarness.h"

namespace tolvan::ui::testing {
namespace {

// Matches the exact label. Gives nullptr when no button has it, or when the one that does is not a
// QPushButton.
QPushButton* alertButton(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// Sorted because a QMessageBox lays its buttons out in the platform's order; expected lists must
// therefore be alphabetical, not as seen on screen.
QStringList alertButtons(QMessageBox* box) {
    QStringList out;
    for (QAbstractButton* b : box->buttons()) out << b->text();
    out.sort();
    return out;
}

// A window with one card that warns and, when `dirty`, has unsaved text.
struct CloseDeck : DeckHarness {
    // Kept here so that a test can still read the model, such as its save count, after the card
    // has left the workspace.
    std::shared_ptr<WorkspaceCard> file;
    explicit CloseDeck(bool dirty) {
        file = deckEntry<DeckCard>(5, deckBody(CardBody::Kind::File, "notes.txt"));
        auto& model = deckModel<DeckCard>(file);
        model.name = QStringLiteral("notes.txt");
        model.warning = CloseWarning{QStringLiteral("unsaved changes"), false};
        // The warning is set either way, so a question comes up in both cases; this flag alone
        // decides whether the box offers Save.
        model.dirty = dirty;
        ws().insert(file);
        settle();
    }
};

TEST(CloseQuestionAlert, ButtonsFollowWhetherSaveCanKeepTheWork) {
    for (const bool savable : {true, false}) {
        SCOPED_TRACE(savable);
        CloseDeck d(savable);
        // The card warns, so this raises the question and leaves the card open until an answer
        // comes.
        d.ws().closing().closeCards({deckCardId(5)});
        d.settle();
        QMessageBox* box = d.view->closeAlert()->dialog();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Close notes.txt?"));
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("Unsaved changes.\n")));
        // With unsaved text there are three answers; without it nothing can be saved, and a plain
        // Close takes the place of Save and Don't Save.
        EXPECT_EQ(alertButtons(box),
                  savable ? (QStringList{"Cancel", "Don't Save", "Save"}) : (QStringList{"Cancel", "Close"}));
        QTest::mouseClick(alertButton(box, QStringLiteral("Cancel")), Qt::LeftButton);
        d.settle();
        EXPECT_FALSE(d.ws().closing().closeQuestion().has_value());
        EXPECT_TRUE(d.ws().isOpen(deckCardId(5)));
    }
}

TEST(CloseQuestionAlert, SaveAnswersThePresentedQuestion) {
    CloseDeck d(true);
    d.ws().closing().closeCards({deckCardId(5)});
    d.settle();
    d.shoot(QStringLiteral("close-question"), d.view->closeAlert()->dialog());
    QTest::mouseClick(alertButton(d.view->closeAlert()->dialog(), QStringLiteral("Save")), Qt::LeftButton);
    // The save has to finish before the card may close, so pending work is drained first and the
    // view settles after it.
    d.h.drain();
    d.settle();
    EXPECT_EQ(deckModel<DeckCard>(d.file).saves, 1);
    EXPECT_FALSE(d.ws().isOpen(deckCardId(5)));
    EXPECT_FALSE(d.ws().closing().closeQuestion().has_value());
}

TEST(CloseQuestionAlert, ANewerQuestionClosesTheOldAlertWithoutAnsweringIt) {
    CloseDeck d(true);
    d.ws().closing().closeCards({deckCardId(5)});
    d.settle();
    // A QPointer turns null when the box is deleted, so the check below can accept a box that is
    // gone as well as one merely hidden.
    QPointer<QMessageBox> first = d.view->closeAlert()->dialog();
    // Two cards this time, which also changes the text: a question about one card starts with
    // "Unsaved changes.", one about several puts the card's name before its warning.
    d.ws().closing().closeCards({deckCardId(5), d.ws().cards()[0]->id()});
    d.settle();
    QMessageBox* second = d.view->closeAlert()->dialog();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_TRUE(second->text().startsWith(QStringLiteral("notes.txt: unsaved changes")));
    // Had closing the first box counted as an answer, Save or Don't Save would have closed card 5
    // and Cancel would have dropped the question checked next.
    EXPECT_TRUE(d.ws().isOpen(deckCardId(5)));
    ASSERT_TRUE(d.ws().closing().closeQuestion().has_value());
    QTest::keyClick(second, Qt::Key_Escape);
    d.settle();
    EXPECT_FALSE(d.ws().closing().closeQuestion().has_value());
    EXPECT_TRUE(d.ws().isOpen(deckCardId(5)));
}

TEST(StagedQuestionAlert, DiscardRunsTheWaitingOperationOnce) {
    DeckHarness d;
    auto grid = deckEntry<FakeGridCard>(6, deckBody(CardBody::Kind::Sql));
    auto& editor = deckModel<FakeGridCard>(grid);
    editor.staged = true;
    editor.changes = 3;
    editor.gridName = QStringLiteral("orders");
    d.ws().insert(grid);
    int ran = 0;
    // False tells the caller not to go on by itself: the callback is held until the question is
    // answered. It captures ran by reference, so ran must outlive the answer.
    EXPECT_FALSE(d.ws().closing().askAboutStagedEdits(QStringLiteral("switching the project"), [&ran] { ++ran; }));
    d.settle();
    QMessageBox* box = d.view->stagedAlert()->dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(alertButtons(box), (QStringList{"Cancel", "Discard", "Save"}));
    EXPECT_EQ(box->defaultButton(), alertButton(box, QStringLiteral("Save")));
    // The caller passes the reason in lower case and the box makes it the start of a sentence.
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Switching the project closes these cards.")));
    d.shoot(QStringLiteral("staged-question"), box);
    QTest::mouseClick(alertButton(box, QStringLiteral("Discard")), Qt::LeftButton);
    d.h.drain();
    d.settle();
    // Discard does two things, each exactly once: it drops the card's edits and then lets the held
    // callback run.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(editor.discards, 1);
    EXPECT_FALSE(d.ws().closing().stagedQuestion().has_value());
}

TEST(StagedQuestionAlert, CancelKeepsTheEditsAndDropsTheOperation) {
    DeckHarness d;
    auto grid = deckEntry<FakeGridCard>(6, deckBody(CardBody::Kind::Sql));
    deckModel<FakeGridCard>(grid).staged = true;
    d.ws().insert(grid);
    int ran = 0;
    d.ws().closing().askAboutStagedEdits(QStringLiteral("opening a new workspace"), [&ran] { ++ran; });
    d.settle();
    QTest::keyClick(d.view->stagedAlert()->dialog(), Qt::Key_Escape);
    d.settle();
    // Escape counts as Cancel: the callback is dropped without a run, and the edits stay staged.
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(deckModel<FakeGridCard>(grid).staged);
    EXPECT_FALSE(d.ws().closing().stagedQuestion().has_value());
}

}  // namespace
}  // namespace tolvan::ui::testing
