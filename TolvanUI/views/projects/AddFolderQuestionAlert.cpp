/*
 * Shows the pending add-folder question of one origin as a message box and runs its answer. A
 * change of the question queues present, which opens a box, leaves one that already shows the same
 * id, or replaces an older one; the box's finished handler clears the question and then calls its
 * go function.
 */
#include "TolvanUI/views/projects/AddFolderQuestionAlert.h"

#include <QPushButton>

#include "TolvanUI/models/projects/AddFolderTexts.h"

namespace tolvan::ui {

AddFolderQuestionAlert::AddFolderQuestionAlert(FolderAdds& adding, AddOrigin origin, QWidget* window)
    : QObject(window), adding_(adding), origin_(origin), window_(window) {
    // Queued, so present runs after the emitter has returned and reads the question as it stands
    // then.
    connect(&adding_, &FolderAdds::addQuestionChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { present(); }, Qt::QueuedConnection);
    });
}

void AddFolderQuestionAlert::present() {
    const auto& pending = adding_.addQuestion();
    if (!pending || pending->origin != origin_) return;
    if (dialog_) {
        if (dialog_->property("questionId").toString() == QString::fromStdString(pending->id.text())) return;
        // Disconnected first, or closing would run the finished handler for the old question.
        dialog_->disconnect(this);
        dialog_->close();  // replaced: the old question is dropped unanswered
    }
    const AddFolderQuestion question = *pending;  // the copy the answer acts on
    const AddFolderTexts texts = AddFolderTexts::of(question);
    auto* box = new QMessageBox(QMessageBox::Question, texts.title, texts.message, QMessageBox::NoButton, window_);
    box->setProperty("questionId", QString::fromStdString(question.id.text()));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    // A button reads & as a shortcut mark, so a text with R&D has to go in as R&&D.
    const auto escaped = [](QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); };
    QPushButton* all = box->addButton(escaped(texts.addAll), QMessageBox::AcceptRole);
    QPushButton* only = box->addButton(escaped(texts.addOnly), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(texts.cancel, QMessageBox::RejectRole);
    box->setDefaultButton(all);
    box->setEscapeButton(cancel);
    // The source may be gone by the time the box finishes.
    QPointer<FolderAdds> adding(&adding_);
    const AddOrigin origin = origin_;
    connect(box, &QMessageBox::finished, this, [box, all, only, adding, origin, question] {
        if (!adding) return;
        // Cleared before the answer runs, and only when it is still this question.
        const auto& current = adding->addQuestion();
        if (current && current->id == question.id) adding->clearAddQuestion(origin);
        if (!question.go) return;
        // Cancel and Escape match neither button, so nothing is added.
        if (box->clickedButton() == all) auto task = question.go(question.top, true);
        else if (box->clickedButton() == only) auto task = question.go(question.path, false);
    });
    dialog_ = box;
    box->open();
}

}  // namespace tolvan::ui
