/*
 * Mirrors the editor's pending sheet in a dialog. The writer's sheetChanged leads to present(),
 * which compares the id on screen with the pending one and then keeps, closes or replaces the
 * dialog, while savingChanged goes straight to the open one.
 */
#include "TolvanUI/views/grid/GridSaveSheetPresenter.h"

#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "TolvanUI/views/grid/GridSaveSheet.h"

namespace tolvan::ui {

GridSaveSheetPresenter::GridSaveSheetPresenter(GridEditor& editor, SystemActions& system, std::function<void()> apply,
                                               QWidget* window)
    : QObject(window), editor_(&editor), system_(system), apply_(std::move(apply)), window_(window) {
    // Queued, so the dialog opens or closes after the writer's signal has returned, not inside it.
    // Repeated calls for the same id only refresh the saving state.
    connect(&editor.writer(), &GridWriter::sheetChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { present(); }, Qt::QueuedConnection);
    });
    connect(&editor.writer(), &GridWriter::savingChanged, this, [this] {
        if (sheet_ && editor_) sheet_->setSaving(editor_->writer().isSaving());
    });
}

GridSaveSheet* GridSaveSheetPresenter::sheet() const { return sheet_; }

void GridSaveSheetPresenter::present() {
    if (!editor_) return;
    const auto& pending = editor_->writer().sheet();
    if (sheet_) {
        if (pending && sheet_->sheetId() == pending->id) {
            sheet_->setSaving(editor_->writer().isSaving());
            return;
        }
        sheet_->dismiss();
    }
    if (!pending) return;
    // The callback can run after the editor is gone, so it holds a guarded pointer and a copied
    // id, not `pending`.
    QPointer<GridEditor> editor = editor_;
    const QUuid id = pending->id;
    auto* sheet = new GridSaveSheet(
        *pending, editor_->access(), editor_->writer().isSaving(), system_, apply_,
        [editor, id] {
            // Only the sheet that is still the editor's may close it.
            if (!editor) return;
            GridWriter& writer = editor->writer();
            if (writer.sheet() && writer.sheet()->id == id) writer.closeSheet();
        },
        window_);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet_ = sheet;
    sheet->open();
}

}  // namespace tolvan::ui
