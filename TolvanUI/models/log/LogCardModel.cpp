#include "TolvanUI/models/log/LogCardModel.h"

#include <QPointer>
#include <QThreadPool>

#include "TolvanCore/git/GitLogResponse.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"

namespace tolvan::ui {
namespace {

// Graph layouts on the process's pool: pure work on values handed over.
class LogCardModelPoolWork final : public ClientExecutor {
public:
    QCoro::Task<> execute(std::function<void()> work) override {
        co_await runOnPool(*QThreadPool::globalInstance(), std::move(work));
    }
};

// Every listed commit says which parents it has: the graph can be drawn.
bool logCardModelAllParents(const std::vector<GitCommit>& commits) {
    for (const GitCommit& commit : commits)
        if (!commit.parents) return false;
    return true;
}

}  // namespace

struct LogCardModel::Laid {
    CommitGraph graph;
};

LogCardModel::LogCardModel(ClientCalls calls, Clock& clock, std::string repoID, std::string ref,
                           std::optional<std::string> path, std::optional<std::string> q,
                           std::shared_ptr<ClientExecutor> work)
    : calls_(std::move(calls)),
      clock_(clock),
      work_(work ? std::move(work) : std::make_shared<LogCardModelPoolWork>()),
      repoID_(std::move(repoID)),
      ref_(std::move(ref)),
      path_(std::move(path)),
      q_(q.value_or(std::string())) {}

LogCardModel::~LogCardModel() = default;

std::unique_ptr<LogCardModel> LogCardModel::make(const CardBody& body, ClientCalls calls, Clock& clock) {
    const auto* log = body.as<CardBody::Log>();
    if (!log) return nullptr;
    return std::make_unique<LogCardModel>(std::move(calls), clock, log->repo, log->ref, log->path, log->q);
}

void LogCardModel::setRef(const std::string& ref) {
    if (setIfChanged(this, ref_, ref, &LogCardModel::refChanged)) Q_EMIT changed();
}

void LogCardModel::setPath(const std::optional<std::string>& path) {
    if (setIfChanged(this, path_, path, &LogCardModel::pathChanged)) Q_EMIT changed();
}

void LogCardModel::setQ(const std::string& q) {
    if (setIfChanged(this, q_, q, &LogCardModel::qChanged)) Q_EMIT changed();
}

void LogCardModel::setAuthor(const std::string& author) { setIfChanged(this, author_, author, &LogCardModel::authorChanged); }

void LogCardModel::setSelected(const std::optional<std::string>& hash) {
    if (hash && !rows_.contains(*hash)) return;
    setIfChanged(this, selected_, hash, &LogCardModel::selectedChanged);
}

void LogCardModel::setLoading(bool loading) {
    if (setIfChanged(this, loading_, loading, &LogCardModel::loadingChanged)) Q_EMIT changed();
}

void LogCardModel::setError(std::optional<APIError> error) {
    setIfChanged(this, error_, std::move(error), &LogCardModel::errorChanged);
}

void LogCardModel::setPaging(bool more, bool loading) {
    if (more == moreToLoad_ && loading == pageLoading_) return;
    moreToLoad_ = more;
    pageLoading_ = loading;
    Q_EMIT pagingChanged();
}

const GitCommitDetail* LogCardModel::detailOf(const std::string& hash) const {
    const auto it = details_.find(hash);
    return it == details_.end() ? nullptr : &it->second;
}

const CommitGraph::Row* LogCardModel::graphRow(const std::string& hash) const {
    if (!graph_) return nullptr;
    const auto it = graph_->index.find(hash);
    return it == graph_->index.end() ? nullptr : &graph_->rows[static_cast<std::size_t>(it->second)];
}

const GitCommit* LogCardModel::commit(const std::string& hash) const {
    const auto at = row(hash);
    return at ? &commits_[static_cast<std::size_t>(*at)] : nullptr;
}

std::optional<std::int64_t> LogCardModel::row(const std::string& hash) const {
    const auto it = rows_.find(hash);
    if (it == rows_.end()) return std::nullopt;
    return it->second;
}

QString LogCardModel::title() const {
    static const QString separator = QStringLiteral(" \u00B7 ");
    QString text = QStringLiteral("Log ") + QString::fromStdString(ref_);
    if (path_) {
        const auto slash = path_->rfind('/');
        text += separator + QString::fromStdString(slash == std::string::npos ? *path_ : path_->substr(slash + 1));
    }
    if (!q_.empty()) text += separator + QStringLiteral("\u201C") + QString::fromStdString(q_) + QStringLiteral("\u201D");
    return text;
}

CardDetail LogCardModel::detail() const { return CardDetail{CardDetail::Kind::Repo, repoID_}; }

CardBody LogCardModel::body() const {
    CardBody body;
    body.value = CardBody::Log{repoID_, ref_, path_, q_.empty() ? std::nullopt : std::optional(q_)};
    return body;
}

QCoro::Task<> LogCardModel::start(std::function<QCoro::Task<>()> loadRefsFirst) {
    QPointer<LogCardModel> self(this);
    if (loadRefsFirst) co_await loadRefsFirst();
    if (!self) co_return;
    co_await load();
}

QCoro::Task<std::optional<LogCardModel::Laid>> LogCardModel::layOut(
    std::shared_ptr<const std::vector<GitCommit>> page, bool continues, std::int64_t gen) {
    QPointer<LogCardModel> self(this);
    // The worker gets the open lanes and the page; it never sees the model.
    auto laid = std::make_shared<Laid>();
    if (continues && graph_) {
        laid->graph.lanes = graph_->lanes;
        laid->graph.nextColor = graph_->nextColor;
    }
    std::function<void()> work = [laid, page] { laid->graph.append(*page); };
    co_await work_->execute(std::move(work));
    if (!self || gen != generation_) co_return std::nullopt;
    co_return std::move(*laid);
}

void LogCardModel::replaceCommits(std::vector<GitCommit> commits, std::optional<CommitGraph> graph) {
    commits_ = std::move(commits);
    rows_.clear();
    rows_.reserve(commits_.size());
    for (std::size_t i = 0; i < commits_.size(); ++i) rows_.emplace(commits_[i].hash, static_cast<std::int64_t>(i));
    graph_ = std::move(graph);
    Q_EMIT commitsChanged();
    Q_EMIT graphChanged();
}

QCoro::Task<> LogCardModel::load() {
    QPointer<LogCardModel> self(this);
    const std::int64_t gen = ++generation_;
    setLoading(true);
    setPaging(moreToLoad_, false);
    const bool wasUnfiltered = unfiltered();
    auto read = [repo = repoID_, ref = ref_, path = path_, q = q_, author = author_](TolvanClient& c) {
        return c.log(repo, ref, kPageSize, path, q.empty() ? std::nullopt : std::optional(q),
                     author.empty() ? std::nullopt : std::optional(author), 0);
    };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || gen != generation_) co_return;
    if (answer) {
        auto page = std::make_shared<std::vector<GitCommit>>(std::move(answer->commits));
        std::optional<CommitGraph> graph;
        if (wasUnfiltered && !page->empty() && logCardModelAllParents(*page)) {
            auto laid = co_await layOut(page, false, gen);
            if (!self || gen != generation_) co_return;
            graph = std::move(laid->graph);
        }
        const bool full = static_cast<std::int64_t>(page->size()) == kPageSize;
        pageUnfiltered_ = wasUnfiltered;
        replaceCommits(std::move(*page), std::move(graph));
        setPaging(full, false);
        setError(std::nullopt);
        if (!selected_ || !rows_.contains(*selected_))
            setIfChanged(this, selected_, commits_.empty() ? std::nullopt : std::optional(commits_.front().hash),
                         &LogCardModel::selectedChanged);
        co_await loadDetail();
        if (!self) co_return;
    } else {
        setError(answer.error());
        replaceCommits({}, std::nullopt);
        setPaging(false, false);
    }
    if (gen == generation_) setLoading(false);
}

