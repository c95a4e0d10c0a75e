#pragma once
// The one result a query card shows, as the run, the intake and the paging
// see it: its state on the box, the rows the box holds, the id of its buffer,
// a tail read instead, whether it was released, what ran and how it was
// sent, and the generation of the run it belongs to. The card owns one for
// its whole life and sets it; views read it. Every change is announced once;
// `runningChanged` follows when a change starts or ends a run. GUI thread
// only.

#include <cstdint>
#include <optional>

#include <QObject>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/ResultState.h"
#include "TolvanCore/query/TailPage.h"
#include "TolvanUI/models/query/QueryRan.h"

namespace tolvan::ui {

class QueryCardResult : public QObject {
    Q_OBJECT
public:
    // How the result was sent.
    enum class RanAs { Read, Preview, Write };

    explicit QueryCardResult(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<ResultState>& state() const { return state_; }
    std::int64_t bufferedRows() const { return bufferedRows_; }
    bool starting() const { return starting_; }
    const std::optional<APIError>& error() const { return error_; }
    const std::optional<Uuid>& resultID() const { return resultID_; }
    bool released() const { return released_; }
    bool fetching() const { return fetching_; }
    const std::optional<TailPage>& tail() const { return tail_; }
    bool loadingTail() const { return loadingTail_; }
    const std::optional<QueryRan>& ran() const { return ran_; }
    RanAs ranAs() const { return ranAs_; }

    bool isRunning() const { return starting_ || (state_ && state_->isRunning()); }
    // A result whose rows the box still holds for the grid to page through.
    bool hasLiveResult() const { return !tail_ && resultID_ && !released_; }
    // Whether what ran may be run again as a read for more of its rows: a
    // statement that only reads, or one the box already took as a read. A
    // write, its rows returned or previewed, is never sent again for them:
    // the box refuses it as a read, and the rows shown would be lost.
    bool readsAgain() const { return ran_ && (ran_->reads || ranAs_ == RanAs::Read); }
    // Raised by every run, cancel, switch and close of the card: answers,
    // tails and first rows of an older generation are dropped. Not announced.
    std::uint64_t generation() const { return generation_; }
    std::uint64_t newGeneration() { return ++generation_; }

    void setState(std::optional<ResultState> state);
    void setBufferedRows(std::int64_t rows);
    void setStarting(bool on);
    void setError(std::optional<APIError> error);
    void setResultID(std::optional<Uuid> id);
    void setReleased(bool on);
    void setFetching(bool on);
    void setTail(std::optional<TailPage> tail);
    void setLoadingTail(bool on);
    void setRan(std::optional<QueryRan> ran);
    void setRanAs(RanAs ranAs);
    // A new run's blank result, set in one go and announced once: starting,
    // no state, rows, error, buffer or tail, not released, what runs and how.
    void startRun(QueryRan ran, RanAs ranAs);

Q_SIGNALS:
    // state, bufferedRows, starting, error, resultID, released, ran, ranAs, tail
    void changed();
    void fetchingChanged();
    void loadingTailChanged();
    void runningChanged();

private:
    std::optional<ResultState> state_;
    std::int64_t bufferedRows_ = 0;
    bool starting_ = false;
    std::optional<APIError> error_;
    std::optional<Uuid> resultID_;
    bool released_ = false;
    bool fetching_ = false;
    std::optional<TailPage> tail_;
    bool loadingTail_ = false;
    std::optional<QueryRan> ran_;
    RanAs ranAs_ = RanAs::Read;
    std::uint64_t generation_ = 0;
};

}  // namespace tolvan::ui
