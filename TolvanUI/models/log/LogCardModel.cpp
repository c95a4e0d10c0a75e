/*
 * Keeps the commits of a repository log and reads them from the box in pages as the view asks for
 * rows. The rows start with commits_, an unbroken list from row 0; window_ is a second unbroken
 * run further down, at windowAt_, for a view that jumped ahead. rows_ maps the hashes of both to
 * absolute rows. load() starts anew and raises generation_; a read or layout that comes back to a
 * different generation_ leaves the list alone. loadMore() grows the list until it meets the window
 * and takes it in, laying out the graph page by page on the way.
 */
#include "TolvanUI/models/log/LogCardModel.h"

#include <QPointer>
#include <QThreadPool>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/git/log/GitLogResponse.h"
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
    // An empty list passes, so load() tests for an empty page separately. A commit whose parents
    // are present but empty, such as a root commit, passes too; only missing parents fail.
    for (const GitCommit& commit : commits)
        if (!commit.parents) return false;
    return true;
}

}  // namespace

// Result of one layout: the rows of the page handed over, with the lanes still open after its last
// commit. Shared between the worker that fills it and the coroutine that waits for it.
struct LogCardModel::Laid {
    CommitGraph graph;
};

// calls_ and repoID_ are handed to the selection as members, since the parameters are already
// moved from; both must therefore stay declared before selection_. A missing q becomes an empty
// string, which body() turns back into a missing one. The lambda looks in rows_, so a commit of
// the window counts as present as much as a listed one.
LogCardModel::LogCardModel(ClientCalls calls, Clock& clock, std::string repoID, std::string ref,
                           std::optional<std::string> path, std::optional<std::string> q,
                           std::shared_ptr<ClientExecutor> work)
    : calls_(std::move(calls)),
      clock_(clock),
      work_(work ? std::move(work) : std::make_shared<LogCardModelPoolWork>()),
      repoID_(std::move(repoID)),
      filters_(std::make_unique<LogFilters>(std::move(ref), std::move(path), q.value_or(std::string()))),
      selection_(std::make_unique<LogSelection>(calls_, repoID_,
                                                [this](const std::string& hash) { return rows_.contains(hash); })) {
    connect(filters_.get(), &LogFilters::bodyChanged, this, &LogCardModel::changed);
}

LogCardModel::~LogCardModel() = default;

std::string LogCardModel::authorFilter() const { return filters_->author(); }

// Answers null for a body of another kind. The body carries no author, so a model made here starts
// without that filter.
std::unique_ptr<LogCardModel> LogCardModel::make(const CardBody& body, ClientCalls calls, Clock& clock) {
    const auto* log = body.as<CardBody::Log>();
    if (!log) return nullptr;
    return std::make_unique<LogCardModel>(std::move(calls), clock, log->repo, log->ref, log->path, log->q);
}

// A real change also emits changed(), which setError() and setPaging() do not.
void LogCardModel::setLoading(bool loading) {
    if (setIfChanged(this, loading_, loading, &LogCardModel::loadingChanged)) Q_EMIT changed();
}

void LogCardModel::setError(std::optional<APIError> error) {
    setIfChanged(this, error_, std::move(error), &LogCardModel::errorChanged);
}

// Both flags change under one signal, so a listener never sees the new value of one beside the old
// value of the other.
void LogCardModel::setPaging(bool more, bool loading) {
    if (more == moreToLoad_ && loading == pageLoading_) return;
    moreToLoad_ = more;
    pageLoading_ = loading;
    Q_EMIT pagingChanged();
}

// The pointer leads into graph_->rows and holds only until the next page is added or a load
// replaces the graph. Rows of the window answer null, as the graph covers listed commits only.
const CommitGraph::Row* LogCardModel::graphRow(const std::string& hash) const {
    if (!graph_) return nullptr;
    const auto it = graph_->index.find(hash);
    return it == graph_->index.end() ? nullptr : &graph_->rows[static_cast<std::size_t>(it->second)];
}

const GitCommit* LogCardModel::commit(const std::string& hash) const {
    const auto at = row(hash);
    return at ? commitAt(*at) : nullptr;
}