void LogCardModel::wantRow(std::int64_t row) {
    if (!moreToLoad_ || pageLoading_ || loading_) return;
    if (row + kPageSize / 2 < static_cast<std::int64_t>(commits_.size())) return;
    auto next = loadMore();
}

QCoro::Task<> LogCardModel::loadToEnd() {
    QPointer<LogCardModel> self(this);
    const std::int64_t gen = generation_;
    while (moreToLoad_ && !pageLoading_ && !loading_) {
        const std::size_t before = commits_.size();
        co_await loadMore();
        if (!self || gen != generation_ || commits_.size() == before) co_return;
    }
}

QCoro::Task<> LogCardModel::loadMore() {
    if (!moreToLoad_ || pageLoading_ || loading_) co_return;
    QPointer<LogCardModel> self(this);
    const std::int64_t gen = generation_;
    setPaging(true, true);
    const auto skip = static_cast<std::int64_t>(commits_.size());
    auto read = [repo = repoID_, ref = ref_, path = path_, q = q_, author = author_, skip](TolvanClient& c) {
        return c.log(repo, ref, kPageSize, path, q.empty() ? std::nullopt : std::optional(q),
                     author.empty() ? std::nullopt : std::optional(author), skip);
    };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || gen != generation_) co_return;
    if (!answer) {
        // The list stays as it is; a reload tries again.
        setPaging(false, false);
        co_return;
    }
    auto page = std::make_shared<std::vector<GitCommit>>(std::move(answer->commits));
    // A box that does not page answers the first page again: stop there.
    if (page->empty() || rows_.contains(page->front().hash)) {
        setPaging(false, false);
        co_return;
    }
    std::optional<CommitGraph> tail;
    const bool drawn = graph_ && pageUnfiltered_ && logCardModelAllParents(*page);
    if (drawn) {
        auto laid = co_await layOut(page, true, gen);
        if (!self || gen != generation_) co_return;
        tail = std::move(laid->graph);
    }
    const auto first = static_cast<std::int64_t>(commits_.size());
    std::vector<GitCommit>& fresh = *page;
    commits_.reserve(commits_.size() + fresh.size());
    for (GitCommit& commit : fresh) {
        if (rows_.contains(commit.hash)) continue;
        rows_.emplace(commit.hash, static_cast<std::int64_t>(commits_.size()));
        commits_.push_back(std::move(commit));
    }
    if (tail) {
        graph_->rows.reserve(graph_->rows.size() + tail->rows.size());
        for (CommitGraph::Row& row : tail->rows) {
            graph_->index.emplace(row.hash, static_cast<std::int64_t>(graph_->rows.size()));
            graph_->rows.push_back(std::move(row));
        }
        graph_->lanes = std::move(tail->lanes);
        graph_->nextColor = tail->nextColor;
        graph_->maxWidth = std::max(graph_->maxWidth, tail->maxWidth);
    } else if (graph_) {
        // A page without parents: no graph for any of the log.
        graph_.reset();
    }
    const bool full = static_cast<std::int64_t>(fresh.size()) == kPageSize;
    setPaging(full, false);
    Q_EMIT commitsAppended(static_cast<int>(first), static_cast<int>(commits_.size() - first));
    Q_EMIT graphChanged();
}

