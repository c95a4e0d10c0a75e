/*
 * Holds the text being edited for a new connection, decides whether it can be saved, and turns it
 * into the record that is sent. The setters change one field and emit changed(), problem() checks
 * the fields in order and stops at the first obstacle, and request() builds the trimmed record
 * with an id not yet taken. save() ties these together: it runs only when canSave() holds, keeps
 * saving_ set during the awaited call, and ends with either saved() or, for a failure that is no
 * cancellation, a text in error_.
 */
#include "TolvanUI/models/connections/NewConnectionForm.h"

#include <algorithm>

#include <QPointer>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {
namespace {

// Blanks around the number are accepted, so " 5432 " gives 5432, while "0", "65536", "54a" and an
// empty text give nothing.
std::optional<std::int64_t> portNumber(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 1 || value > 65535) return std::nullopt;
    return value;
}

QString defaultPortText(const DBKind& kind) {
    const auto port = kind.defaultPort();
    return port ? QString::number(*port) : QString();
}

}  // namespace

NewConnectionForm::NewConnectionForm(AppModel& model, QObject* parent) : QObject(parent), model_(model) {}

// The pointer to member lets the text setters share one comparison: setting an equal value emits
// nothing, so a view that writes back on changed() does not loop.
void NewConnectionForm::update(QString Fields::*field, const QString& value) {
    if (fields_.*field == value) return;
    fields_.*field = value;
    Q_EMIT changed();
}

void NewConnectionForm::setName(const QString& name) { update(&Fields::name, name); }
void NewConnectionForm::setHost(const QString& host) { update(&Fields::host, host); }
void NewConnectionForm::setPort(const QString& port) { update(&Fields::port, port); }
void NewConnectionForm::setDatabase(const QString& database) { update(&Fields::database, database); }
void NewConnectionForm::setUser(const QString& user) { update(&Fields::user, user); }
void NewConnectionForm::setPassword(const QString& password) { update(&Fields::password, password); }

void NewConnectionForm::setKind(const DBKind& kind) {
    if (fields_.kind == kind) return;
    // A port the user typed stays; one the form filled in follows the engine.
    const QString oldDefault = defaultPortText(fields_.kind);
    // Compares with the old engine's default, which is why fields_.kind is assigned only
    // afterwards. For an engine without a default port the field becomes empty.
    if (fields_.port.trimmed().isEmpty() || fields_.port.trimmed() == oldDefault) fields_.port = defaultPortText(kind);
    fields_.kind = kind;
    Q_EMIT changed();
}

QString NewConnectionForm::problem(const Fields& fields) {
    if (fields.name.trimmed().isEmpty()) return QStringLiteral("Give the connection a name.");
    if (fields.kind.isSQLite()) {
        if (fields.database.trimmed().isEmpty()) return QStringLiteral("Give the path of the database file.");
        return {};
    }
    // Only server engines get this far, so leftover host or port text does not block a SQLite
    // connection. A server's database and user may stay empty.
    if (fields.host.trimmed().isEmpty()) return QStringLiteral("Give the server's host name or address.");
    if (!portNumber(fields.port)) return QStringLiteral("The port is a number from 1 to 65535.");
    return {};
}

SaveConnection NewConnectionForm::request(const Fields& fields, const std::vector<std::string>& takenIds) {
    DBConnection connection;
    connection.name = fields.name.trimmed().toStdString();
    std::string base = slugify(connection.name);
    if (base.empty()) base = "connection";
    std::string id = base;
    // With base "main" and the ids "main" and "main-2" taken, the loop ends at "main-3".
    for (int n = 2; std::find(takenIds.begin(), takenIds.end(), id) != takenIds.end(); ++n)
        id = base + "-" + std::to_string(n);
    connection.id = id;
    connection.kind = fields.kind;
    if (fields.kind.isSQLite()) {
        connection.host.clear();
        connection.port = 0;
    } else {
        connection.host = fields.host.trimmed().toStdString();
        // save() arrives here with a port that problem() has accepted; the fallbacks serve callers
        // of this static function that did not check first.
        connection.port = portNumber(fields.port).value_or(fields.kind.defaultPort().value_or(0));
        connection.user = fields.user.trimmed().toStdString();
    }
    connection.database = fields.database.trimmed().toStdString();
    SaveConnection out;
    out.connection = std::move(connection);
    // A password is never trimmed: spaces may belong to it.
    if (!fields.kind.isSQLite() && !fields.password.isEmpty()) out.password = fields.password.toStdString();
    return out;
}

QCoro::Task<> NewConnectionForm::save() {
    if (!canSave()) co_return;
    QPointer<NewConnectionForm> self(this);
    std::vector<std::string> taken;
    for (const DBConnection& c : model_.allConnections()) taken.push_back(c.id);
    SaveConnection record = request(fields_, taken);
    // Set before the await so that canSave() refuses a second save. The setters still work
    // meanwhile, but the record is already built and does not pick up later edits.
    saving_ = true;
    error_.clear();
    Q_EMIT changed();
    const auto failure = co_await model_.connectionSchemas().saveConnection(std::move(record), true, std::nullopt);
    // The form may be destroyed while the call is out; its members must not be touched then.
    if (!self) co_return;
    saving_ = false;
    // A cancelled call leaves error_ empty and emits no saved(), so the form can simply be
    // submitted again.
    if (failure && !ClientCalls::isCancelled(*failure)) error_ = QString::fromStdString(failure->message);
    Q_EMIT changed();
    if (!failure) Q_EMIT saved();
}

}  // namespace tolvan::ui