// The larger of the two counts, so a total smaller than what is already listed hides no commit.
// With 200 listed and a total of 150 it answers 200; with a total of 1000 it answers 1000, and the
// rows not read yet have a null commitAt().
std::int64_t LogCardModel::rowCount() const {
    const auto listed = static_cast<std::int64_t>(commits_.size());
    return total_ ? std::max(*total_, listed) : listed;
}

// Looks in the list, then in the window. An empty window_ matches no row, so a stale windowAt_
// does no harm. The pointer ends with the next change of either vector.
const GitCommit* LogCardModel::commitAt(std::int64_t row) const {
    if (row < 0) return nullptr;
    if (row < static_cast<std::int64_t>(commits_.size())) return &commits_[static_cast<std::size_t>(row)];
    if (row >= windowAt_ && row - windowAt_ < static_cast<std::int64_t>(window_.size()))
        return &window_[static_cast<std::size_t>(row - windowAt_)];
    return nullptr;
}

// An answer without a total keeps the one known, and a negative one counts as 0. The signal gives
// the row where the old and new counts part, with no rows replaced: going from 200 to 1000 rows
// emits rowsChanged(200, 0).
void LogCardModel::learnTotal(const std::optional<std::int64_t>& total) {
    if (!total || total == total_) return;
    const std::int64_t before = rowCount();
    total_ = std::max<std::int64_t>(*total, 0);
    if (rowCount() != before) Q_EMIT rowsChanged(static_cast<int>(std::min(before, rowCount())), 0);
}

// The hashes leave rows_ while window_ still holds them, and the range is noted before the clear,
// because the signal needs it afterwards. Listed commits are untouched.
void LogCardModel::dropWindow() {
    if (window_.empty()) return;
    for (const GitCommit& commit : window_) rows_.erase(commit.hash);
    const auto first = static_cast<int>(windowAt_);
    const auto count = static_cast<int>(window_.size());
    window_.clear();
    Q_EMIT rowsChanged(first, count);
}

std::optional<std::int64_t> LogCardModel::row(const std::string& hash) const {
    const auto it = rows_.find(hash);
    if (it == rows_.end()) return std::nullopt;
    return it->second;
}

// Only the last part of the path is shown. Ref main, path src/app/view.cpp and search fix give:
// Log main · view.cpp · “fix”. The author filter does not appear.
QString LogCardModel::title() const {
    static const QString separator = QStringLiteral(" \u00B7 ");
    const std::string& ref = filters_->ref();
    const std::optional<std::string>& path = filters_->path();
    const std::string& q = filters_->q();
    QString text = QStringLiteral("Log ") + QString::fromStdString(ref);
    if (path) {
        const auto slash = path->rfind('/');
        text += separator + QString::fromStdString(slash == std::string::npos ? *path : path->substr(slash + 1));
    }
    if (!q.empty()) text += separator + QStringLiteral("\u201C") + QString::fromStdString(q) + QStringLiteral("\u201D");
    return text;
}

CardDetail LogCardModel::detail() const { return CardDetail{CardDetail::Kind::Repo, repoID_}; }

CardBody LogCardModel::body() const {
    CardBody body;
    const LogFilters& f = *filters_;
    body.value = CardBody::Log{repoID_, f.ref(), f.path(), f.q().empty() ? std::nullopt : std::optional(f.q())};
    return body;
}

// The model may be destroyed while the refs load, so the guard is tested before load() touches a
// member.
QCoro::Task<> LogCardModel::start(std::function<QCoro::Task<>()> loadRefsFirst) {
    QPointer<LogCardModel> self(this);
    if (loadRefsFirst) co_await loadRefsFirst();
    if (!self) co_return;
    co_await load();
}

// With continues set, the layout starts from the open lanes and next colour of graph_, so the new
// rows join on to those above; otherwise it starts empty. Only the new rows come back, and the
// caller merges them. An empty answer means the model is gone or a newer load began, so callers
// repeat that test before using the result.
QCoro::Task<std::optional<LogCardModel::Laid>> LogCardModel::layOut(std::shared_ptr<const std::vector<GitCommit>> page,
                                                                    bool continues, std::int64_t gen) {
    QPointer<LogCardModel> self(this);
    // The worker gets the open lanes and the page; it never sees the model.
    auto laid = std::make_shared<Laid>();
    if (continues && graph_) {
        laid->graph.lanes = graph_->lanes;
        laid->graph.nextColor = graph_->nextColor;
    }
    // The work holds its own references to the page and the result, so both live until the worker
    // is done with them, even if the model goes first.
    std::function<void()> work = [laid, page] { laid->graph.append(*page); };
    co_await work_->execute(std::move(work));
    if (!self || gen != generation_) co_return std::nullopt;
    co_return std::move(*laid);
}

