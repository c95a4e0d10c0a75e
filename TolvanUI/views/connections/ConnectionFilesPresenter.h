#pragma once
// Shows a window's export and import sheets while its ConnectionFiles asks
// for them, over the window, and tells it when they close. A new picked
// file replaces an import sheet still open for an older one. GUI thread
// only.

#include <QObject>
#include <QPointer>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/ConnectionAreas.h"

class QWidget;

namespace tolvan::ui {

class ConnectionFiles;
class ExportConnectionsDialog;
class ImportConnectionsDialog;
class SystemActions;

class ConnectionFilesPresenter : public QObject {
    Q_OBJECT
public:
    ConnectionFilesPresenter(ConnectionFiles& files, const ConnectionAreas& areas, SystemActions& system,
                             QWidget* window);

    ExportConnectionsDialog* exportDialog() const;
    ImportConnectionsDialog* importDialog() const;

private:
    void presentExport();
    void presentImport();

    ConnectionFiles& files_;
    const ConnectionAreas areas_;
    SystemActions& system_;
    QPointer<QWidget> window_;
    QPointer<ExportConnectionsDialog> export_;
    QPointer<ImportConnectionsDialog> import_;
    Uuid importId_;
};

}  // namespace tolvan::ui
