#pragma once
// The model of one diff card: one checkout over a range (`from` to `to`),
// with what the box answered for it: the changed files and the commits of
// the range, the checkout's status when the range ends in the working tree
// or the index, the diffs of the files shown, their blame, whole-file
// context and conflict sides, and the per-file state of the patch view with
// its built documents in bounded caches (12 files). It decides what staging,
// discarding and conflict actions concern and hands them to hooks that the
// window installs; it never runs Git itself.
//
// GUI thread only. Heavy work (patch sources and documents, blame line maps,
// context files) runs through `detach` (the thread pool) on copied values;
// the documents it builds are shared, never changed afterwards. Every
// answer is checked after its await: a load by its serial (only the newest
// load applies anything and clears `loading`), a file diff, a blame or a
// context by the document generation and the summary's base and head it was
// asked for, a document build by the generation and the key still wanted.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/SelectsChangedFile.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/diff/DiffBlame.h"
#include "TolvanUI/models/diff/DiffChangeList.h"
#include "TolvanUI/models/diff/DiffCommitBox.h"
#include "TolvanUI/models/diff/DiffConflicts.h"
#include "TolvanUI/models/diff/DiffContext.h"
#include "TolvanUI/models/diff/DiffFileLoads.h"
#include "TolvanUI/models/diff/DiffFiles.h"
#include "TolvanUI/models/diff/DiffPatch.h"
#include "TolvanUI/models/diff/DiffRangeEnds.h"
#include "TolvanUI/models/diff/DiffResult.h"
#include "TolvanUI/models/diff/DiffStaging.h"
#include "TolvanUI/models/patch/ContextFile.h"
#include "TolvanUI/models/patch/PatchAction.h"
#include "TolvanUI/models/patch/PatchAnchor.h"
#include "TolvanUI/models/patch/PatchBlame.h"
#include "TolvanUI/models/patch/PatchLayout.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/questions/PendingDiscard.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"

namespace tolvan::ui {

struct GitLink;

class DiffCardModel : public CardModel, public ShowsLoading, public SelectsChangedFile, public GitFedCard {
    Q_OBJECT
public:
    using OpenLink = std::function<void(const GitLink&)>;
    using Documents = DiffFiles::Documents;
    using DocumentKey = DiffFiles::DocumentKey;
    using DocumentsReady = DiffPatch::DocumentsReady;
    // Runs `work` away from the GUI thread and resumes on it once it ended.
    using Detach = std::function<QCoro::Task<>(std::function<void()>)>;
    // The editor font of this moment (family and size).
    using FontSource = std::function<EditorFontChoices()>;

    static constexpr std::size_t kRecentFiles = DiffFiles::kRecentFiles;
    static constexpr std::size_t kDocumentPaths = DiffFiles::kDocumentPaths;
    static constexpr double kPatchFontDifference = DiffPatch::kFontDifference;
    static constexpr const char* kCloseWarningText = "a commit message";
    static constexpr const char* kContextErrorPrefix = DiffContext::kErrorPrefix;

    // Stores the range and starts empty; `mergeBase` is off for a single
    // commit. Does not load.
    DiffCardModel(ClientCalls calls, std::string repoID, std::string from, std::string to, QObject* parent = nullptr);
    ~DiffCardModel() override;

    // A stored diff card made again with this window's client and editor
    // font: its range, its viewed marks and, on a working-tree card, its
    // commit message. None for a body of another kind. Does not load.
    // `wire` makes the card for a range with the window's client and font;
    // a model it makes of another class comes back as it is.
    using Wire = std::function<std::unique_ptr<CardModel>(const std::string& repo, const std::string& from,
                                                          const std::string& to)>;
    static std::unique_ptr<CardModel> make(const CardBody& body, const Wire& wire);
    static std::unique_ptr<DiffCardModel> make(const CardBody& body, ClientCalls calls);

    // Wiring: where heavy work runs (the application's thread pool unless
    // a test says otherwise), and the editor font (the default size unless
    // the window gives its preferences).
    void setDetach(Detach detach);
    static Detach poolDetach();
    void setFontSource(FontSource font);

    // The checkout and the range. The view sets the ends (normalised) or
    // flips the merge base, then calls load().
    const std::string& repoID() const { return repoID_; }
    const ClientCalls& calls() const { return calls_; }
    DiffRangeEnds& range() const { return *range_; }
    bool isCommitDiff() const override { return range_->isCommitDiff(); }

    // What the last load gave: the summary, the load's progress and
    // failure, and the commits with their own load.
    DiffResult& result() const { return *result_; }
    const std::optional<GitStatus>& status() const { return status_; }
    void setStatus(std::optional<GitStatus> status);

    // The per-file store: the loaded diffs, the recent files, the patch
    // states and the built documents; and the loads into it: selecting a
    // file, its diff, and stepping through the list.
    DiffFiles& files() const { return *files_; }
    DiffFileLoads& fileLoads() const { return *fileLoads_; }

