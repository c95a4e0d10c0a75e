#pragma once
// A window's way to its connections files: the command that wants the
// export sheet, and the command that picks a file, reads it and, when it
// holds a connections bundle, wants the import sheet for it. A file that
// cannot be read goes to the window's error banner instead, described
// without its content. The views present the sheets while these ask for
// them and answer when they close. GUI thread only.

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class ProjectScope;
class Reporter;
class SystemActions;

class ConnectionFiles : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kExportCommand = "connections.export";
    static constexpr const char* kImportCommand = "connections.import";
    static constexpr const char* kNotAFileText = "This is not a Tolvanbox connections file.";

    // A picked file's bundle; a new id for every file picked.
    struct ImportedFile {
        Uuid id;
        ConnectionBundle bundle;
        bool operator==(const ImportedFile&) const = default;
    };

    ConnectionFiles(const ProjectScope& scope, Reporter& reporter, SystemActions& system, QObject* parent = nullptr);

    static bool isCommand(const QString& commandId);
    // Export only while the project has connections; import always.
    bool canRun(const QString& commandId) const;
    // False for an id that is not one of the two, or that cannot run now.
    bool runCommand(const QString& commandId);

    bool exportWanted() const { return exportWanted_; }
    void requestExport();
    void exportClosed();

    const std::optional<ImportedFile>& importing() const { return importing_; }
    // Picks a file and reads it; a cancelled pick does nothing.
    QCoro::Task<> chooseImport();
    void readPicked(const QString& path);
    // The sheet of file `id` closed; a newer file's sheet stays wanted.
    void importClosed(const Uuid& id);

Q_SIGNALS:
    void exportWantedChanged();
    void importingChanged();

private:
    const ProjectScope& scope_;
    Reporter& reporter_;
    SystemActions& system_;
    bool exportWanted_ = false;
    std::optional<ImportedFile> importing_;
};

}  // namespace tolvan::ui
