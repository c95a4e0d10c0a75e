/*
 * Stores the parts of the result one by one through setIfChanged, or all at once in startRun,
 * which writes the fields directly and emits the signals itself after the last one. Running is
 * derived from the starting flag and the state rather than stored, so the code that can move it
 * compares isRunning() before and after. Both ways `changed` goes out ahead of `runningChanged`.
 */
#include "TolvanUI/models/query/QueryCardResult.h"

#include <QCoreApplication>
#include <QThread>

#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

void QueryCardResult::setState(std::optional<ResultState> state) {
    // Read before the store, which replaces what isRunning() looks at. A running state set while
    // starting is still on, followed by setStarting(false), keeps this true throughout, so
    // runningChanged stays quiet; the other order would announce an end and a new start.
    const bool wasRunning = isRunning();
    if (setIfChanged(this, state_, std::move(state), &QueryCardResult::changed) && wasRunning != isRunning())
        Q_EMIT runningChanged();
}

void QueryCardResult::setBufferedRows(std::int64_t rows) {
    setIfChanged(this, bufferedRows_, rows, &QueryCardResult::changed);
}

void QueryCardResult::setStarting(bool on) {
    const bool wasRunning = isRunning();
    if (setIfChanged(this, starting_, on, &QueryCardResult::changed) && wasRunning != isRunning())
        Q_EMIT runningChanged();
}

void QueryCardResult::setError(std::optional<APIError> error) {
    setIfChanged(this, error_, std::move(error), &QueryCardResult::changed);
}

void QueryCardResult::setResultID(std::optional<Uuid> id) {
    setIfChanged(this, resultID_, std::move(id), &QueryCardResult::changed);
}

void QueryCardResult::setReleased(bool on) { setIfChanged(this, released_, on, &QueryCardResult::changed); }

void QueryCardResult::setFetching(bool on) { setIfChanged(this, fetching_, on, &QueryCardResult::fetchingChanged); }

void QueryCardResult::setTail(std::optional<TailPage> tail) {
    setIfChanged(this, tail_, std::move(tail), &QueryCardResult::changed);
}

void QueryCardResult::setLoadingTail(bool on) {
    setIfChanged(this, loadingTail_, on, &QueryCardResult::loadingTailChanged);
}

void QueryCardResult::setRan(std::optional<QueryRan> ran) {
    setIfChanged(this, ran_, std::move(ran), &QueryCardResult::changed);
}

void QueryCardResult::setRanAs(RanAs ranAs) { setIfChanged(this, ranAs_, ranAs, &QueryCardResult::changed); }

void QueryCardResult::startRun(QueryRan ran, RanAs ranAs) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // Views read the whole result on each announcement: one after all of it
    // is set never shows the new run's status beside the old run's rows.
    const bool wasRunning = isRunning();
    // Compared before the fields are overwritten and before `ran` is moved from. The fetching flag
    // and the generation are not part of the blank result and keep their values.
    const bool changing = state_ || bufferedRows_ != 0 || !starting_ || error_ || resultID_ || released_ || tail_ ||
                          ran_ != ran || ranAs_ != ranAs;
    const bool tailWasLoading = loadingTail_;
    state_.reset();
    bufferedRows_ = 0;
    starting_ = true;
    error_.reset();
    resultID_.reset();
    released_ = false;
    tail_.reset();
    loadingTail_ = false;
    ran_ = std::move(ran);
    ranAs_ = ranAs;
    if (changing) Q_EMIT changed();
    if (tailWasLoading) Q_EMIT loadingTailChanged();
    // The starting flag is on by now, so this fires only when nothing was running before.
    if (wasRunning != isRunning()) Q_EMIT runningChanged();
}

}  // namespace tolvan::ui
