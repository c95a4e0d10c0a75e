/*
 * Turns two command ids into state that views watch: a flag that wants the export sheet and an
 * optional picked bundle that wants the import sheet. Import passes through an asynchronous file
 * pick and then a read, which either publishes the bundle under a new id or shows an error banner.
 * Each state is cleared by its closing call, and signals go out when it changes.
 */
#include "TolvanUI/models/connections/ConnectionFiles.h"

#include <QPointer>

#include "TolvanUI/models/connections/ConnectionsFile.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {

ConnectionFiles::ConnectionFiles(const ProjectScope& scope, Reporter& reporter, SystemActions& system, QObject* parent)
    : QObject(parent), scope_(scope), reporter_(reporter), system_(system) {}

bool ConnectionFiles::isCommand(const QString& commandId) {
    return commandId == QLatin1String(kExportCommand) || commandId == QLatin1String(kImportCommand);
}

bool ConnectionFiles::canRun(const QString& commandId) const {
    if (commandId == QLatin1String(kExportCommand)) return !scope_.connections().empty();
    return commandId == QLatin1String(kImportCommand);
}

bool ConnectionFiles::runCommand(const QString& commandId) {
    if (!canRun(commandId)) return false;
    if (commandId == QLatin1String(kExportCommand)) {
        requestExport();
    } else {
        // The pick runs on after this task object is dropped; runCommand returns true without
        // waiting for a file.
        auto choosing = chooseImport();
    }
    return true;
}

void ConnectionFiles::requestExport() {
    if (exportWanted_) return;
    exportWanted_ = true;
    Q_EMIT exportWantedChanged();
}

void ConnectionFiles::exportClosed() {
    if (!exportWanted_) return;
    exportWanted_ = false;
    Q_EMIT exportWantedChanged();
}

QCoro::Task<> ConnectionFiles::chooseImport() {
    QPointer<ConnectionFiles> self(this);
    PickRequest request;
    request.title = QStringLiteral("Import Connections");
    request.nameFilters = {QString::fromLatin1(ConnectionsFile::kNameFilter)};
    QCoro::Task<std::optional<QString>> picking = system_.pickOpenFile(std::move(request));
    const std::optional<QString> path = co_await std::move(picking);
    // The window may have gone while the file dialog was open, so the pointer is tested before any
    // member is used.
    if (!self || !path) co_return;
    readPicked(*path);
}

void ConnectionFiles::readPicked(const QString& path) {
    auto read = ConnectionsFile::read(path);
    if (!read) {
        reporter_.showErrorBanner(kNotAFileText, read.error().toStdString());
        return;
    }
    // A second pick replaces the first bundle, and the new id sets them apart even when both files
    // hold the same content.
    importing_ = ImportedFile{Uuid::random(), std::move(read->bundle)};
    Q_EMIT importingChanged();
}

// If file A's sheet closes after file B was picked, A's id no longer matches and B's bundle stays.
void ConnectionFiles::importClosed(const Uuid& id) {
    if (!importing_ || importing_->id != id) return;
    importing_.reset();
    Q_EMIT importingChanged();
}

}  // namespace tolvan::ui
