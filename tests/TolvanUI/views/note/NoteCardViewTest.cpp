#include "TolvanUI/views/note/NoteCardView.h"

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "TolvanUI/models/note/NoteCardModel.h"

namespace tolvan::ui {
namespace {

TEST(NoteCardView, TypingSetsTheNoteAndAStoredTextReplacesTheEditors) {
    NoteCardModel note;
    NoteCardView view(note);
    EXPECT_EQ(view.placeholderText(), QString::fromUtf8(NoteCardModel::kPlaceholder));
    view.show();
    QTest::keyClicks(&view, QStringLiteral("next: the webhook"));
    EXPECT_EQ(note.text(), QStringLiteral("next: the webhook"));
    EXPECT_EQ(note.title(), QStringLiteral("next: the webhook"));

    CardBody stored;
    stored.value = CardBody::Note{"from the box\r\nsecond line"};
    ASSERT_TRUE(note.apply(stored));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("from the box\nsecond line"));
    EXPECT_EQ(note.text(), QStringLiteral("from the box\r\nsecond line"))
        << "showing a stored text does not rewrite it";
}

TEST(NoteCardView, AKeystrokeChangesOnlyWhatWasTyped) {
    // No-break spaces, U+2028, CRLF, a lone CR and U+2029 all survive an
    // edit elsewhere; a new line takes the note's own line ending.
    const QString stored = QStringLiteral("a\u00A0b\u2028c\r\nd\re\u2029f\r\n");
    const struct Case {
        const char* name;
        QTextCursor::MoveOperation at;
        int right;  // characters right of `at`
        std::function<void(QWidget*)> type;
        int moves;  // how far the key moves the caret
        QString expected;
    } cases[] = {
        {"a letter at the end", QTextCursor::End, 0, [](QWidget* w) { QTest::keyClick(w, Qt::Key_X); }, 1,
         stored + u'x'},
        {"a letter at the start", QTextCursor::Start, 0, [](QWidget* w) { QTest::keyClick(w, Qt::Key_X); }, 1,
         u'x' + stored},
        {"Backspace after the first line end", QTextCursor::Start, 6,
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, -1,
         QStringLiteral("a\u00A0b\u2028cd\re\u2029f\r\n")},
        {"Return in the middle", QTextCursor::Start, 1, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, 1,
         QStringLiteral("a\r\n\u00A0b\u2028c\r\nd\re\u2029f\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteCardModel note(stored);
        NoteCardView view(note);
        view.show();
        QTextCursor cursor = view.textCursor();
        cursor.movePosition(c.at);
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, c.right);
        view.setTextCursor(cursor);
        const int before = cursor.position();
        c.type(&view);
        EXPECT_EQ(note.text(), c.expected);
        // The editor kept its place: the next key lands beside the last.
        QTest::keyClick(&view, Qt::Key_Y);
        EXPECT_EQ(view.textCursor().position(), before + c.moves + 1);
    }
}

TEST(NoteCardView, OnlyAnEmptyNoteTakesTheKeyboard) {
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "with text");
        QWidget window;
        auto* other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        NoteCardModel note(empty ? QString() : QStringLiteral("kept"));
        auto* view = new NoteCardView(note, &window);
        view->hide();
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        view->show();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->hasFocus(), empty);
    }
}

// An empty note shown again (the stack bringing its view near, focus mode
// left, a project switched back to) while the user types in another card
// leaves the keys there; the note of the active card takes them, as a new
// note is the active card when it shows.
TEST(NoteCardView, AnEmptyNoteTakesTheKeyboardOnlyAsTheActiveCard) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "the active card" : "another card active");
        QWidget window;
        auto* typing = new QPlainTextEdit(&window);
        NoteCardModel note;
        bool noteActive = active;
        auto* view = new NoteCardView(note, &window, [&noteActive] { return noteActive; });
        view->hide();
        window.show();
        QApplication::setActiveWindow(&window);
        typing->setFocus();
        view->show();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        EXPECT_EQ(view->hasFocus(), active);
        EXPECT_EQ(note.text(), active ? QStringLiteral("12") : QString());
        EXPECT_EQ(typing->toPlainText(), active ? QString() : QStringLiteral("12"));
    }
}

}  // namespace
}  // namespace tolvan::ui
