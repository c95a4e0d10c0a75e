#pragma once
// The box's session on one PostgreSQL server: one libpq connection, used only
// on the session's own serial queue ("tolvanbox.pg"), one statement at a
// time. Every value travels as text both ways, so a cell is the server's own
// text form of the value. Statements go through the extended protocol (one
// statement per run); rows arrive one by one in single-row mode and are
// gathered into batches of the run's chunk size. Every run and write that
// gets past its set-up leaves the connection idle, outside any transaction
// and with its connect-time settings. A connection the server ended while it
// idled is made again before a run or write sends anything, and one lost
// during the set-up, before the statement left, is made again once.
//
// Every wait for the server has a deadline of the box's own: a server that
// does not answer within the work's time limit and SocketDeadline::kGrace
// loses the connection, and the work fails with SocketDeadline::noAnswer (no
// sqlstate, so the pool lets the session go).
//
// Thread rule: all libpq calls on the connection run on queue_. cancel() may
// come from any thread: it sends libpq's cancel request through the separate
// cancel object, without the queue, and does not wait for the statement.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/SerialQueue.h"

struct pg_conn;
struct pg_cancel;
struct pg_result;

namespace tolvan {

struct DBError;
struct PGConfig;

class PGConnection final : public DBSession {
public:
    // COPY streams data outside the row protocol; the box cannot take it.
    static constexpr std::string_view kCopyOutRefusal =
        "COPY … TO STDOUT is not supported here. run the query as a select to read its rows";
    static constexpr std::string_view kCopyInRefusal =
        "COPY … FROM STDIN is not supported here. add the rows with insert statements";
    // How long cancel() waits for its request to reach the server.
    static constexpr std::chrono::milliseconds kCancelWait{1000};

    // Connects on the new session's queue and waits for it. Throws DBError
    // without a sqlstate (the connection's trimmed error text).
    static std::shared_ptr<PGConnection> connect(const PGConfig& config);

    ~PGConnection() override;

    QueryEvents run(std::string sql, Params params, std::optional<std::int64_t> maxRows, std::int64_t chunkSize,
                    std::chrono::milliseconds timeout, QueryMode mode, std::optional<std::string> clientName) override;
    void cancel() override;
    std::vector<Rows> write(const std::vector<WriteStatement>& statements, bool commit,
                            std::chrono::milliseconds timeout, std::chrono::milliseconds lockTimeout) override;
    void close() override;

    // The type-name statement whose rows name the columns' types.
    static const std::string kTypeNamesQuery;

private:
    using TypeNames = std::unordered_map<std::uint32_t, std::string>;

    PGConnection();

    // Queue-side work.
    void open(const PGConfig& config);
    void checkOpen();
    void execute(const RunArgs& args, Credits& credits, const QueryContinuation& out, Flag& flag);
    std::vector<Rows> writeOnQueue(const std::vector<WriteStatement>& statements, bool commit,
                                   std::chrono::milliseconds timeout, std::chrono::milliseconds lockTimeout);
    void finishConnection();
    // Whether the server ended the idle session (it terminated the backend,
    // restarted, or the connection broke); reads without waiting.
    bool serverEndedSession();
    // A new connection with the same parameters in place of the lost one.
    // Throws DBError without a sqlstate when it cannot be made.
    void reconnect();
    std::shared_ptr<pg_cancel> cancelHandle();
    // The start of a run or write: its time limit for every wait on the
    // server, and a fresh connection when a cancel request is still late.
    void beginWork(std::chrono::milliseconds limit);
    // PQexec within the work's deadline; throws SocketDeadline::noAnswer
    // when the server stays silent.
    pg_result* boundedExec(const char* sql);
    // The server stopped answering: the connection is dropped.
    void giveUp();

    // Commands on the connection (queue only).
    void command(const std::string& sql);
    void commandIgnoringErrors(const char* sql);
    std::optional<std::string> readValue(const char* sql);
    void reset();
    bool isIdle() const;
    DBError connectionError() const;
    std::shared_ptr<const TypeNames> typeNames();
    // Leaves COPY state after a statement that started a copy, so the
    // connection can take the next command.
    void abandonCopy(int status);

    pg_conn* conn_ = nullptr;
    // Set by the notice receiver when the server sends a FATAL notice.
    bool serverEnded_ = false;
    // The current work's time limit, and whether it gave the server up
    // (queue only).
    std::chrono::milliseconds answerLimit_ = kDefaultTimeout;
    bool gaveUp_ = false;
    // A cancel request that was still under way when cancel() stopped
    // waiting for it.
    std::atomic<bool> cancelLate_{false};

    std::mutex cancelMutex_;
    // Set at connect and at each reconnect, freed with the session.
    std::shared_ptr<pg_cancel> cancelHandle_;  // guarded by cancelMutex_

    std::mutex closedMutex_;
    bool closed_ = false;  // guarded by closedMutex_

    std::mutex typeMutex_;
    std::shared_ptr<const TypeNames> typeNames_;  // guarded by typeMutex_

    // Last member: destroyed first, so its thread ends before the rest goes.
    SerialQueue queue_;
};

}  // namespace tolvan
