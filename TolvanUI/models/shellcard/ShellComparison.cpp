#include "TolvanUI/models/shellcard/ShellComparison.h"

#include <QPointer>
#include <QThreadPool>

#include "TolvanCore/shell/ShellRun.h"
#include "TolvanUI/models/runtime/ClientExecutor.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"

namespace tolvan::ui {
namespace {

class ShellComparisonPoolWork final : public ClientExecutor {
public:
    QCoro::Task<> execute(std::function<void()> work) override {
        co_await runOnPool(*QThreadPool::globalInstance(), std::move(work));
    }
};

}  // namespace

// Copies of the two runs' kept lines, handed to the worker.
struct ShellComparison::Lines {
    Pair pair;
    std::vector<ShellLine> older;
    std::vector<ShellLine> newer;
};

ShellComparison::ShellComparison(std::shared_ptr<ClientExecutor> work, QObject* parent)
    : QObject(parent), work_(work ? std::move(work) : std::make_shared<ShellComparisonPoolWork>()) {}

ShellComparison::~ShellComparison() = default;

ShellComparison::Pair ShellComparison::pairOf(const ShellRun& older, const ShellRun& newer) {
    return Pair::of(older, newer);
}

void ShellComparison::request(const ShellRun& older, const ShellRun& newer) {
    const Pair pair = pairOf(older, newer);
    if (result_ && result_->pair == pair) return;
    if (computing_ && *computing_ == pair) return;
    if (waiting_ && waiting_->pair == pair) return;
    auto lines = std::make_shared<Lines>(Lines{pair, older.output.lines(), newer.output.lines()});
    if (computing_) {
        waiting_ = std::move(lines);
        return;
    }
    auto running = compute(std::move(lines));
}

const ShellComparison::Result* ShellComparison::result(const Pair& pair) const {
    return result_ && result_->pair == pair ? &*result_ : nullptr;
}

QCoro::Task<> ShellComparison::compute(std::shared_ptr<const Lines> lines) {
    QPointer<ShellComparison> self(this);
    computing_ = lines->pair;
    ++started_;
    auto out = std::make_shared<Result>();
    out->pair = lines->pair;
    std::function<void()> work = [lines, out] {
        out->rows = ShellDiff::rows(lines->older, lines->newer);
        out->counts = ShellDiff::counts(out->rows);
    };
    auto executor = work_;
    co_await executor->execute(std::move(work));
    if (!self) co_return;
    computing_.reset();
    if (waiting_) {
        // A newer pair was asked for meanwhile; this answer is already old.
        auto next = std::move(waiting_);
        waiting_.reset();
        if (next->pair != out->pair) {
            auto running = compute(std::move(next));
            co_return;
        }
    }
    result_ = std::move(*out);
    Q_EMIT ready();
}

}  // namespace tolvan::ui