// The window and the total belong to the log shown before, so they go with it. No rowsChanged is
// sent for the dropped window, as commitsChanged covers the whole list. The total has to be learnt
// after this call, since it is reset here.
void LogCardModel::replaceCommits(std::vector<GitCommit> commits, std::optional<CommitGraph> graph) {
    commits_ = std::move(commits);
    window_.clear();
    windowAt_ = 0;
    total_.reset();
    rows_.clear();
    rows_.reserve(commits_.size());
    for (std::size_t i = 0; i < commits_.size(); ++i) rows_.emplace(commits_[i].hash, static_cast<std::int64_t>(i));
    graph_ = std::move(graph);
    Q_EMIT commitsChanged();
    Q_EMIT graphChanged();
}

QCoro::Task<> LogCardModel::load() {
    QPointer<LogCardModel> self(this);
    // Every load takes a new number, and whatever still waits with an older one gives up when it
    // resumes.
    const std::int64_t gen = ++generation_;
    setLoading(true);
    // Takes back the flag of a page still on its way: that loadMore() will find itself outdated
    // and return without clearing it.
    setPaging(moreToLoad_, false);
    const LogFilters& f = *filters_;
    // Noted before the read, since the filters may change while it runs, and the graph is right
    // only for the log this answer was asked for.
    const bool wasUnfiltered = f.unfiltered();
    // The filters are copied into the request, so it does not depend on the model while it is
    // under way.
    auto read = [repo = repoID_, ref = f.ref(), path = f.path(), q = f.q(), author = f.author()](TolvanGitClient& c) {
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
        // Taken before the page is moved away. It stands in for the total when the box gives none:
        // a full page means there may be more, a shorter one is the end. If a log ends exactly
        // with a full page, the next read comes back empty and loadMore() stops there.
        const bool full = static_cast<std::int64_t>(page->size()) == kPageSize;
        pageUnfiltered_ = wasUnfiltered;
        replaceCommits(std::move(*page), std::move(graph));
        learnTotal(answer->total);
        setPaging(total_ ? static_cast<std::int64_t>(commits_.size()) < *total_ : full, false);
        setError(std::nullopt);
        selection_->keepOrSelect(commits_.empty() ? std::nullopt : std::optional(commits_.front().hash));
        // loading_ stays true until the detail is read too, so rows wanted in the meantime are
        // turned away and asked for again at the end.
        co_await selection_->loadDetail();
        if (!self) co_return;
    } else {
        setError(answer.error());
        replaceCommits({}, std::nullopt);
        setPaging(false, false);
    }
    // A newer load may have begun while the detail was read. loading_ is then that load's to
    // clear.
    if (gen != generation_) co_return;
    setLoading(false);
    askAgainIfTurnedAway();
}

// The row is remembered even when want() turns it away, so that a later ask can use it.
void LogCardModel::wantRow(std::int64_t row) {
    wanted_ = row;
    want(row);
}

void LogCardModel::askAgainIfTurnedAway() {
    if (turnedAway_) askAgain_.request();
}

void LogCardModel::want(std::int64_t row) {
    // One read at a time; the last ask turned away meanwhile is asked again
    // when the read ends, so the rows in view arrive however asks and reads
    // overlap.
    turnedAway_ = loading_ || windowLoading_ || pageLoading_;
    if (turnedAway_) return;
    readFor(row);
    // The reading on to the window made way for this ask; with no read
    // started for it, it goes on.
    auto catchUp = catchUpToWindow();
}

