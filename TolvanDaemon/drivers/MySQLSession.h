#pragma once
// The box's session on a MySQL or MariaDB server over MariaDB Connector/C:
// at most one server connection at a time, logged in again on demand, used
// only on the session's own serial queue. Statements run one at a time
// without multi-statements; results stream unbuffered into the run's events;
// statements with parameters are prepared with every value bound as text.
// Each run sets the session's limits first (read-only, statement time limit,
// lock waits) and, when it may have changed the session, resets it after.
// LOAD DATA LOCAL is off.
//
// Every wait for the server has a deadline: a statement's own time limit
// and SocketDeadline::kGrace, after which the connection is dropped and the
// work fails with SocketDeadline::noAnswer.
//
// Thread rule: the connection is touched only on queue_, except that the
// abandon check may shut its socket down (under mutex_) so a statement that
// ignores "KILL QUERY" gives up. cancel() may come from any thread: it sends
// "KILL QUERY" over a second, one-off connection from a background thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/SerialQueue.h"
#include "TolvanDaemon/drivers/MySQLConfig.h"

struct st_mysql;

namespace tolvan {

struct MySQLColumn;

class MySQLSession final : public DBSession {
public:
    // One login attempt's limit; an attempt that hits it is tried once more.
    static constexpr std::chrono::seconds kLoginLimit{10};
    // How long after the server's own limit the box's timer cancels.
    static constexpr std::chrono::milliseconds kTimerGrace{250};
    // How long a cancelled statement may go on before its socket is shut.
    static constexpr std::chrono::milliseconds kAbandonAfter{1000};

    // Creates the session and logs in on its queue. Throws DBError.
    static std::shared_ptr<MySQLSession> open(MySQLConfig config, SQLDialect dialect);

    ~MySQLSession() override;

    QueryEvents run(std::string sql, Params params, std::optional<std::int64_t> maxRows, std::int64_t chunkSize,
                    std::chrono::milliseconds timeout, QueryMode mode, std::optional<std::string> clientName) override;
    void cancel() override;
    std::vector<Rows> write(const std::vector<WriteStatement>& statements, bool commit,
                            std::chrono::milliseconds timeout, std::chrono::milliseconds lockTimeout) override;
    void close() override;

    const MySQLConfig& config() const { return config_; }
    const SQLDialect& dialect() const { return dialect_; }
    // The server's id of the current connection; 0 before the first login.
    std::uint64_t threadID() const;

    // What one statement gave besides its rows.
    struct Outcome {
        std::vector<MySQLColumn> columns;
        bool hasResultSet = false;
        std::int64_t rows = 0;
        std::uint64_t affectedRows = 0;
        unsigned warnings = 0;
        std::string info;
    };

private:
    struct Sink;
    struct Closer {
        void operator()(st_mysql* handle) const;
    };
    using Handle = std::unique_ptr<st_mysql, Closer>;

    MySQLSession(MySQLConfig config, SQLDialect dialect);

    // Queue-side work.
    st_mysql* liveConnection();
    void runBody(const RunArgs& args, Sink& sink, const class Flag& flag);
    Outcome execute(st_mysql* handle, const std::string& sql, const Params& params, std::chrono::milliseconds timeout,
                    Sink& sink, const std::vector<bool>& blobs = {});
    void runOwn(st_mysql* handle, const std::string& sql, std::chrono::milliseconds timeout);
    Outcome runOwnOutcome(st_mysql* handle, const std::string& sql, std::chrono::milliseconds timeout);
    void rollbackQuietly(st_mysql* handle);
    // Frees the user-level locks (GET_LOCK) the connection holds.
    void releaseLocks(st_mysql* handle);
    void checkRollbackWarnings(st_mysql* handle, const Outcome& rollback);
    void resetSession();
    void dropConnection();
    DBError mapped(const DBError& error, const std::string& sql);
    std::vector<Rows> writeOnQueue(const std::vector<WriteStatement>& statements, bool commit,
                                   std::chrono::milliseconds timeout, std::chrono::milliseconds lockTimeout);
    void abandonCheck(std::uint64_t run);
    // After an abandoned statement: the error that says the server could
    // not be reached, when no kill got an answer from it; none when one did.
    std::optional<DBError> killsUnanswered(const std::vector<std::shared_future<void>>& kills,
                                           std::chrono::milliseconds timeout) const;

    const MySQLConfig config_;
    const SQLDialect dialect_;
    // The family the server itself reports, whatever kind the connection was
    // saved as: the session's SET statements must be the server's own.
    std::atomic<SQLDialect::Family> serverFamily_;
    std::atomic<bool> timedOut_{false};
    // The current run's or write's time limit, for the statements the
    // session sends around it (queue only).
    std::chrono::milliseconds answerLimit_ = kDefaultTimeout;

    mutable std::mutex mutex_;
    // guarded by mutex_
    Handle connection_;
    std::uint64_t threadID_ = 0;
    bool running_ = false;
    std::uint64_t run_ = 0;
    bool abandoned_ = false;
    std::vector<std::shared_future<void>> kills_;
    bool closed_ = false;

    // Last member: destroyed first, so its thread ends before the rest goes.
    SerialQueue queue_;
};

}  // namespace tolvan
