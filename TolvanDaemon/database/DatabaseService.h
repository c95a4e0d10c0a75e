#pragma once
// The part of the box's database work every operation shares: saved
// connections, the session pool, the result buffer, the schema cache, the two
// short-lived memos (server rights, write previews) and the query history.
// The operations themselves (runs, browsing, grid saves, exports, connection
// files) are services of their own over this one (database/operations).
// Built once at box start on the data folder and the box's secret store.
//
// It has no mutable state of its own: each of those objects serialises its
// own calls, and the two memos sit behind plain mutexes held only around one
// lookup or update. So any number of calls run at once; every call blocks its
// caller until it answers and throws DaemonError (or an error of a part it
// calls, passed on unchanged).

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBTarget.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/QueryMode.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/WritePreview.h"
#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/database/HistoryStore.h"
#include "TolvanDaemon/database/LoginBackoff.h"
#include "TolvanDaemon/database/PreviewMemo.h"
#include "TolvanDaemon/database/ResultBuffer.h"
#include "TolvanDaemon/database/ServerAccessMemo.h"

namespace tolvan {

class Clock;
class ConnectionPool;
class ConnectionStore;
class DBDriver;
class DBDrivers;
class DBSession;
class RunTally;
class SchemaCache;
class SecretStore;

class DatabaseService {
public:
    using TimePoint = BootClock::time_point;
    using Params = std::vector<std::optional<std::string>>;

    // What the box fixes and tests replace. Defaults: the engines built into
    // the box, the system clocks, result limits from the environment, log
    // lines to standard error.
    struct Options {
        const DBDrivers* drivers = nullptr;                 // none: standardDBDrivers()
        std::shared_ptr<const Clock> clock;                 // wall clock; none: the system's
        std::function<TimePoint()> monotonic;               // none: BootClock::now (counts suspends)
        std::optional<ResultBuffer::Limits> limits;         // none: ResultBuffer::Limits::fromEnvironment()
        std::chrono::milliseconds pageWait{2000};           // how long a page waits for rows
        std::chrono::milliseconds schemaLoadLimit{60'000};  // how long a whole schema load may take
        LogSink log;                                        // none: standard error
    };

    static constexpr std::size_t kHistoryCap = 5000;
    static constexpr std::int64_t kDefaultPageRows = 500;
    static constexpr std::int64_t kMaxPageRows = 5000;
    static constexpr std::int64_t kBatchRows = 500;
    // The time limit of a connection whose own is zero or less.
    static constexpr std::chrono::seconds kDefaultTimeLimit{30};

    // Builds the store and the history on `folder`; throws when either
    // cannot be opened.
    DatabaseService(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets);
    DatabaseService(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets, Options options);
    ~DatabaseService();
    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;

    // ---- sessions ---------------------------------------------------------

    // A session leased from the pool, given back exactly once: by `release`,
    // by `releaseAfter` with the error that ended the work, or as healthy
    // when the lease is destroyed without either. Move-only.
    class LeasedSession {
    public:
        LeasedSession() = default;
        LeasedSession(ConnectionPool* pool, std::string connection, std::shared_ptr<DBSession> session,
                      std::int64_t generation);
        ~LeasedSession();
        LeasedSession(LeasedSession&& other) noexcept;
        LeasedSession& operator=(LeasedSession&& other) noexcept;
        LeasedSession(const LeasedSession&) = delete;
        LeasedSession& operator=(const LeasedSession&) = delete;

        DBSession& operator*() const { return *session_; }
        DBSession* operator->() const { return session_.get(); }
        const std::shared_ptr<DBSession>& session() const { return session_; }
        std::int64_t generation() const { return generation_; }
        const std::string& connection() const { return connection_; }
        explicit operator bool() const { return session_ != nullptr; }

        // Gives the session back; later calls do nothing.
        void release(bool broken);
        // Broken exactly when `error` is a DBError without a sqlstate (the
        // connection itself failed); a null error gives it back healthy.
        void releaseAfter(std::exception_ptr error);

    private:
        ConnectionPool* pool_ = nullptr;
        std::string connection_;
        std::shared_ptr<DBSession> session_;
        std::int64_t generation_ = 0;
    };

    // The saved connection's session: an idle one or a new one through its
    // driver, within its maxConnections. "no connection <id>" before anything
    // else is asked; busy when no place frees within its time limit.
    LeasedSession session(const std::string& connection, std::stop_token stop = {});

    // The run's time limit: the connection's timeoutSeconds, 30 s when that
    // is zero or less.
    static std::chrono::milliseconds timeLimit(const DBConnection& connection);
    // True when an error ends a session: a DBError without a sqlstate.
    static bool breaksSession(std::exception_ptr error);

    // ---- buffered results ---------------------------------------------------

