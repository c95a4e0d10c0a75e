/*
 * Keeps one tracked dialog in step with the workspace's pending close question. Each change signal
 * queues present(), which compares the pending question's id with the one stored on the dialog,
 * then keeps, closes or replaces it. When the dialog finishes, the button pressed decides which
 * CardClosing call receives the copied question.
 */
#include "TolvanUI/views/workspace/CloseQuestionAlert.h"

#include <QPushButton>

#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/workspace/CardClosing.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"

namespace tolvan::ui {

CloseQuestionAlert::CloseQuestionAlert(DeckWorkspace& workspace, QWidget* window)
    : QObject(window), workspace_(workspace), window_(window) {
    connect(&workspace_.closing(), &CardClosing::closeQuestionChanged, this, [this] {
        // Repeated signals are harmless: a later call finds the same id on the open dialog and
        // returns.
        QMetaObject::invokeMethod(
            this, [this] { present(); }, Qt::QueuedConnection);
    });
}

void CloseQuestionAlert::present() {
    const auto& pending = workspace_.closing().closeQuestion();
    const QString pendingId = pending ? QString::fromStdString(pending->id.text()) : QString();
    if (dialog_) {
        if (pending && dialog_->property("questionId").toString() == pendingId) return;
        // Must come before close(), which emits finished and would otherwise run the answer
        // handler and cancel the old question.
        dialog_->disconnect(this);
        dialog_->close();  // answered elsewhere or replaced: closed without acting
    }
    if (!pending) return;
    const CloseQuestion question = *pending;  // the copy the answer acts on
    auto* box = new QMessageBox(QMessageBox::Warning, question.title(),
                                question.message(KeyText::command("card.reopen")), QMessageBox::NoButton, window_);
    box->setProperty("questionId", pendingId);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The default format would render a title or message that looks like HTML as rich text.
    box->setTextFormat(Qt::PlainText);
    QPushButton* save = nullptr;
    QPushButton* discard = nullptr;
    if (question.savable) {
        save = box->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
        discard = box->addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
        box->setDefaultButton(save);
    } else {
        discard = box->addButton(QStringLiteral("Close"), QMessageBox::DestructiveRole);
    }
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setEscapeButton(cancel);
    // With nothing to save, Enter cancels rather than closes the card.
    if (!save) box->setDefaultButton(cancel);
    QPointer<DeckWorkspace> workspace(&workspace_);
    connect(box, &QMessageBox::finished, this, [box, save, discard, workspace, question] {
        if (!workspace) return;
        QAbstractButton* chosen = box->clickedButton();
        // The null test matters: without a Save button, save is null and would equal a null
        // chosen.
        if (chosen && chosen == save) auto task = workspace->closing().saveAndClose(question);
        else if (chosen && chosen == discard) workspace->closing().closeWithoutSaving(question);
        else workspace->closing().cancelCloseQuestion(question);
    });
    dialog_ = box;
    box->open();
}

}  // namespace tolvan::ui
