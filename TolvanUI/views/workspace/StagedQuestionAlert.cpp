/*
 * Mirrors the workspace's staged question into at most one current message box. A change signal
 * queues present(), which compares the question's id with the one kept on the open box and then
 * keeps, closes or replaces it. The finished handler turns the clicked button into a save, a
 * discard or a take of the question.
 */
#include "TolvanUI/views/workspace/StagedQuestionAlert.h"

#include <QPushButton>

#include "TolvanUI/models/scope/workspace/CardClosing.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"
#include "TolvanUI/models/scope/workspace/StagedAnswers.h"

namespace tolvan::ui {

StagedQuestionAlert::StagedQuestionAlert(const WorkspaceAreas& areas, QWidget* window)
    : QObject(window), areas_(areas), window_(window) {
    connect(&areas_.workspace.closing(), &CardClosing::stagedQuestionChanged, this, [this] {
        // Queued, so no box opens or closes inside the code that is changing the question;
        // present() reads the question afresh when it runs.
        QMetaObject::invokeMethod(
            this, [this] { present(); }, Qt::QueuedConnection);
    });
}

void StagedQuestionAlert::present() {
    const auto& pending = areas_.workspace.closing().stagedQuestion();
    const QString pendingId = pending ? QString::fromStdString(pending->id.text()) : QString();
    if (dialog_) {
        if (pending && dialog_->property("questionId").toString() == pendingId) return;
        // Disconnecting comes first: otherwise close() would reach the finished handler, which
        // would treat it as Cancel and take the question.
        dialog_->disconnect(this);
        dialog_->close();
    }
    if (!pending) return;
    const Uuid questionId = pending->id;
    auto* box =
        new QMessageBox(QMessageBox::Warning, pending->title(), pending->message(), QMessageBox::NoButton, window_);
    box->setProperty("questionId", pendingId);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    QPushButton* save = box->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* discard = box->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    const WeakAreas<WorkspaceAreas> weak(areas_);
    connect(box, &QMessageBox::finished, this, [box, save, discard, weak, questionId] {
        if (!weak) return;
        // A finish without a clicked button falls through to the last branch, as Cancel does.
        QAbstractButton* chosen = box->clickedButton();
        if (chosen && chosen == save) auto task = weak->stagedAnswers.save(questionId);
        else if (chosen && chosen == discard) auto task = weak->stagedAnswers.discard(questionId);
        else weak->workspace.closing().takeStagedQuestion(questionId);  // Cancel: the edits stay staged
    });
    dialog_ = box;
    box->open();
}

}  // namespace tolvan::ui
