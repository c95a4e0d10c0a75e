#pragma once
// The plan of a query card's last explain (PostgreSQL connections only),
// kept beside the card's result, which it never touches. An explain is sent
// without a write, so the box runs it read-only even with ANALYZE. Each
// explain raises the generation and only the newest one sets the plan; every
// explain result is released on the box, stale or not. GUI thread only;
// after each await the explain checks itself, then its generation.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanUI/models/query/ExplainTreeSource.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

class QueryExplain : public QObject {
    Q_OBJECT
public:
    using Params = std::optional<std::vector<std::optional<std::string>>>;
    using DialectNow = std::function<SQLDialect()>;

    // An unchanged answer of a plan still running that came at once waits
    // this long before the next read.
    static constexpr Clock::Duration kQuietRunningWait{200};

    // `connectionId` is the card's own, read at every explain: the card owns
    // this part and outlives it. `dialect` answers the connection's dialect
    // of this moment.
    QueryExplain(ClientCalls calls, Clock& clock, const std::string& connectionId, DialectNow dialect,
                 QObject* parent = nullptr);

    const std::optional<ExplainPlan>& plan() const { return plan_; }
    bool analyzed() const { return analyzed_; }
    bool running() const { return running_; }
    const std::optional<APIError>& error() const { return error_; }
    std::uint64_t generation() const { return generation_; }
    // What the plan view reads; its pointers hold until the plan changes.
    ExplainTreeSource source() const;

    // Explains `sql` with `params` on the card's connection; other databases
    // are never explained.
    QCoro::Task<> run(std::string sql, Params params);
    // An explain still on its way is nobody's now: it sets nothing, and its
    // result is released when it comes.
    void dropRunning();
    // Forgets the plan and its error; the analyzed mark stays for the view.
    void forget();
    // Forgets the plan and no longer shows an explain running.
    void reset();
    // A failure met before the explain went out (its placeholders' values).
    void showError(APIError error);

Q_SIGNALS:
    // plan, analyzed, running, error
    void changed();

private:
    void setPlan(std::optional<ExplainPlan> plan, bool analyzed);
    void setRunning(bool on);
    void setError(std::optional<APIError> error);

    ClientCalls calls_;
    Clock& clock_;
    const std::string& connectionId_;
    DialectNow dialect_;
    std::optional<ExplainPlan> plan_;
    bool analyzed_ = false;
    bool running_ = false;
    std::optional<APIError> error_;
    std::uint64_t generation_ = 0;
};

}  // namespace tolvan::ui
