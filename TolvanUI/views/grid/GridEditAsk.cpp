/*
 * Turns a change of the editor's pending question into one message box and carries the clicked
 * button back to the editor. The constructor queues present() on askingChanged; present() compares
 * the pending id with the one stored on the open box, then keeps, closes or replaces that box. The
 * box's finished handler passes one of three answers to the editor, with the id captured when the
 * box was made.
 */
#include "TolvanUI/views/grid/GridEditAsk.h"

#include <QMessageBox>
#include <QPushButton>

#include "TolvanUI/models/grid/GridEditTexts.h"
#include "TolvanUI/models/grid/GridEditor.h"

namespace tolvan::ui {

GridEditAsk::GridEditAsk(GridEditor& editor, QWidget* window) : QObject(window), editor_(&editor), window_(window) {
    connect(&editor, &GridEditor::askingChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { present(); }, Qt::QueuedConnection);
    });
}

void GridEditAsk::present() {
    if (!editor_) return;
    const auto& pending = editor_->asking();
    const QString pendingId = pending ? pending->id.toString() : QString();
    if (dialog_) {
        if (pending && dialog_->property("questionId").toString() == pendingId) return;
        // Cut the finished handler before close(), or closing the old box would send the editor a
        // cancel for its question.
        dialog_->disconnect(this);
        dialog_->close();
    }
    if (!pending) return;
    const QUuid presented = pending->id;
    const DBAccess access = editor_->access();
    auto* box = new QMessageBox(window_);
    box->setIcon(QMessageBox::Warning);
    box->setProperty("questionId", pendingId);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The question's title is the alert's own text, not the window's title,
    // which a window-modal dialog need not show. Table names are plain text.
    box->setWindowTitle(QStringLiteral("Tolvanbox"));
    box->setTextFormat(Qt::PlainText);
    box->setText(editor_->stagedEditsMessage());
    box->setInformativeText(GridEditTexts::askMessage(pending->what, access));
    QString saveTitle = GridEditTexts::askSaveTitle(access);
    // Qt reads a single & in button text as a shortcut mark, so it is doubled to show as itself.
    QPushButton* save = box->addButton(saveTitle.replace(u'&', QStringLiteral("&&")), QMessageBox::AcceptRole);
    QPushButton* discard = box->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    QPointer<GridEditor> editor = editor_;
    connect(box, &QMessageBox::finished, this, [box, save, discard, editor, presented] {
        if (!editor) return;
        QAbstractButton* chosen = box->clickedButton();
        // Each answer acts only while the shown question is still the pending one.
        if (chosen && chosen == save) auto task = editor->answerSave(presented);
        else if (chosen && chosen == discard) auto task = editor->answerDiscard(presented);
        else editor->answerCancel(presented);
    });
    dialog_ = box;
    // open() returns at once; the answer arrives later through finished.
    box->open();
}

}  // namespace tolvan::ui