    // A window of a buffered result: limit clamped to 0...5000, a negative
    // offset read as 0. While the run goes on and holds no row at `offset`,
    // waits up to about 2 s for one.
    ResultPage page(const Uuid& result, std::int64_t offset, std::int64_t limit);
    // The same page as its JSON text, in parts (ResultBuffer::pageText).
    std::vector<std::string> pageText(const Uuid& result, std::int64_t offset, std::int64_t limit,
                                      const std::function<void(std::int64_t bytes)>& reserve = {});
    // One whole cell (none for NULL), and a client's release of a result.
    std::optional<std::string> cell(const Uuid& result, std::int64_t row, std::int64_t column);
    void release(const Uuid& result);

    // ---- write rules and statement guard ------------------------------------

    struct WriteCheck {
        QueryMode mode;
        bool preview = false;
        bool operator==(const WriteCheck&) const = default;
    };
    // How a run may write under the connection's access, or its refusal.
    WriteCheck checkWrite(const std::string& id, const DBConnection& connection, const QueryRequest& request);
    // Refuses a statement that could use the login's server rights;
    // `connection` is the saved one of `id`, as the caller read it.
    void serverRightsGuard(const std::string& id, const DBConnection& connection, const std::string& sql);

    // ---- schema and server rights -------------------------------------------

    struct SchemaLoad {
        DBSchema schema;
        std::string etag;
        bool operator==(const SchemaLoad&) const = default;
    };
    SchemaLoad schema(const std::string& connection, bool refresh);
    std::vector<std::string> serverAccess(const std::string& connection);

    // ---- saved connections ------------------------------------------------------

    std::vector<DBConnection> connections();
    DBConnection connection(const std::string& id);
    // `local`: the desktop program on this computer (in process or the admin
    // socket); false for other devices, whose changes pass applyRemoteRules.
    void save(const SaveConnection& request, bool local);
    void deleteConnection(const std::string& id);
    // One connection read out of pasted text, nothing saved. Whatever the
    // reading fails with becomes one invalid message that says what to paste:
    // no other error text of the reader reaches the caller.
    ImportedConnection importConnection(const std::string& text);
    using PastedReader = std::function<ImportedConnection(std::string_view)>;
    static ImportedConnection importConnection(std::string_view text, const PastedReader& read);
    ConnectionTest test(const SaveConnection& request, bool local);
    // The connection test of a saved connection with its stored password.
    ConnectionTest testSaved(const std::string& id);
    // The connection another device may save or test in place of `incoming`,
    // or its refusal.
    DBConnection applyRemoteRules(const DBConnection& incoming);
    // Forgets what was derived from a connection's settings: idle sessions
    // (lent ones close when they come back), its cached schema and, unless
    // `keepRights`, its remembered server rights.
    void forget(const std::string& connection, bool keepRights = false);
    // Which connections agents may see in the history: those that allow
    // agent queries.
    HistoryStore::ConnectionFilter agentVisible();

    // ---- shared helpers for the operations ----------------------------------------

    // A new tally started now.
    std::shared_ptr<RunTally> startTally() const;
    // Records one run in the history: the error text is left out for a
    // cancellation or a time-limit stop (57014); without statistics the row
    // count is the tally's and the run counts as truncated.
    void recordRun(const std::string& connection, const std::string& sql, const std::optional<Params>& params,
                   const RunTally& tally, std::exception_ptr error, HistorySource source);
    // The preview memo, under its lock.
    WritePreview rememberPreview(PreviewMemo::Entry entry, bool wrote);
    PreviewMemo::Entry takePreview(const Uuid& id, const std::string& connection);

    Timestamp wallNow() const;
    TimePoint monotonicNow() const;
    // Whole milliseconds from `start` to now on the service's monotonic clock.
    std::int64_t millisSince(TimePoint start) const;
    // The first word of a statement (comments are not words), lower-cased.
    static std::string firstWord(const std::string& sql);

    ConnectionStore& store() const { return *store_; }
    ConnectionPool& pool() const { return *pool_; }
    ResultBuffer& results() const { return *results_; }
    SchemaCache& schemas() const { return *schemas_; }
    HistoryStore& history() const { return *history_; }
    const DBDrivers& drivers() const { return *drivers_; }

private:
    // The rights as serverAccess(id) reads them, every statement ending by
    // `deadline`.
    std::vector<std::string> serverAccess(const std::string& connection,
                                          std::chrono::steady_clock::time_point deadline);

    Options options_;
    const DBDrivers* drivers_;
    std::shared_ptr<const Clock> clock_;
    std::unique_ptr<ConnectionPool> pool_;
    std::unique_ptr<ResultBuffer> results_;
    std::unique_ptr<SchemaCache> schemas_;
    mutable std::mutex accessMutex_;
    ServerAccessMemo access_;  // guarded by accessMutex_
    mutable std::mutex previewsMutex_;
    PreviewMemo previews_;  // guarded by previewsMutex_
    LoginBackoff logins_;
    std::unique_ptr<ConnectionStore> store_;
    std::unique_ptr<HistoryStore> history_;
};

}  // namespace tolvan