// Starts at most one read. With kPageSize taken as 200, 200 commits listed and a total of 10000,
// rows 100 to 399 ask for the next page of the list. A row further up needs nothing, and one
// further down is served through the window.
void LogCardModel::readFor(std::int64_t row) {
    const auto listed = static_cast<std::int64_t>(commits_.size());
    const std::int64_t half = kPageSize / 2;
    // Near the end of the commits listed: the next page after them.
    if (row + half >= listed && row < listed + kPageSize) {
        // A QCoro task starts at once and runs on after its handle is dropped, so nothing waits
        // here; the same goes for the window reads below.
        if (moreToLoad_) auto next = loadMore();
        return;
    }
    if (!total_ || row < listed || row >= *total_) return;
    const std::int64_t total = *total_;
    const std::int64_t windowEnd = windowAt_ + static_cast<std::int64_t>(window_.size());
    std::int64_t from = 0;
    // In the same example, with a window of rows 5000 to 5199, row 5050 reads 4800 to 4999 and row
    // 5150 reads on from 5200. Both pages touch the window, so loadWindow() can extend it instead
    // of replacing it.
    if (!window_.empty() && row >= windowAt_ - kPageSize && row < windowAt_ + half && windowAt_ > listed) {
        // Up from the window: the page before it.
        from = std::max(listed, windowAt_ - kPageSize);
        auto before = loadWindow(from, windowAt_ - from);
    } else if (!window_.empty() && row + half >= windowEnd && row < windowEnd + kPageSize && windowEnd < total) {
        auto after = loadWindow(windowEnd, std::min(kPageSize, total - windowEnd));
    } else if (!commitAt(row)) {
        // Far from every commit read: the rows around it.
        from = std::clamp(row - half, listed, std::max(listed, total - kPageSize));
        auto around = loadWindow(from, std::min(kPageSize, total - from));
    }
}

// Reads page after page and stops when one adds nothing, for instance after a failed read, so it
// cannot spin on a box that gives no more.
QCoro::Task<> LogCardModel::loadToEnd() {
    QPointer<LogCardModel> self(this);
    const std::int64_t gen = generation_;
    while (moreToLoad_ && !pageLoading_ && !loading_) {
        const std::size_t before = commits_.size();
        co_await loadMore();
        if (!self || gen != generation_ || commits_.size() == before) co_return;
    }
}

QCoro::Task<> LogCardModel::loadLast() {
    QPointer<LogCardModel> self(this);
    const std::int64_t gen = generation_;
    // The total may simply not have been told yet, and one more page can bring it. If it stays
    // unknown, the end can only be reached by reading all the way down.
    if (!total_ && moreToLoad_) {
        co_await loadMore();
        if (!self || gen != generation_) co_return;
    }
    if (!total_) {
        co_await loadToEnd();
        co_return;
    }
    const std::int64_t total = *total_;
    const auto listed = static_cast<std::int64_t>(commits_.size());
    const std::int64_t windowEnd = windowAt_ + static_cast<std::int64_t>(window_.size());
    if (listed >= total || (!window_.empty() && windowEnd >= total)) co_return;
    const std::int64_t from = std::max(listed, total - kPageSize);
    co_await loadWindow(from, total - from);
}

