/*
 * Wires the parts of a diff card together and runs its load. load asks for the changed files and
 * the status side by side, applySummary swaps in the new summary and clears what hung on the old
 * one, and then the selected file's diff and the commits follow. The parts share the selection,
 * status, summary and range by reference, so they see a change without being told. Their signals
 * are repeated as the card's own or arrive through announce. In load, each await is followed by a
 * check that the card lives and that no newer load has begun.
 */
#include "TolvanUI/models/diff/DiffCardModel.h"

#include <algorithm>

#include <QPointer>
#include <QThreadPool>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanUI/models/changes/ChangedFileTree.h"
#include "TolvanUI/models/diff/DiffRange.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"

namespace tolvan::ui {
namespace {

// git's diff against a commit leaves out a conflicted file whose working
// copy matches that commit (ours kept where they deleted it, one side of a
// rename of both); the card is where conflicts are resolved, so each one
// the status names gets its row, once.
void listConflicted(GitDiffSummary& summary, const std::optional<GitStatus>& status) {
    if (!status) return;
    for (const GitStatusEntry& entry : status->conflicted()) {
        // The search also covers rows added by this loop, so a path the status repeats is added
        // once. If the summary lists a.c and the status names a.c and b.c as conflicted, only b.c
        // is appended, with zero line counts.
        const auto listed = std::find_if(summary.files.begin(), summary.files.end(),
                                         [&](const GitFileChange& f) { return f.path == entry.path; });
        if (listed == summary.files.end())
            summary.files.push_back(GitFileChange{entry.path, std::nullopt, GitFileChange::Status::Modified, 0, 0});
    }
}

}  // namespace

// Members are built in the order the header declares them, and several parts take references to
// earlier ones, so moving a declaration can hand out a reference to something not yet built. The
// callbacks reach forward instead: the one given to `files_` uses `context_`, `blame_` and
// `patch_`, and those of blame and context use `fileLoads_`. None of them may run before the
// constructor has finished.
DiffCardModel::DiffCardModel(ClientCalls calls, std::string repoID, std::string from, std::string to, QObject* parent)
    : CardModel(parent),
      calls_(std::move(calls)),
      detach_(poolDetach()),
      font_([] { return EditorFontChoices::normalised({}, EditorFontChoices::kDefaultSize); }),
      repoID_(std::move(repoID)),
      range_(std::make_unique<DiffRangeEnds>(std::move(from), std::move(to), [this] { announce(); })),
      result_(std::make_unique<DiffResult>(calls_, repoID_)),
      files_(std::make_unique<DiffFiles>(selectedPath_,
                                         [this](const std::string& path) {
                                             context_->drop(path);
                                             blame_->drop(path);
                                             patch_->forget(path);
                                         })),
      list_(std::make_unique<DiffChangeList>(selectedPath_, [this] { announce(); })),
      staging_(std::make_unique<DiffStaging>(DiffStaging::Card{repoID_, status_, result_->summary(), selectedPath_,
                                                               *list_, [this] { return range_->isWorkingTree(); }})),
      commitBox_(std::make_unique<DiffCommitBox>([this] { announce(); })),
      blame_(std::make_unique<DiffBlame>(DiffBlame::Card{
          calls_, repoID_, range_->to(), result_->summary(), selectedPath_, detach_,
          [this](const std::string& path) { return fileLoads_->change(path); },
          [this] {
              // The closure keeps a copy of what was current at the moment of asking, and
              // stillCurrent compares that copy with the card's state when the answer arrives.
              const DiffFileLoads::AskedUnder asked = fileLoads_->askedNow();
              return DiffBlame::Asked{asked.head, [this, asked] { return fileLoads_->stillCurrent(asked); }};
          }})),
      conflicts_(std::make_unique<DiffConflicts>(calls_, repoID_)),
      context_(std::make_unique<DiffContext>(DiffContext::Card{
          calls_, repoID_, result_->summary(), selectedPath_, detach_,
          [this](const std::string& path) { return fileLoads_->change(path); },
          [this] {
              const DiffFileLoads::AskedUnder asked = fileLoads_->askedNow();
              return DiffContext::Asked{asked.head, [this, asked] { return fileLoads_->stillCurrent(asked); }};
          }})),
      patch_(std::make_unique<DiffPatch>(DiffPatch::Card{*files_, *staging_, *context_, detach_, font_})),
      fileLoads_(std::make_unique<DiffFileLoads>(DiffFileLoads::Card{
          calls_, repoID_, selectedPath_, [this](std::optional<std::string> path) { setSelectedPath(std::move(path)); },
          detach_, *range_, *result_, *files_, *list_, *staging_, *blame_, *context_, *patch_})) {
    // The blame part's signal is not repeated here, so a listener has to connect to blame()
    // itself.
    connect(result_.get(), &DiffResult::changed, this, &DiffCardModel::summaryChanged);
    connect(files_.get(), &DiffFiles::changed, this, &DiffCardModel::filesChanged);
    connect(files_.get(), &DiffFiles::statesChanged, this, &DiffCardModel::statesChanged);
    connect(patch_.get(), &DiffPatch::layoutChanged, this, &DiffCardModel::layoutChanged);
    connect(patch_.get(), &DiffPatch::focusRequested, this, &DiffCardModel::focusRequested);
    connect(conflicts_.get(), &DiffConflicts::changed, this, &DiffCardModel::conflictsChanged);
    connect(context_.get(), &DiffContext::changed, this, &DiffCardModel::contextChanged);
    connect(range_.get(), &DiffRangeEnds::changed, this, &DiffCardModel::rangeChanged);
}

DiffCardModel::~DiffCardModel() = default;

std::unique_ptr<DiffCardModel> DiffCardModel::make(const CardBody& body, ClientCalls calls) {
    const auto* diff = body.as<CardBody::Diff>();
    if (!diff) return nullptr;
    auto model = std::make_unique<DiffCardModel>(std::move(calls), diff->repo, diff->from, diff->to);
    model->restore(*diff);
    return model;
}

std::unique_ptr<CardModel> DiffCardModel::make(const CardBody& body, const Wire& wire) {
    const auto* diff = body.as<CardBody::Diff>();
    if (!diff) return nullptr;
    auto model = wire(diff->repo, diff->from, diff->to);
    // A null model gives a null cast, so a wire that made nothing, or a model of another class, is
    // handed back without a restore.
    if (auto* made = dynamic_cast<DiffCardModel*>(model.get())) made->restore(*diff);
    return model;
}

void DiffCardModel::restore(const CardBody::Diff& stored) {
    list_->setViewed(std::set<std::string>(stored.viewed.begin(), stored.viewed.end()));
    // A stored card without a message starts with an empty one. On other ranges the message is not
    // restored, just as body() does not save it there.
    if (range().isWorkingTree()) commitBox_->setMessage(QString::fromStdString(stored.message.value_or(std::string())));
}

void DiffCardModel::setDetach(Detach detach) {
    // An empty function is ignored, since calling it later would throw. The assignment happens in
    // place because the blame part holds a reference to this member and so uses the new function
    // from its next read.
    if (detach) detach_ = std::move(detach);
}

DiffCardModel::Detach DiffCardModel::poolDetach() {
    return [](std::function<void()> work) { return runOnPool(*QThreadPool::globalInstance(), std::move(work)); };
}

void DiffCardModel::setFontSource(FontSource font) {
    if (font) font_ = std::move(font);
}

void DiffCardModel::announce() { Q_EMIT changed(); }

void DiffCardModel::setStatus(std::optional<GitStatus> status) {
    // An equal status stops here, so the hunk sides already read are kept and nothing is asked
    // again.
    if (!setIfChanged(this, status_, std::move(status), &DiffCardModel::statusChanged)) return;
    // What is staged of a hunk may have moved with the status.
    files_->clearHunkSides();
    if (selectedPath_) auto started = fileLoads_->loadHunkSides(*selectedPath_);
}

void DiffCardModel::setLoading(bool loading) {
    if (result_->setLoading(loading)) announce();
}

void DiffCardModel::setSelectedPath(std::optional<std::string> path) {
    // The file loads get this method as a callback, so their selections emit selectionChanged too.
    setIfChanged(this, selectedPath_, std::move(path), &DiffCardModel::selectionChanged);
}

QString DiffCardModel::title() const {
    return DiffRange::title(repoID_, range_->from(), range_->to(), range_->mergeBase());
}

CardDetail DiffCardModel::detail() const { return CardDetail{CardDetail::Kind::Repo, repoID_}; }

CardBody DiffCardModel::body() const {
    CardBody::Diff diff;
    diff.repo = repoID_;
    diff.from = range_->from();
    diff.to = range_->to();
    diff.viewed.assign(list_->viewed().begin(), list_->viewed().end());  // a set is sorted already
    // Written even when empty, so that a body applied elsewhere can also clear a message; see
    // apply.
    if (range_->isWorkingTree()) diff.message = commitBox_->message().toStdString();
    CardBody body;
    body.value = std::move(diff);
    return body;
}

std::optional<CloseWarning> DiffCardModel::closeWarning() const {
    // A message of nothing but spaces or line breaks counts as empty and raises no warning.
    if (!range_->isWorkingTree() || commitBox_->message().trimmed().isEmpty()) return std::nullopt;
    return CloseWarning{QString::fromLatin1(kCloseWarningText), false};
}

bool DiffCardModel::apply(const CardBody& body) {
    const auto* diff = body.as<CardBody::Diff>();
    // The body must be for the same checkout and the same two ends. Otherwise nothing is touched
    // and false tells the caller that this model could not take it.
    if (!diff || diff->repo != repoID_ || diff->from != range_->from() || diff->to != range_->to()) return false;
    list_->setViewed(std::set<std::string>(diff->viewed.begin(), diff->viewed.end()));
    // Unlike restore, a body without a message leaves the typed one alone; an empty message does
    // replace it.
    if (range_->isWorkingTree() && diff->message) commitBox_->setMessage(QString::fromStdString(*diff->message));
    return true;
}

// Loading the range (changed files and status), then the selected file's
// diff and the commits. A load is numbered; an answer that arrives after a
// newer load started changes nothing, so a slow load overtaken by a reload
// can never put its older summary back, and only the newest load clears
// `loading`.
QCoro::Task<std::optional<GitStatus>> DiffCardModel::fetchStatus(ClientCalls calls, std::string repoID, bool wanted) {
    // Static, with its arguments taken by value: a load that gives up early leaves this coroutine
    // running, possibly after the card is gone, so it must not touch a member.
    if (!wanted) co_return std::nullopt;
    auto read = [repoID](TolvanGitClient& c) { return c.status(repoID); };
    auto answer = co_await calls.run(std::move(read));
    if (!answer) co_return std::nullopt;  // no status, and no word of why
    co_return std::move(*answer);
}

QCoro::Task<> DiffCardModel::load() {
    QPointer<DiffCardModel> self(this);
    const std::uint64_t serial = ++loadSerial_;
    // Remembers how many statuses had been taken in place at the start. If this is 4 and a Git
    // step calls takeStatus during the wait, the counter reads 5 and the fetched status gives way
    // to the one already held.
    const std::uint64_t taken = statusTaken_;
    wasLoaded_ = true;
    setLoading(true);

    // Both requests are in flight at once; the status task starts here.
    auto statusTask = fetchStatus(calls_, repoID_, DiffRange::isPseudo(range_->to()));
    auto read = [repo = repoID_, from = range_->from(), to = range_->to(), mergeBase = range_->mergeBase()](
                    TolvanGitClient& c) { return c.diffFiles(repo, from, to, mergeBase, GitDiffPart::Files); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || serial != loadSerial_) co_return;
    // Awaited before the answer is examined, so a failed file request still waits for the status
    // request to end before `loading` is cleared.
    std::optional<GitStatus> status = co_await statusTask;
    if (!self || serial != loadSerial_) co_return;
    // A step's status taken while this load waited is the newer one.
    if (statusTaken_ != taken) status = status_;

    if (!answer) {
        // The status that came is dropped; diffs, selection and status stay.
        result_->fail(answer.error());
        setLoading(false);
        co_return;
    }
    applySummary(std::move(*answer), std::move(status));
    // The reload dropped every blame read so far; while the column is on,
    // the shown file's comes again at the range's new head.
    if (blame_->on() && selectedPath_) auto blaming = blame_->load(*selectedPath_);

    // applySummary may have moved the selection, so it is read afresh here. With no changed files
    // there is none, and the load goes straight to the commits. The blame started above is not
    // awaited and runs beside this.
    if (selectedPath_) {
        co_await fileLoads_->loadFileDiff(*selectedPath_);
        if (!self || serial != loadSerial_) co_return;
    }
    co_await result_->loadCommits();
    if (!self || serial != loadSerial_) co_return;
    setLoading(false);
}

// The order matters throughout: the new summary goes in first, then everything derived from the
// old one is dropped, and the selection is settled last against the new list.
void DiffCardModel::applySummary(GitDiffSummary next, std::optional<GitStatus> status) {
    const auto lists = [this](const std::string& path) { return fileLoads_->change(path) != nullptr; };

    // Has to run before both values are moved away. A range ending in the index has a status as
    // well, but gets no extra rows.
    if (range_->to() == DiffRange::kWorktree) listConflicted(next, status);
    result_->take(std::move(next), range_->hasNoCommits());
    // Follows the summary because a changed status starts loading hunk sides for the selected
    // file, which should meet the new summary.
    setStatus(std::move(status));

    // Must come before load asks for the blame again, since a path that still has a stored blame
    // would not be read.
    blame_->clear();
    context_->forgetError();

    // The shown file's diff stays on screen while its fresh one loads.
    files_->keepOnly(selectedPath_ && lists(*selectedPath_) ? selectedPath_ : std::nullopt);
    files_->clearStates();
    context_->clear();
    files_->clearDocuments();
    patch_->clear();
    conflicts_->clear();

    // A selection that is still listed survives the reload. Otherwise the first file in the tree's
    // order is taken, which need not be the first in the summary, and an empty list clears the
    // selection.
    if (!selectedPath_ || !lists(*selectedPath_)) {
        const std::vector<std::string> ordered = ChangedFileTree::orderedPaths(result_->summary()->files, {});
        setSelectedPath(ordered.empty() ? std::nullopt : std::optional(ordered.front()));
    }
}

}  // namespace tolvan::ui
