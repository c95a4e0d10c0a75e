#pragma once
// The model of one log card: the history of one repository along one ref,
// read from the box a page of 500 commits at a time (the next page, after
// the last commit listed, when the list nears its end), optionally narrowed
// to one path and filtered by words of the message and by author (its
// LogFilters); the selected commit and the details fetched so far (its
// LogSelection); and, for the unfiltered log, the commit graph. The graph's
// lanes are laid out on a worker thread from values handed over, a page at
// a time, and applied with their page.
//
// Once a page says how many commits the whole log holds, the list has a row
// for each of them: the commits listed from the newest on, and one window of
// commits further down read by their place (End reads the last page so),
// with rows not read yet between them. Only the commits listed from the
// newest on carry the graph, as a commit's lanes hang on every commit above
// it: on a log that draws one, the pages between them are read on, a few
// thousand commits at a time, until they reach the window and take it in.
// Each load raises `generation`; answers (pages, details, graphs) of older
// loads are dropped. GUI thread only; every coroutine checks the model, then
// the generation, after each await.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/gitparsers/CommitGraph.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/log/LogFilters.h"
#include "TolvanUI/models/log/LogSelection.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"

namespace tolvan::ui {

class Clock;
class ClientExecutor;

class LogCardModel : public CardModel, public ShowsLoading, public GitFedCard {
    Q_OBJECT
public:
    static constexpr std::int64_t kPageSize = 500;
    // The pages read on to a window for its graph: the most the box lists at once.
    static constexpr std::int64_t kCatchUpPageSize = 5000;
    static constexpr int kSearchDelayMs = 300;

    // `work` runs the graph layouts (a thread pool in the program, the GUI
    // thread in tests); none: the process's own pool.
    LogCardModel(ClientCalls calls, Clock& clock, std::string repoID, std::string ref, std::optional<std::string> path,
                 std::optional<std::string> q, std::shared_ptr<ClientExecutor> work = nullptr);
    ~LogCardModel() override;

    // A card from its stored body; nullptr for a body of another kind.
    static std::unique_ptr<LogCardModel> make(const CardBody& body, ClientCalls calls, Clock& clock);

    const std::string& repoID() const { return repoID_; }
    // The ref and the filters; a change of the ref, path or words is a
    // change of the card.
    LogFilters& filters() const { return *filters_; }
    // The selected commit and the details read so far.
    LogSelection& selection() const { return *selection_; }

    // The commits listed from the newest on, without a gap.
    const std::vector<GitCommit>& commits() const { return commits_; }
    // The list's rows: every commit of the log once its total is known, else
    // the commits listed.
    std::int64_t rowCount() const;
    // The commit of a row; none for a row not read yet.
    const GitCommit* commitAt(std::int64_t row) const;
    // The commits of the whole log, once a page said.
    const std::optional<std::int64_t>& total() const { return total_; }
    bool loading() const { return loading_; }
    const std::optional<APIError>& error() const { return error_; }
    const std::optional<CommitGraph>& graph() const { return graph_; }
    // The graph's row for a hash, if the graph has one.
    const CommitGraph::Row* graphRow(const std::string& hash) const;
    std::int64_t generation() const { return generation_; }

    // The box may hold older commits than those listed: the last page was full.
    bool moreToLoad() const { return moreToLoad_; }
    bool pageLoading() const { return pageLoading_; }

    // The listed commit with this hash, or none.
    const GitCommit* commit(const std::string& hash) const;
    // Its row, or none.
    std::optional<std::int64_t> row(const std::string& hash) const;

    // The window's change feed reloads the log of a changed repository.
    Kind gitCardKind() const override { return Kind::Log; }
    std::string gitCheckout() const override { return repoID_; }
    std::string authorFilter() const override;
    // A first load has started.
    bool wasLoaded() const override { return wasLoaded_; }
    void setWasLoaded(bool loaded) override { wasLoaded_ = loaded; }

