#include "TolvanUI/views/note/NoteCardView.h"

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
}  // namespace tolvan::ui
