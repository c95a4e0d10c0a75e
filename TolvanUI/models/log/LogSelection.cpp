/*
 * Keeps the selected commit's hash and a cache of fetched details by hash. Selections are checked
 * through listed_, and loadDetail fetches for whichever commit is selected when it starts.
 */
#include "TolvanUI/models/log/LogSelection.h"

#include <QPointer>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

LogSelection::LogSelection(ClientCalls calls, std::string repoID, std::function<bool(const std::string&)> listed)
    : calls_(std::move(calls)), repoID_(std::move(repoID)), listed_(std::move(listed)) {}

LogSelection::~LogSelection() = default;

void LogSelection::setSelected(const std::optional<std::string>& hash) {
    // No hash clears the selection; a hash that is not listed leaves the old one standing.
    if (hash && !listed_(*hash)) return;
    setIfChanged(this, selected_, hash, &LogSelection::selectedChanged);
}

void LogSelection::keepOrSelect(const std::optional<std::string>& first) {
    // A selection still listed survives a reload; otherwise `first` replaces it, and an empty
    // `first` clears it.
    if (!selected_ || !listed_(*selected_)) setIfChanged(this, selected_, first, &LogSelection::selectedChanged);
}

const GitCommitDetail* LogSelection::detailOf(const std::string& hash) const {
    const auto it = details_.find(hash);
    return it == details_.end() ? nullptr : &it->second;
}

QCoro::Task<> LogSelection::loadDetail() {
    if (!selected_) co_return;
    // Copied because the selection may change during the await.
    const std::string hash = *selected_;
    if (details_.contains(hash)) co_return;
    QPointer<LogSelection> self(this);
    auto read = [repo = repoID_, hash](TolvanGitClient& c) { return c.commitDetail(repo, hash); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    if (answer) {
        details_.insert_or_assign(hash, std::move(*answer));
        Q_EMIT detailsChanged();
        setIfChanged(this, detailError_, std::optional<APIError>(), &LogSelection::detailErrorChanged);
    } else if (selected_ == hash) {
        // A failure is reported only while its commit is still selected, whereas a detail that
        // arrives is cached either way.
        setIfChanged(this, detailError_, std::optional(answer.error()), &LogSelection::detailErrorChanged);
    }
}

}  // namespace tolvan::ui
