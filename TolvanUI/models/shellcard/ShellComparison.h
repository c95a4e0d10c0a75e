#pragma once
// The comparison of a shell card's shown run with the run before it,
// computed once per pair of runs and off the GUI thread: a long output
// compared on every repaint would stall the window. A pair is the two runs'
// ids and line counts, so a live run that gained lines is compared again;
// while one comparison runs a newer wish waits, and only the answer for the
// pair wanted last is kept. GUI thread only; the work runs on `work`.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellDiff.h"

namespace tolvan {
struct ShellRun;
}

namespace tolvan::ui {

class ClientExecutor;

class ShellComparison : public QObject {
    Q_OBJECT
public:
    using Pair = ShellDiff::Pair;
    struct Result {
        Pair pair;
        std::vector<ShellDiff::Row> rows;
        ShellDiff::Counts counts;
    };

    // `work` runs the comparisons; none: the process's thread pool.
    explicit ShellComparison(std::shared_ptr<ClientExecutor> work = nullptr, QObject* parent = nullptr);
    ~ShellComparison() override;

    static Pair pairOf(const ShellRun& older, const ShellRun& newer);
    // Asks for the comparison of the pair; nothing new when it is the one
    // held or being computed.
    void request(const ShellRun& older, const ShellRun& newer);
    // The comparison of `pair` when it is the one held.
    const Result* result(const Pair& pair) const;
    bool computing() const { return computing_.has_value(); }
    // How many comparisons were started: what a repaint must not add to.
    std::size_t started() const { return started_; }

Q_SIGNALS:
    void ready();

private:
    struct Lines;
    QCoro::Task<> compute(std::shared_ptr<const Lines> lines);

    std::shared_ptr<ClientExecutor> work_;
    std::optional<Result> result_;
    std::optional<Pair> computing_;
    std::shared_ptr<const Lines> waiting_;  // the newest wish while one runs
    std::size_t started_ = 0;
};

}  // namespace tolvan::ui
