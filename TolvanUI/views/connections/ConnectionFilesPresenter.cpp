/*
 * Brings the open sheets in line with what ConnectionFiles asks for each time one of its two
 * signals fires. The sheets delete themselves on close, which clears the QPointers, and a null
 * pointer is how the next call knows it may open one. Each sheet's finished signal reports back to
 * ConnectionFiles.
 */
#include "TolvanUI/views/connections/ConnectionFilesPresenter.h"

#include <QWidget>

#include "TolvanUI/models/connections/ConnectionFiles.h"
#include "TolvanUI/views/connections/ExportConnectionsDialog.h"
#include "TolvanUI/views/connections/ImportConnectionsDialog.h"

namespace tolvan::ui {

ConnectionFilesPresenter::ConnectionFilesPresenter(ConnectionFiles& files, const ConnectionAreas& areas,
                                                   SystemActions& system, QWidget* window)
    : QObject(window), files_(files), areas_(areas), system_(system), window_(window) {
    connect(&files_, &ConnectionFiles::exportWantedChanged, this, &ConnectionFilesPresenter::presentExport);
    connect(&files_, &ConnectionFiles::importingChanged, this, &ConnectionFilesPresenter::presentImport);
}

ExportConnectionsDialog* ConnectionFilesPresenter::exportDialog() const { return export_; }

ImportConnectionsDialog* ConnectionFilesPresenter::importDialog() const { return import_; }

void ConnectionFilesPresenter::presentExport() {
    if (!files_.exportWanted()) {
        if (export_) export_->close();
        return;
    }
    // A repeated signal leaves the open sheet as it is.
    if (export_) return;
    export_ = new ExportConnectionsDialog(areas_, system_, window_);
    export_->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ConnectionFiles> files(&files_);
    connect(export_, &QDialog::finished, this, [files] {
        if (files) files->exportClosed();
    });
    export_->open();
}

void ConnectionFilesPresenter::presentImport() {
    const auto& importing = files_.importing();
    if (import_ && (!importing || importing->id != importId_)) {
        // The sheet of an older file goes without importing.
        import_->close();
        // Deletion on close is deferred, so the pointer would still be set here and the check
        // below would return without opening the new file's sheet.
        import_ = nullptr;
    }
    if (!importing || import_) return;
    importId_ = importing->id;
    import_ = new ImportConnectionsDialog(areas_, importing->bundle, window_);
    import_->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ConnectionFiles> files(&files_);
    // Captured by value, so the end of an older sheet is reported under its own id even when a
    // newer file is already there.
    const Uuid id = importing->id;
    connect(import_, &QDialog::finished, this, [files, id] {
        if (files) files->importClosed(id);
    });
    import_->open();
}

}  // namespace tolvan::ui
