#pragma once
// The state behind the import sheet: what a connections file holds and what
// will happen to each connection, the passphrase of sealed passwords, and
// whether connections that exist already are replaced. The box decides each
// connection and opens the passwords; after it answered, the imported
// connections join the window's project, the window's connection list is
// read again and the outcome goes to the banner, even when the sheet was
// closed meanwhile. The passphrase goes to the box and nowhere else. GUI
// thread only.

#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan {
struct ImportConnectionsResult;
}

namespace tolvan::ui {

class ConnectionControls;
class ProjectControls;
class Reporter;

class ImportConnectionsSheet : public QObject {
    Q_OBJECT
public:
    enum class RowLook { Address, Skipped, Replaces };
    struct Row {
        DBConnection connection;
        QString value;
        RowLook look = RowLook::Address;
        bool operator==(const Row&) const = default;
    };

    ImportConnectionsSheet(ProjectControls& projects, ConnectionControls& schemas, Reporter& reporter,
                           ClientCalls calls, ConnectionBundle bundle, QObject* parent = nullptr);

    const ConnectionBundle& bundle() const { return bundle_; }
    const QString& passphrase() const { return passphrase_; }
    void setPassphrase(const QString& text);
    bool overwrite() const { return overwrite_; }
    void setOverwrite(bool on);
    const std::optional<QString>& error() const { return error_; }
    bool working() const { return working_; }

    // "3 connections, passwords encrypted".
    static QString summary(const ConnectionBundle& bundle);
    QString summary() const { return summary(bundle_); }
    // "user@host:port/database", or the file path for SQLite.
    static QString address(const DBConnection& connection);
    // The id decides: a connection of any project of the box counts.
    bool exists(const std::string& id) const;
    std::vector<Row> rows() const;
    bool asksPassphrase() const { return bundle_.passwords == PasswordExport::Encrypted; }
    bool offersOverwrite() const;
    bool canImport() const;
    // "Imported 3, skipped 1 existing, 3 passwords."
    static QString outcome(const ImportConnectionsResult& result);

    QCoro::Task<> importConnections();

Q_SIGNALS:
    void changed();
    // The import succeeded: the sheet closes.
    void done();

private:
    // The steps after a successful import; they need the window, not the sheet.
    static QCoro::Task<> afterImport(QPointer<ProjectControls> projects, QPointer<ConnectionControls> schemas,
                                     std::vector<std::string> ids);

    ProjectControls& projects_;
    ConnectionControls& schemas_;
    Reporter& reporter_;
    ClientCalls calls_;
    ConnectionBundle bundle_;
    QString passphrase_;
    bool overwrite_ = false;
    std::optional<QString> error_;
    bool working_ = false;
};

}  // namespace tolvan::ui
