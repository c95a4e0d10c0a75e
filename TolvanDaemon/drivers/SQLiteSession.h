#pragma once
// The box's session on one SQLite database file: one connection of the
// system library, used only on the session's own serial queue, one statement
// at a time. Runs answer event streams; grid writes run in one transaction;
// cancel, a run's time limit and a reader going away interrupt the running
// statement. Every run that may write ends with a fresh connection, so no
// setting a statement changed outlives it.
//
// Thread rule: all work on the connection runs on queue_. cancel() may come
// from any thread: it sets the watch's atomic flag and interrupts under
// the handle's mutex, the lock that opening, closing and replacing the
// connection take too, so an interrupt never reaches a closed connection.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/SerialQueue.h"
#include "TolvanDaemon/drivers/SQLiteWatch.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tolvan {

class SQLiteSession final : public DBSession {
public:
    // How often the progress handler looks at the deadline and the flags.
    static constexpr int kProgressInstructions = 1000;

    // Checks the path (absolute, an existing regular file; symbolic links are
    // followed), then opens it on the session's queue: read-only when asked,
    // else for reading and writing, never creating it. Throws DBError without
    // a sqlstate.
    static std::shared_ptr<SQLiteSession> open(const std::string& path, bool readOnly);

    ~SQLiteSession() override;

    QueryEvents run(std::string sql, Params params, std::optional<std::int64_t> maxRows, std::int64_t chunkSize,
                    std::chrono::milliseconds timeout, QueryMode mode, std::optional<std::string> clientName) override;
    void cancel() override;
    std::vector<Rows> write(const std::vector<WriteStatement>& statements, bool commit,
                            std::chrono::milliseconds timeout, std::chrono::milliseconds lockTimeout) override;
    void close() override;

    // The resolved path of the file.
    const std::string& path() const { return path_; }
    bool isReadOnlyFile() const { return readOnlyFile_; }

private:
    SQLiteSession(std::string path, bool readOnlyFile);

    // Queue-side work.
    void connect();
    sqlite3* liveHandle();
    void execute(const RunArgs& args, Credits& credits, const QueryContinuation& out, const Flag& flag);
    void finishRun(const QueryMode& mode, bool settled);
    std::vector<Rows> writeOnQueue(const std::vector<WriteStatement>& statements, bool commit,
                                   std::chrono::milliseconds timeout, std::chrono::milliseconds lockTimeout);
    void closeConnection();
    void arm(SQLiteWatch::Instant deadline, bool readOnly, const Flag* stopped);
    void disarm();
    void setStepping(bool stepping);

    const std::string path_;
    const bool readOnlyFile_;
    SQLiteWatch watch_;  // handed to SQLite; lives as long as the connection

    // The connection with its lock, apart from the session: a queued close
    // holds only this, so a caller that releases the session after closing
    // it destroys the session right there, whenever the close task runs.
    struct Handle {
        std::mutex mutex;
        // guarded by mutex (read without it on the queue, the only writer)
        sqlite3* db = nullptr;
        void close();
    };
    const std::shared_ptr<Handle> handle_ = std::make_shared<Handle>();

    // Last member: destroyed first, so its thread ends before the rest goes.
    SerialQueue queue_;
};

}  // namespace tolvan