// Reads count rows from an absolute row, where loadMore() continues after a hash. Placed rows
// begin at or after the end of the list, so list and window never overlap.
QCoro::Task<> LogCardModel::loadWindow(std::int64_t from, std::int64_t count) {
    if (count <= 0 || loading_ || windowLoading_ || pageLoading_) co_return;
    QPointer<LogCardModel> self(this);
    const std::int64_t gen = generation_;
    windowLoading_ = true;
    const LogFilters& f = *filters_;
    auto read = [repo = repoID_, ref = f.ref(), path = f.path(), q = f.q(), author = f.author(), from,
                 count](TolvanGitClient& c) {
        return c.log(repo, ref, count, path, q.empty() ? std::nullopt : std::optional(q),
                     author.empty() ? std::nullopt : std::optional(author), from);
    };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    // Cleared before the generation is tested: load() does not reset this flag, so an outdated
    // read that kept it would block all later paging.
    windowLoading_ = false;
    // A failed read leaves those rows unread; scrolling there asks again.
    // Only an ask turned away meanwhile is asked again, so a failing box is
    // not asked in a loop.
    askAgainIfTurnedAway();
    if (gen != generation_ || !answer) co_return;
    learnTotal(answer->total);
    std::vector<GitCommit>& page = answer->commits;
    const auto listed = static_cast<std::int64_t>(commits_.size());
    // Rows listed meanwhile, and commits of the log that the box no longer
    // holds where they were, are not placed twice.
    std::int64_t at = from;
    std::size_t first = 0;
    while (first < page.size() && at < listed) ++first, ++at;
    // Cuts the page at the first commit already placed instead of leaving that one out, because
    // the commits after a gap would land on the wrong rows.
    for (std::size_t i = first; i < page.size(); ++i)
        if (rows_.contains(page[i].hash)) page.resize(i);
    if (first >= page.size()) co_return;
    const auto size = static_cast<std::int64_t>(page.size() - first);
    const std::int64_t windowEnd = windowAt_ + static_cast<std::int64_t>(window_.size());
    // Pages that touch the window extend it at the top or the bottom. Row numbers in rows_ are
    // absolute, so the entries of the old window stay right when windowAt_ moves up. A page that
    // came back short and no longer touches replaces the window.
    if (!window_.empty() && at + size == windowAt_) {
        window_.insert(window_.begin(), std::make_move_iterator(page.begin() + static_cast<std::ptrdiff_t>(first)),
                       std::make_move_iterator(page.end()));
        windowAt_ = at;
    } else if (!window_.empty() && at == windowEnd) {
        window_.insert(window_.end(), std::make_move_iterator(page.begin() + static_cast<std::ptrdiff_t>(first)),
                       std::make_move_iterator(page.end()));
    } else {
        dropWindow();
        window_.assign(std::make_move_iterator(page.begin() + static_cast<std::ptrdiff_t>(first)),
                       std::make_move_iterator(page.end()));
        windowAt_ = at;
    }
    // Needs the windowAt_ set just above, since it turns absolute rows into places in window_.
    for (std::int64_t row = at; row < at + size; ++row)
        rows_.insert_or_assign(window_[static_cast<std::size_t>(row - windowAt_)].hash, row);
    Q_EMIT rowsChanged(static_cast<int>(at), static_cast<int>(size));
    auto catchUp = catchUpToWindow();
}

// Lanes can only be continued from the row above, so rows of the window have no graph until the
// list reaches them. This reads the gap in pages of kCatchUpPageSize, and only while there is a
// graph to continue.
QCoro::Task<> LogCardModel::catchUpToWindow() {
    if (catchingUp_) co_return;
    QPointer<LogCardModel> self(this);
    const std::int64_t gen = generation_;
    catchingUp_ = true;
    // A shared_ptr made with a deleter calls it even for a null pointer, so the flag is cleared
    // however the coroutine ends. The guard covers a model destroyed in the meantime.
    const std::shared_ptr<void> done(nullptr, [self](void*) {
        if (self) self->catchingUp_ = false;
    });
    while (graph_ && pageUnfiltered_ && !window_.empty() && moreToLoad_ && !loading_ && !pageLoading_ &&
           !windowLoading_ && !turnedAway_) {
        const std::size_t before = commits_.size();
        co_await loadMore(kCatchUpPageSize);
        // An ask of the view turned away by that page goes first (the loop
        // ends on it), so the rows in view never wait for the whole way
        // down; the ask sets it going again.
        if (!self || gen != generation_ || commits_.size() == before) co_return;
    }
}