    // Refs first (when `loadRefsFirst` is given), then the first load.
    QCoro::Task<> start(std::function<QCoro::Task<>()> loadRefsFirst);
    // (Re)loads the first page with the current ref and filters, then the
    // selected commit's detail.
    QCoro::Task<> load() override;
    // The next page (at most `most` commits), when the box may hold more
    // and none is on its way.
    QCoro::Task<> loadMore(std::int64_t most = kPageSize);
    // Every page up to the oldest commit, one after another; stops at a
    // failure, a new load, or a page already on its way.
    QCoro::Task<> loadToEnd();
    // End on the list: the last page of the log read by its place, once a
    // page has told the log's total (the next page is read first to learn
    // it); a box that tells no total is read page by page to its end.
    QCoro::Task<> loadLast();
    // Asks for the next page when `row` lies within a page's reach of the
    // end of the list, or for the rows around `row` when it lies among rows
    // not read yet; the view calls it as it scrolls. An ask made while
    // another read runs is kept: when that read ends, the last row asked
    // for is asked for again, so the rows in view arrive however the asks
    // and the reads overlap.
    void wantRow(std::int64_t row);
    // Reloads 300 ms after the last call; each call cancels the one before.
    void searchSoon();

    // CardModel
    CardKind kind() const override { return CardKind::Log; }
    QString title() const override;
    CardDetail detail() const override;
    CardBody body() const override;
    void teardown() override {}
    std::optional<CloseWarning> closeWarning() const override { return std::nullopt; }
    bool apply(const CardBody&) override { return false; }
    bool isLoading() const override { return loading_; }

Q_SIGNALS:
    // The list was replaced; commitsAppended: `count` commits came after
    // `first`; rowsChanged: the rows from `first` on, `count` of them, show
    // other commits (or none), and rowCount() may have grown.
    void commitsChanged();
    void commitsAppended(int first, int count);
    void rowsChanged(int first, int count);
    void loadingChanged();
    void errorChanged();
    void graphChanged();
    void pagingChanged();

private:
    bool wasLoaded_ = false;
    struct Laid;
    QCoro::Task<std::optional<Laid>> layOut(std::shared_ptr<const std::vector<GitCommit>> page, bool continues,
                                            std::int64_t gen);
    void replaceCommits(std::vector<GitCommit> commits, std::optional<CommitGraph> graph);
    void setLoading(bool loading);
    void setError(std::optional<APIError> error);
    void setPaging(bool more, bool loading);
    // Reads `count` commits from row `from` into the window, which grows
    // when they join it and moves there when they do not.
    QCoro::Task<> loadWindow(std::int64_t from, std::int64_t count);
    // On a log that draws the graph: the pages after the commits listed, one
    // after another, until they take the window in; stops at a failure, a
    // new load or another read, and starts again when a window read ends.
    QCoro::Task<> catchUpToWindow();
    void learnTotal(const std::optional<std::int64_t>& total);
    void dropWindow();
    // The reads for `row` that wantRow starts; none while another read
    // runs, and then the ask counts as turned away.
    void want(std::int64_t row);
    // Once a read ends: the ask it turned away, asked again.
    void askAgainIfTurnedAway();
    // The read `want` starts for `row`, if any.
    void readFor(std::int64_t row);
    // Joins the window to the commits listed once they reach it; answers the
    // commits that joined.
    std::vector<GitCommit> takeWindowAt(std::size_t row);
    static APIError asError(const APIError& error) { return error; }

    ClientCalls calls_;
    Clock& clock_;
    std::shared_ptr<ClientExecutor> work_;
    const std::string repoID_;
    std::unique_ptr<LogFilters> filters_;
    std::vector<GitCommit> commits_;
    std::unordered_map<std::string, std::int64_t> rows_;  // hash -> row, of commits_ and window_
    std::optional<std::int64_t> total_;
    std::vector<GitCommit> window_;  // rows from windowAt_ on, past commits_
    std::int64_t windowAt_ = 0;
    bool windowLoading_ = false;
    bool loading_ = false;
    std::optional<APIError> error_;
    std::unique_ptr<LogSelection> selection_;
    std::optional<CommitGraph> graph_;
    std::optional<CancelToken> search_;
    std::int64_t generation_ = 0;
    bool moreToLoad_ = false;
    bool pageLoading_ = false;
    bool pageUnfiltered_ = false;  // whether the listed pages were read unfiltered
    bool catchingUp_ = false;
    std::optional<std::int64_t> wanted_;  // the row the view asked for last
    bool turnedAway_ = false;             // that ask came while another read ran
    // Asks again for `wanted_` once the read that ended has let go: queued,
    // so a caller awaiting that read (End) goes on first.
    CoalescedCall askAgain_{this, [this] {
                                if (wanted_) want(*wanted_);
                            }};
};

}  // namespace tolvan::ui
