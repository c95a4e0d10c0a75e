/*
 * Shows the unsaved-edits question as a message box and suspends the calling coroutine until an
 * answer is fired. The box's signals fire a shared wakeup that ask awaits, so the event loop keeps
 * running meanwhile. asker wraps ask in the form the close guard calls.
 */
#include "TolvanUI/views/grid/GridCloseAlert.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "TolvanUI/models/runtime/Wakeup.h"
#include "TolvanUI/views/design/text/PlainMessageText.h"

namespace tolvan::ui {

// The arguments are taken by value because the coroutine outlives the call that started it.
QCoro::Task<GridCloseGuard::Answer> GridCloseAlert::ask(QPointer<QWidget> parent, GridCloseGuard::Question question) {
    using Answer = GridCloseGuard::Answer;
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Tolvanbox"));
    // Grid titles come from the database: plain text, never markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(question.text);
    PlainMessageText::setInformative(*box, question.informative);
    QPushButton* save = box->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* discard = box->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    // Without a parent there is no window to block, so the alert blocks the whole program.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    // The answer is read when the alert finishes; an alert destroyed with its
    // window first counts as Cancel, so the close or quit never waits forever.
    const auto answer = Wakeup<Answer>::make();
    QObject::connect(box, &QMessageBox::finished, box, [box, save, discard, answer] {
        const QAbstractButton* chosen = box->clickedButton();
        answer->fire(chosen == save ? Answer::Save : chosen == discard ? Answer::Discard : Answer::Cancel);
    });
    // The box also deletes itself after a normal answer, so this fires a second time then; the
    // first answer has to be the one that counts.
    QObject::connect(box, &QObject::destroyed, [answer] { answer->fire(Answer::Cancel); });
    box->open();
    co_return co_await *answer;
}

GridCloseGuard::Asker GridCloseAlert::asker(std::function<QWidget*()> parent) {
    return [parent](GridCloseGuard::Question question) -> QCoro::Task<GridCloseGuard::Answer> {
        // The captured function belongs to the lambda, not to the coroutine's frame, so it is
        // called before the first suspension. An empty function gives no parent.
        QPointer<QWidget> over(parent ? parent() : nullptr);
        co_return co_await ask(over, std::move(question));
    };
}

}  // namespace tolvan::ui