// The empty list is refused because the read continues after the hash of the last commit.
QCoro::Task<> LogCardModel::loadMore(std::int64_t most) {
    if (!moreToLoad_ || pageLoading_ || windowLoading_ || loading_ || commits_.empty()) co_return;
    QPointer<LogCardModel> self(this);
    const std::int64_t gen = generation_;
    setPaging(true, true);
    const auto listed = static_cast<std::int64_t>(commits_.size());
    // Up to the window at most: it joins the commits listed once they reach it.
    const std::int64_t count = window_.empty() ? most : std::min(most, windowAt_ - listed);
    auto page = std::make_shared<std::vector<GitCommit>>();
    bool full = true;
    if (count > 0) {
        const LogFilters& f = *filters_;
        auto read = [repo = repoID_, ref = f.ref(), path = f.path(), q = f.q(), author = f.author(), count,
                     after = commits_.back().hash](TolvanGitClient& c) {
            return c.log(repo, ref, count, path, q.empty() ? std::nullopt : std::optional(q),
                         author.empty() ? std::nullopt : std::optional(author), 0, after);
        };
        auto answer = co_await calls_.run(std::move(read));
        // The paging flags are left alone here, as the newer load has already set them.
        if (!self || gen != generation_) co_return;
        if (!answer) {
            // The list stays as it is; a reload tries again.
            setPaging(false, false);
            askAgainIfTurnedAway();
            co_return;
        }
        learnTotal(answer->total);
        *page = std::move(answer->commits);
        // Looks at listed rows only. A commit known from the window is no duplicate here, since it
        // may be about to join the list.
        const auto listedRow = [this](const std::string& hash) {
            const auto at = row(hash);
            return at && *at < static_cast<std::int64_t>(commits_.size());
        };
        // A box that does not page answers the first page again: stop there.
        if (page->empty() || listedRow(page->front().hash)) {
            setPaging(false, false);
            askAgainIfTurnedAway();
            co_return;
        }
        full = static_cast<std::int64_t>(page->size()) == count;
        std::erase_if(*page, [&](const GitCommit& commit) { return listedRow(commit.hash); });
    }
    // The window stays as it is while this page is on its way: only a load
    // or a window read changes it, and neither runs meanwhile.
    const std::size_t joined =
        !window_.empty() && listed + static_cast<std::int64_t>(page->size()) >= windowAt_ ? window_.size() : 0;
    // The window's commits are copied behind the page, so that one layout covers both and window_
    // can still be shown until that is done.
    if (joined > 0) {
        const auto skipped = static_cast<std::size_t>(listed + static_cast<std::int64_t>(page->size()) - windowAt_);
        for (std::size_t i = std::min(skipped, window_.size()); i < window_.size(); ++i) page->push_back(window_[i]);
    }
    std::optional<CommitGraph> tail;
    // Once the graph is gone it does not come back with later pages; only a new load() can draw
    // one.
    const bool drawn = graph_ && pageUnfiltered_ && logCardModelAllParents(*page);
    if (drawn) {
        auto laid = co_await layOut(page, true, gen);
        if (!self || gen != generation_) co_return;
        tail = std::move(laid->graph);
    }
    // The entries in rows_ are not erased, because the loop below writes the same hashes again
    // with their rows in the list.
    if (joined > 0) window_.clear();
    const auto first = static_cast<std::int64_t>(commits_.size());
    std::vector<GitCommit>& fresh = *page;
    commits_.reserve(commits_.size() + fresh.size());
    for (GitCommit& commit : fresh) {
        rows_.insert_or_assign(commit.hash, static_cast<std::int64_t>(commits_.size()));
        commits_.push_back(std::move(commit));
    }
    if (tail) {
        // The tail counts its rows from 0, so its own index is not used; each row is entered at
        // its place in the whole graph. The lanes and colour taken over are where the next page
        // continues.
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
    // Worked out after the window has joined, so its commits count: 260 listed of a total of 260
    // ends the paging.
    const bool more = total_ ? static_cast<std::int64_t>(commits_.size()) < *total_ : full && !fresh.empty();
    setPaging(more, false);
    Q_EMIT commitsAppended(static_cast<int>(first), static_cast<int>(commits_.size() - first));
    Q_EMIT graphChanged();
    askAgainIfTurnedAway();
}

// Each call cancels the wait before it, so three keystrokes within kSearchDelayMs of each other
// lead to one load. A load already started is not cancelled here; the next one outdates it through
// generation_.
void LogCardModel::searchSoon() {
    if (search_) search_->cancel();
    CancelToken token;
    search_ = token;
    QPointer<LogCardModel> self(this);
    // The lambda captures nothing and takes its state as parameters, which the coroutine keeps by
    // value. Captures would vanish with the lambda when this function returns, while the sleep
    // goes on. The clock is only a reference and must outlive the wait.
    auto delayed = [](QPointer<LogCardModel> self, CancelToken token, Clock& clock) -> QCoro::Task<> {
        const bool waited = co_await clock.sleep(std::chrono::milliseconds(kSearchDelayMs), token);
        if (!waited || token.isCancelled() || !self) co_return;
        co_await self->load();
    };
    auto task = delayed(self, token, clock_);
}

}  // namespace tolvan::ui
