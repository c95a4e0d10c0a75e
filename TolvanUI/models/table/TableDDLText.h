#pragma once
// The DDL tab's text of one table card. A MySQL or MariaDB table shows the
// server's own SHOW CREATE TABLE, read from the box the first time the tab
// asks and again after `forget` (a reload, another table), since the
// catalogue columns leave out clauses such as ON UPDATE, the engine and the
// character set. The other engines, and a read that failed, show the text
// built from the loaded table record. GUI thread only; the read checks this
// object and its serial after its await.

#include <cstdint>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class TableDDLText : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kReadingText = "-- Reading SHOW CREATE TABLE from the server…\n";

    explicit TableDDLText(ClientCalls calls, QObject* parent = nullptr);

    // What the tab shows for `table` on `dialect` at this moment.
    QString text(const DBTable& table, SQLDialect dialect) const;
    bool reading() const { return reading_; }
    // Starts the server's read for a MySQL-family table unless one runs or
    // its answer (or failure) is held.
    void want(const std::string& connectionId, const DBTable& table, SQLDialect dialect);
    // Drops the answer and any read on its way; the next `want` reads again.
    void forget();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> read(std::string connectionId, DBTable table);

    ClientCalls calls_;
    std::uint64_t serial_ = 0;
    std::optional<std::string> tableId_;  // the table the answer or read is about
    bool reading_ = false;
    std::optional<std::string> serverText_;
    std::optional<APIError> error_;
};

}  // namespace tolvan::ui
