/*
 * Checks the tie between a note's model and its editor: typing writes to the model, a stored text
 * applied to the model replaces what the editor shows, and showing the editor moves the keyboard
 * focus to it only when the note is empty.
 */
#include "TolvanUI/views/readers/NoteCardView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "TolvanUI/models/readers/NoteCardModel.h"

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
    // The editor holds line breaks as "\n". If filling it counted as typing, the model's "\r\n"
    // would be overwritten by the shorter form.
    stored.value = CardBody::Note{"from the box\r\nsecond line"};
    ASSERT_TRUE(note.apply(stored));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("from the box\nsecond line"));
    EXPECT_EQ(note.text(), QStringLiteral("from the box\r\nsecond line"))
        << "showing a stored text does not rewrite it";
}

TEST(NoteCardView, OnlyAnEmptyNoteTakesTheKeyboard) {
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "with text");
        QWidget window;
        auto* other = new QWidget(&window);
        // Another widget holds the focus first, so a view that leaves the keyboard alone has
        // visibly left it there.
        other->setFocusPolicy(Qt::StrongFocus);
        NoteCardModel note(empty ? QString() : QStringLiteral("kept"));
        auto* view = new NoteCardView(note, &window);
        view->hide();
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        view->show();
        // Gives a focus change queued by the show a turn of the event loop before the check.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->hasFocus(), empty);
    }
}

}  // namespace
}  // namespace tolvan::ui
