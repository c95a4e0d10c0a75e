#pragma once
// A log card of repository "repo" on ref "main" over a scripted box and a
// manual clock, its graph laid out on the GUI thread at once; with helpers
// that make commits and log pages. GUI thread only; no threads, no sleeps.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanCore/git/log/GitLogResponse.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/runtime/ClientExecutor.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui::testing {

class LogInlineWork final : public ClientExecutor {
public:
    QCoro::Task<> execute(std::function<void()> work) override {
        work();
        co_return;
    }
};

inline GitCommit logCommit(const std::string& hash,
                           std::optional<std::vector<std::string>> parents = std::vector<std::string>{},
                           const std::string& subject = "change") {
    return GitCommit{hash,    hash.substr(0, 7), "Ada", "ada@example.com", "2024-05-01T10:00:00+00:00",
                     subject, std::move(parents)};
}

// `count` commits in a line, numbered from `first` ("c0000007" ...); the last
// of the whole history (`total`) is a root.
inline std::vector<GitCommit> logLine(int first, int count, int total) {
    auto name = [](int n) {
        std::string text = std::to_string(n);
        return "c" + std::string(7 - std::min<std::size_t>(7, text.size()), '0') + text;
    };
    std::vector<GitCommit> out;
    for (int i = first; i < first + count && i < total; ++i)
        out.push_back(
            logCommit(name(i), i + 1 < total ? std::vector<std::string>{name(i + 1)} : std::vector<std::string>{}));
    return out;
}

inline GitLogResponse logPage(std::vector<GitCommit> commits, std::optional<std::int64_t> total = std::nullopt) {
    return GitLogResponse{"main", std::move(commits), total};
}

// A box holding a history of `total` commits in a line (logLine): each read
// answers the commits it asks for, by place or after a commit, with the total.
// The reads wait on the test's clock in turn for each of `latencies`, over and
// over, so reads in flight together end in another order than they began.
inline void answerFromHistory(tolvan::testing::FakeScript& client, int total, std::vector<int> latencies) {
    auto next = std::make_shared<std::size_t>(0);
    auto pause = [&client, latencies, next] {
        client.setLatency("log", std::chrono::milliseconds(latencies[(*next)++ % latencies.size()]));
    };
    pause();
    client.respondAlways("log", [total, pause](const tolvan::testing::FakeCall& call) {
        const auto limit = call.args.at(2).get<int>();
        int from = call.args.at(6).get<int>();
        if (!call.args.at(7).is_null()) from = std::stoi(call.args.at(7).get<std::string>().substr(1)) + 1;
        pause();  // for the next read
        return logPage(logLine(from, limit, total), total);
    });
}

inline GitCommitDetail logDetail(const GitCommit& commit) {
    GitCommitDetail detail;
    detail.commit = commit;
    detail.parents = commit.parents.value_or(std::vector<std::string>{});
    return detail;
}

struct LogCard {
    tolvan::testing::FakeClientPtr client;
    ManualClock clock;
    std::unique_ptr<LogCardModel> model;

    explicit LogCard(std::optional<std::string> path = std::nullopt, std::optional<std::string> q = std::nullopt) {
        model = std::make_unique<LogCardModel>(TestClientExecutor::calls(client, clock), clock, "repo", "main",
                                               std::move(path), std::move(q), std::make_shared<LogInlineWork>());
    }

    void drain() { ManualClock::drain(); }
    void load() {
        auto loading = model->load();
        drain();
    }
    // The skip of every log call so far.
    std::vector<std::int64_t> skips() const {
        std::vector<std::int64_t> out;
        for (const auto& call : client->calls("log")) out.push_back(call.args.at(6).get<std::int64_t>());
        return out;
    }
    // The commit every log call so far asked to read after ("" for none).
    std::vector<std::string> afters() const {
        std::vector<std::string> out;
        for (const auto& call : client->calls("log"))
            out.push_back(call.args.at(7).is_null() ? std::string() : call.args.at(7).get<std::string>());
        return out;
    }
};

}  // namespace tolvan::ui::testing
