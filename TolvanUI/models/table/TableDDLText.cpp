/*
 * Chooses between the server's DDL text and one built locally, and runs the read that fetches the
 * former. The held table id, reading flag, answer and error together describe one read, and text()
 * picks what to show from them without starting anything. A caller starts the read through want(),
 * and changed() tells when text() may give something new.
 */
#include "TolvanUI/models/table/TableDDLText.h"

#include <QPointer>

#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/db/schema/DDL.h"
#include "TolvanCore/db/schema/TableDDL.h"

namespace tolvan::ui {

TableDDLText::TableDDLText(ClientCalls calls, QObject* parent) : QObject(parent), calls_(std::move(calls)) {}

QString TableDDLText::text(const DBTable& table, SQLDialect dialect) const {
    const QString built = QString::fromStdString(DDL::createTable(table, dialect));
    // A held answer about another table is ignored, so the built text stands in until want() is
    // called for this one.
    if (!dialect.isMySQLFamily() || tableId_ != table.id()) return built;
    if (serverText_) return QString::fromStdString(*serverText_);
    if (reading_) return QString::fromUtf8(kReadingText);
    if (error_) {
        // Still something to read and copy, marked so it is not taken for the server's.
        return QStringLiteral("-- The server's CREATE TABLE could not be read. ") +
               QString::fromStdString(error_->sentence()).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
               QStringLiteral("\n-- Built from the loaded schema instead:\n\n") + built;
    }
    return built;
}

void TableDDLText::want(const std::string& connectionId, const DBTable& table, SQLDialect dialect) {
    if (!dialect.isMySQLFamily()) return;
    if (tableId_ == table.id() && (reading_ || serverText_ || error_)) return;
    // Clearing first raises the serial, so a read still running for another table drops its
    // answer. The id and flag are set before read() because it runs at once up to its first wait.
    forget();
    tableId_ = table.id();
    reading_ = true;
    auto reading = read(connectionId, table);
    Q_EMIT changed();
}

void TableDDLText::forget() {
    ++serial_;
    const bool had = tableId_.has_value();
    tableId_.reset();
    reading_ = false;
    serverText_.reset();
    error_.reset();
    if (had) Q_EMIT changed();
}

QCoro::Task<> TableDDLText::read(std::string connectionId, DBTable table) {
    QPointer<TableDDLText> self(this);
    const std::uint64_t serial = serial_;
    BrowseRequest request;
    request.schema = table.schema;
    request.table = table.name;
    auto show = [connectionId, request](TolvanDatabaseClient& c) { return c.tableDDL(connectionId, request); };
    auto answer = co_await calls_.run(std::move(show));
    if (!self || serial_ != serial) co_return;
    reading_ = false;
    if (!answer) {
        // A cancelled read leaves neither text nor error, so text() falls back to the built DDL
        // and the next want() reads again.
        if (!ClientCalls::isCancelled(answer.error())) error_ = answer.error();
    } else if (answer->text) {
        serverText_ = std::move(answer->text);
    } else {
        error_ = APIError(std::string(unsupportedCode), "the server gave no CREATE TABLE text");
    }
    Q_EMIT changed();
}

}  // namespace tolvan::ui