    // The patch view: its layout, state edits, hunk actions, the reader's
    // place, the focus it is asked to take, and the documents it shows.
    DiffPatch& patch() const { return *patch_; }

    // The blame column, and the whole-file context.
    DiffBlame& blame() const { return *blame_; }
    DiffContext& context() const { return *context_; }

    // The conflict sides read and the files shown with their markers.
    DiffConflicts& conflicts() const { return *conflicts_; }
    // The commit box's message and Amend choice.
    DiffCommitBox& commitBox() const { return *commitBox_; }

    // The change list's order and filter (written by the list) and the
    // viewed marks, saved with the card.
    DiffChangeList& list() const { return *list_; }

    // Where the card's links go (plain).
    void setOpen(OpenLink open) { open_ = std::move(open); }
    const OpenLink& open() const { return open_; }
    // What the window lets this card stage, discard and resolve, its hooks,
    // and what each of those actions concerns.
    DiffStaging& staging() const { return *staging_; }

    // Loads or reloads the card: the changed files (and the status for a
    // range to the working tree or the index), then the selected file's
    // diff and the commits while they are not loaded.
    QCoro::Task<> load() override;

    // CardModel
    CardKind kind() const override { return CardKind::Diff; }
    QString title() const override;
    CardDetail detail() const override;
    CardBody body() const override;
    void teardown() override {}
    std::optional<CloseWarning> closeWarning() const override;
    bool apply(const CardBody& body) override;
    // ShowsLoading, SelectsChangedFile
    bool isLoading() const override { return result_->loading(); }
    std::string checkoutId() const override { return repoID_; }
    std::optional<std::string> selectedPath() const override { return selectedPath_; }
    // GitFedCard: the window's change feed and Git steps. `wasLoaded` is
    // plain: a load was started since the card was last marked stale.
    Kind gitCardKind() const override { return Kind::Diff; }
    std::string gitCheckout() const override { return repoID_; }
    bool wasLoaded() const override { return wasLoaded_; }
    void setWasLoaded(bool loaded) override { wasLoaded_ = loaded; }
    // The checkout's fresh status after a step, taken in place.
    // A status taken in place comes from a step that just ran, so it is
    // newer than any a load in flight asked for before the step.
    void takeStatus(const GitStatus& status) override {
        ++statusTaken_;
        setStatus(status);
    }
    bool hasSummary() const override { return result_->summary().has_value(); }

Q_SIGNALS:
    void rangeChanged();      // the range part's changes, repeated
    void summaryChanged();    // the result part's changes, repeated
    void statusChanged();     // status
    void selectionChanged();  // selectedPath
    void filesChanged();      // the per-file store's diffs, loadingFile, error and hunk sides, repeated
    void layoutChanged();     // the patch view's layout, repeated
    void statesChanged();     // the per-file store's states, repeated
    void contextChanged();    // the context part's changes, repeated
    void conflictsChanged();  // the conflicts part's changes, repeated
    void focusRequested();    // the patch view's focusRequest, repeated

private:
    // The viewed marks and, on a working-tree card, the commit message a stored card kept.
    void restore(const CardBody::Diff& stored);
    static QCoro::Task<std::optional<GitStatus>> fetchStatus(ClientCalls calls, std::string repoID, bool wanted);
    void applySummary(GitDiffSummary summary, std::optional<GitStatus> status);
    void setLoading(bool loading);
    void setSelectedPath(std::optional<std::string> path);
    void announce();

    ClientCalls calls_;
    Detach detach_;
    FontSource font_;
    const std::string repoID_;
    std::unique_ptr<DiffRangeEnds> range_;  // never replaced: the parts below read its ends
    std::unique_ptr<DiffResult> result_;    // never replaced: the parts below read its summary
    bool wasLoaded_ = false;
    std::optional<std::string> selectedPath_;
    std::unique_ptr<DiffFiles> files_;  // reads the selection; never replaced
    std::optional<GitStatus> status_;
    OpenLink open_;
    // Each load's number; only the newest applies what it got.
    std::uint64_t loadSerial_ = 0;
    std::uint64_t statusTaken_ = 0;  // moves with every status taken in place
    std::unique_ptr<DiffChangeList> list_;
    std::unique_ptr<DiffStaging> staging_;  // reads the fields above and the list; never replaced
    std::unique_ptr<DiffCommitBox> commitBox_;
    std::unique_ptr<DiffBlame> blame_;          // reads the fields above; never replaced
    std::unique_ptr<DiffConflicts> conflicts_;  // reads the checkout; never replaced
    std::unique_ptr<DiffContext> context_;      // reads the fields above; never replaced
    std::unique_ptr<DiffPatch> patch_;          // reads and writes the store, reads staging and context; never replaced
    std::unique_ptr<DiffFileLoads> fileLoads_;  // reads and writes every part above; never replaced
};

}  // namespace tolvan::ui