QCoro::Task<> LogCardModel::loadDetail() {
    if (!selected_) co_return;
    const std::string hash = *selected_;
    if (details_.contains(hash)) co_return;
    QPointer<LogCardModel> self(this);
    auto read = [repo = repoID_, hash](TolvanClient& c) { return c.commitDetail(repo, hash); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    if (answer) {
        details_.insert_or_assign(hash, std::move(*answer));
        Q_EMIT detailsChanged();
        setIfChanged(this, detailError_, std::optional<APIError>(), &LogCardModel::detailErrorChanged);
    } else if (selected_ == hash) {
        setIfChanged(this, detailError_, std::optional(answer.error()), &LogCardModel::detailErrorChanged);
    }
}

void LogCardModel::searchSoon() {
    if (search_) search_->cancel();
    CancelToken token;
    search_ = token;
    QPointer<LogCardModel> self(this);
    auto delayed = [](QPointer<LogCardModel> self, CancelToken token, Clock& clock) -> QCoro::Task<> {
        const bool waited = co_await clock.sleep(std::chrono::milliseconds(kSearchDelayMs), token);
        if (!waited || token.isCancelled() || !self) co_return;
        co_await self->load();
    };
    auto task = delayed(self, token, clock_);
}

}  // namespace tolvan::ui
