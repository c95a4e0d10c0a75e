/*
 * For each way to close the alert, the test starts the question as a coroutine, finds the message
 * box under the window, acts on it and checks the answer collected. Nothing here blocks: the
 * answer arrives once the box is closed and the clock is drained.
 */
#include "TolvanUI/views/grid/GridCloseAlert.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

using Answer = GridCloseGuard::Answer;

// Null unless there is exactly one box, so a question asked twice fails as well.
QMessageBox* gridCloseAlertShown(QWidget& window) {
    const auto boxes = window.findChildren<QMessageBox*>();
    return boxes.size() == 1 ? boxes.front() : nullptr;
}

// `out` stays empty until the question is answered. It is a reference, so the caller's variable
// must outlive the task.
QCoro::Task<> gridCloseAlertCollect(QCoro::Task<Answer> task, std::optional<Answer>& out) {
    out = co_await std::move(task);
}

TEST(GridCloseAlert, AnswersWithTheButtonChosenAndCancelOtherwise) {
    const struct Case {
        const char* name;
        const char* button;  // none: Escape
        bool closeWindow;
        Answer answer;
    } cases[] = {
        {"save", "Save", false, Answer::Save},          {"discard", "Discard", false, Answer::Discard},
        {"cancel", "Cancel", false, Answer::Cancel},    {"escape", nullptr, false, Answer::Cancel},
        {"window gone", nullptr, true, Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A raw pointer, because one case deletes the window midway. It is then set to null, which
        // makes the delete at the end do nothing.
        auto* window = new QWidget;
        window->show();
        std::optional<Answer> answer;
        // The markup is there on purpose: a table's name must show as typed, hence the check for
        // plain text below.
        GridCloseGuard::Question question{"2 unsaved changes in <b>orders</b>", GridCloseGuard::informativeText(), {}};
        auto task = gridCloseAlertCollect(GridCloseAlert::ask(window, question), answer);
        QMessageBox* box = gridCloseAlertShown(*window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), question.text);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->defaultButton()->text(), "Save");
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        if (c.closeWindow) {
            // The box goes with its parent window, and the waiting question must still end, with
            // Cancel.
            delete window;
            window = nullptr;
        } else if (c.button) {
            for (auto* button : box->findChildren<QPushButton*>())
                if (button->text() == c.button) QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
        ManualClock::drain();
        EXPECT_EQ(answer, c.answer);
        delete window;
    }
}

}  // namespace
}  // namespace tolvan::ui
