/*
 * Shows what an import would do and then runs it. The rows and the overwrite offer come from
 * comparing the bundle's ids with the window's connections, while the box makes the real decision
 * during the import. importConnections sends the request, then lets afterImport update the project
 * and the connection list, and reports the outcome last. The sheet and the window can each go away
 * during a wait, so they are tracked by separate QPointers.
 */
#include "TolvanUI/models/connections/ImportConnectionsSheet.h"

#include <algorithm>

#include <QStringList>

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/scope/connections/ConnectionControls.h"
#include "TolvanUI/models/scope/projects/ProjectControls.h"

namespace tolvan::ui {

ImportConnectionsSheet::ImportConnectionsSheet(ProjectControls& projects, ConnectionControls& schemas,
                                               Reporter& reporter, ClientCalls calls, ConnectionBundle bundle,
                                               QObject* parent)
    : QObject(parent),
      projects_(projects),
      schemas_(schemas),
      reporter_(reporter),
      calls_(std::move(calls)),
      bundle_(std::move(bundle)) {}

void ImportConnectionsSheet::setPassphrase(const QString& text) {
    if (passphrase_ == text) return;
    passphrase_ = text;
    Q_EMIT changed();
}

// rows() reads this flag, so a change also turns "Exists, skipped" into "Replaces existing" and
// back.
void ImportConnectionsSheet::setOverwrite(bool on) {
    if (overwrite_ == on) return;
    overwrite_ = on;
    Q_EMIT changed();
}

// One connection gives "1 connection, without passwords"; zero takes the plural, "0 connections,
// without passwords".
QString ImportConnectionsSheet::summary(const ConnectionBundle& bundle) {
    const auto n = bundle.connections.size();
    QString text = QString::number(n) + QStringLiteral(" connection");
    if (n != 1) text += u's';
    switch (bundle.passwords) {
        case PasswordExport::None: return text + QStringLiteral(", without passwords");
        case PasswordExport::Encrypted: return text + QStringLiteral(", passwords encrypted");
        case PasswordExport::Plain: return text + QStringLiteral(", passwords in plain text");
    }
    return text;
}

// Empty parts are not left out: without a user the text starts with "@", as in "@db:5432/shop".
QString ImportConnectionsSheet::address(const DBConnection& connection) {
    if (connection.kind.isSQLite()) return QString::fromStdString(connection.database);
    return QString::fromStdString(connection.user) + u'@' + QString::fromStdString(connection.host) + u':' +
           QString::number(connection.port) + u'/' + QString::fromStdString(connection.database);
}

bool ImportConnectionsSheet::exists(const std::string& id) const { return schemas_.connection(id) != nullptr; }

// Keeps the bundle's order, one row for each connection. With "a" new and "b" existing, "a" shows
// its address and "b" shows whether it is skipped or replaced. Nothing is cached, so each call
// follows the window's current list.
std::vector<ImportConnectionsSheet::Row> ImportConnectionsSheet::rows() const {
    std::vector<Row> out;
    out.reserve(bundle_.connections.size());
    for (const DBConnection& c : bundle_.connections) {
        if (!exists(c.id)) {
            out.push_back({c, address(c), RowLook::Address});
        } else if (overwrite_) {
            out.push_back({c, QStringLiteral("Replaces existing"), RowLook::Replaces});
        } else {
            out.push_back({c, QStringLiteral("Exists, skipped"), RowLook::Skipped});
        }
    }
    return out;
}

bool ImportConnectionsSheet::offersOverwrite() const {
    return std::any_of(bundle_.connections.begin(), bundle_.connections.end(),
                       [this](const DBConnection& c) { return exists(c.id); });
}

bool ImportConnectionsSheet::canImport() const {
    if (working_) return false;
    // Any passphrase may be tried; the box says whether it opens the file.
    return !asksPassphrase() || !passphrase_.isEmpty();
}

// Added and replaced connections are counted together, and parts that are zero are left out,
// except the first: two skipped connections alone give "Imported 0, skipped 2 existing."
QString ImportConnectionsSheet::outcome(const ImportConnectionsResult& result) {
    QStringList parts{QStringLiteral("Imported %1").arg(result.added.size() + result.updated.size())};
    if (!result.skipped.empty()) parts << QStringLiteral("skipped %1 existing").arg(result.skipped.size());
    if (result.passwords >= 1) parts << QStringLiteral("%1 passwords").arg(result.passwords);
    return parts.join(QStringLiteral(", ")) + u'.';
}

QCoro::Task<> ImportConnectionsSheet::importConnections() {
    if (!canImport()) co_return;
    QPointer<ImportConnectionsSheet> self(this);
    // The window's parts, kept past a closed sheet; the schemas tell whether the window is still there.
    QPointer<ProjectControls> projects(&projects_);
    QPointer<ConnectionControls> schemas(&schemas_);
    Reporter& reporter = reporter_;
    // A copy, because the member dies with the sheet while this coroutine may still be waiting on
    // the call.
    const ClientCalls calls = calls_;
    working_ = true;
    error_.reset();  // the answer to a new request replaces the old one
    Q_EMIT changed();
    ImportConnectionsRequest request;
    // Copied, not moved: after a failure, such as a passphrase that does not open the file, the
    // sheet still needs its bundle for another try.
    request.bundle = bundle_;
    if (asksPassphrase()) request.passphrase = passphrase_.toStdString();
    request.overwrite = overwrite_;
    auto ask = [request](TolvanDatabaseClient& c) { return c.importConnectionFile(request); };
    auto answer = co_await calls.run(std::move(ask));
    if (!answer) {
        // With the sheet closed, a failure is dropped without a banner, as nothing was imported
        // that the window would have to follow.
        if (!self) co_return;
        working_ = false;
        if (!ClientCalls::isCancelled(answer.error())) error_ = QString::fromStdString(answer.error().sentence());
        Q_EMIT changed();
        co_return;
    }
    // The box has imported: the window follows whether or not the sheet is
    // still open.
    std::vector<std::string> ids = answer->added;
    // Replaced connections join the project as well as new ones.
    ids.insert(ids.end(), answer->updated.begin(), answer->updated.end());
    QCoro::Task<> following = afterImport(projects, schemas, std::move(ids));
    co_await std::move(following);
    // The reporter is a plain reference and cannot tell whether it still exists; the schemas
    // pointer stands in for the whole window.
    if (schemas) reporter.setBanner(outcome(*answer));
    if (!self) co_return;
    // Cleared only after the window has caught up, so canImport refuses a second import until
    // then.
    working_ = false;
    Q_EMIT changed();
    Q_EMIT done();
}

// Static, with its arguments taken by value: the coroutine keeps its own copies and goes on when
// the sheet that started it is destroyed.
QCoro::Task<> ImportConnectionsSheet::afterImport(QPointer<ProjectControls> projects,
                                                  QPointer<ConnectionControls> schemas, std::vector<std::string> ids) {
    if (!projects || !schemas) co_return;
    // Skipped connections stay out of the project; ids already in it stay as
    // they are, and the project is stored only when it changed.
    QCoro::Task<> adding =
        projects->addToProject(std::nullopt, std::nullopt, std::nullopt, std::move(ids), std::nullopt);
    co_await std::move(adding);
    // The window may have closed during the wait above, so the pointer is checked again before the
    // reload.
    if (!schemas) co_return;
    // The reload reports its own failure on the window.
    QCoro::Task<> loading = schemas->loadConnections();
    co_await std::move(loading);
}

}  // namespace tolvan::ui
