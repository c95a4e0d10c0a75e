/*
 * Keeps the cached folder listings of the file roots, which folders are open and which files are
 * pinned, and signals when one of these changes. Opening a folder that has no listing starts a
 * read; reads of one folder are joined, and a full pass rereads the cached folders with a few
 * workers at once. Both ways of reading end in storeListing, which stays silent when nothing
 * changed. Open folders are remembered per project in memory, while pins are written to the
 * preferences. Code that resumes after an await first checks that the tree still exists.
 */
#include "TolvanUI/models/files/FileTree.h"

#include <algorithm>

#include <QStringList>
#include <QThread>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/files/SearchScopes.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/AwaitAll.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {

// One reread of every listing: the folders taken at its start and the next
// one to ask for; its workers share it.
struct FileTree::Pass {
    // A copy of the keys, since listings_ can gain and lose folders while the workers wait for
    // answers.
    std::vector<FileRef> folders;
    std::size_t next = 0;
};

FileTree::FileTree(ProjectList& projects, const GitState& git, Reporter& reporter,
                   std::function<QCoro::Task<>()> loadFileRoots, ClientCalls calls, Prefs& prefs, QString boxName,
                   QObject* parent)
    : FileTreeControls(parent),
      projects_(projects),
      git_(git),
      reporter_(reporter),
      loadFileRoots_(std::move(loadFileRoots)),
      boxName_(std::move(boxName)),
      calls_(calls),
      prefs_(prefs),
      scopes_(new SearchScopes(reporter, *this, std::move(calls), this)) {}

FileTree::~FileTree() {
    for (const auto& [folder, flight] : reads_) flight.task.cancel();
}

// Null means the folder has not been read or was dropped; a folder read and found empty gives an
// empty list. The pointer leads into the cache, so it must not be kept past a change of the
// listings.
const std::vector<FileEntry>* FileTree::listing(const FileRef& folder) const {
    const auto found = listings_.find(folder);
    return found == listings_.end() ? nullptr : &found->second;
}

bool FileTree::isPinned(const FileRef& file) const {
    return std::find(pinned_.begin(), pinned_.end(), file) != pinned_.end();
}

// The projects' own roots are searched first, then the git worktrees.
std::optional<FileRoot> FileTree::fileRoot(const std::string& id) const {
    for (const FileRoot& root : projects_.allRoots())
        if (root.id == id) return root;
    return git_.worktreeRoot(id);
}

// --- Reading listings ---

QCoro::Task<> FileTree::reread(std::string root, std::string path, bool quiet) {
    const FileRef folder{std::move(root), std::move(path)};
    if (const auto running = reads_.find(folder); running != reads_.end()) {
        // The read under way answers this ask too; a loud ask makes it loud.
        if (!quiet) running->second.loud = true;
        // A copy of the handle, because readOnce erases the entry from reads_ before the task
        // ends.
        const TaskHandle<> task = running->second.task;
        co_await task.finished();
        co_return;
    }
    // The entry must exist before the task starts: readOnce looks it up to learn whether to report
    // a failure, and a synchronous answer gets there before start returns.
    reads_[folder].loud = !quiet;
    if (loading_.insert(folder).second) Q_EMIT loadingChanged();
    QPointer<FileTree> self(this);
    const TaskHandle<> task = TaskHandle<>::start([self, folder](CancelToken) -> QCoro::Task<> {
        if (self) co_await self->readOnce(folder);
    });
    // The read may have ended already (a synchronous answer took it out).
    if (const auto entry = reads_.find(folder); entry != reads_.end() && !task.isDone()) entry->second.task = task;
    co_await task.finished();
}

QCoro::Task<> FileTree::readOnce(FileRef folder) {
    QPointer<FileTree> self(this);
    auto request = [root = folder.root, dir = folder.path](TolvanFilesClient& c) {
        // The root folder has an empty path here and is asked for by sending no path.
        return c.listFiles(root, dir.empty() ? std::nullopt : std::optional<std::string>(dir));
    };
    auto answer = co_await calls_.run(std::move(request));
    if (!self) co_return;
    bool loud = false;
    if (const auto flight = reads_.find(folder); flight != reads_.end()) {
        loud = flight->second.loud;
        // Taken out before the listing is stored and signalled, so a slot that asks for this
        // folder again starts a new read instead of joining the finished one.
        reads_.erase(flight);
    }
    if (answer) storeListing(folder, std::move(*answer));
    if (loading_.erase(folder) > 0) Q_EMIT loadingChanged();
    // A failed read leaves the old listing in place. Only a loud ask reports it, and a cancelled
    // call is never reported.
    if (!answer && loud && !ClientCalls::isCancelled(answer.error())) reporter_.report(answer.error());
}

void FileTree::storeListing(const FileRef& folder, std::vector<FileEntry> entries) {
    const auto stored = listings_.find(folder);
    if (stored != listings_.end()) {
        // An equal listing sends no signal, so repeated rereads of an unchanged folder cause no
        // redraw.
        if (stored->second == entries) return;
        stored->second = std::move(entries);
    } else {
        listings_.emplace(folder, std::move(entries));
    }
    Q_EMIT listingsChanged();
}

std::size_t FileTree::rereadsInFlight(int processors) {
    // The listings are disk and processor work on the box's side: more of
    // them at once than there are processors to spare only take turns with
    // the window's thread.
    const std::size_t spare = processors > 1 ? static_cast<std::size_t>(processors - 1) : 1;
    // With 8 processors at most 7 reads run at once, fewer if kRereadsInFlight is lower; with one
    // processor, spare is still 1 so that the pass can move on.
    return std::min(kRereadsInFlight, spare);
}

// Asks that come during a pass return at once and together cause one more full pass, because
// folders already reread may have changed since. Such a caller does not wait for the new listings.
QCoro::Task<> FileTree::rereadAll() {
    if (refreshing_) {
        refreshAgain_ = true;
        co_return;
    }
    QPointer<FileTree> self(this);
    refreshing_ = true;
    do {
        // Cleared before the pass begins, so that an ask arriving while it runs is not lost.
        refreshAgain_ = false;
        auto pass = std::make_shared<Pass>();
        pass->folders.reserve(listings_.size());
        for (const auto& [folder, entries] : listings_) pass->folders.push_back(folder);
        std::vector<QCoro::Task<>> workers;
        const std::size_t inFlight = rereadsInFlight(QThread::idealThreadCount());
        for (std::size_t i = 0; i < std::min(inFlight, pass->folders.size()); ++i)
            workers.push_back(rereadWorker(pass));
        co_await awaitAll(std::move(workers));
        if (!self) co_return;
    } while (refreshAgain_);
    refreshing_ = false;
}

QCoro::Task<> FileTree::rereadWorker(std::shared_ptr<Pass> pass) {
    QPointer<FileTree> self(this);
    while (pass->next < pass->folders.size()) {
        // The index is read and raised with no await in between, so no two workers take the same
        // folder.
        const FileRef folder = pass->folders[pass->next++];
        auto request = [root = folder.root, dir = folder.path](TolvanFilesClient& c) {
            return c.listFiles(root, dir.empty() ? std::nullopt : std::optional<std::string>(dir));
        };
        auto answer = co_await calls_.run(std::move(request));
        if (!self) co_return;
        // A folder dropped meanwhile stays dropped.
        if (!listings_.contains(folder)) continue;
        // Only a not-found answer drops a folder. Other failures, such as a lost connection, keep
        // the last listing and are not reported.
        const Outcome outcome = answer                                ? Outcome::Entries
                                : answer.error().code == notFoundCode ? Outcome::Gone
                                                                      : Outcome::Failed;
        switch (outcome) {
            case Outcome::Entries: storeListing(folder, std::move(*answer)); break;
            case Outcome::Gone: {
                listings_.erase(folder);
                Q_EMIT listingsChanged();
                if (expanded_.erase(folder) > 0) Q_EMIT expandedChanged();
                break;
            }
            case Outcome::Failed: break;
        }
    }
}

// --- Open roots and folders ---

bool FileTree::isExpanded(const std::string& root, const std::string& path) const {
    // A root's own fold is not in expanded_ but behind the rootFolds_ callbacks, keyed by its main
    // checkout path, so roots with the same main checkout path fold together. Without the
    // callbacks a root counts as open and toggling it does nothing.
    if (!path.empty()) return expanded_.contains(FileRef{root, path});
    if (!rootFolds_.isOpen) return true;
    return rootFolds_.isOpen(gitMainCheckoutPath(root));
}

void FileTree::toggleExpanded(const std::string& root, const std::string& path) {
    const bool open = isExpanded(root, path);
    if (path.empty()) {
        if (rootFolds_.setOpen) rootFolds_.setOpen(gitMainCheckoutPath(root), !open);
        return;
    }
    const FileRef folder{root, path};
    if (open) {
        // The listing stays cached and keeps being reread.
        expanded_.erase(folder);
        Q_EMIT expandedChanged();
        return;
    }
    expanded_.insert(folder);
    Q_EMIT expandedChanged();
    // Not awaited: a QCoro task starts at once and runs on after its object is dropped. The read
    // is loud because the user asked for this folder, and a folder with a cached listing opens
    // without one.
    if (!listings_.contains(folder)) auto reading = reread(root, path, false);
}

// Going from project A to B stores the open folders under A and brings back those last stored
// under B, or none if B was not left before. The store lives in memory only.
void FileTree::restoreExpanded(const std::optional<std::string>& previous, const std::optional<std::string>& current) {
    if (previous) expandedByProject_[*previous] = expanded_;
    std::set<FileRef> next;
    if (current)
        if (const auto kept = expandedByProject_.find(*current); kept != expandedByProject_.end()) next = kept->second;
    setExpanded(std::move(next));
}

void FileTree::setExpanded(std::set<FileRef> expanded) {
    if (expanded == expanded_) return;
    expanded_ = std::move(expanded);
    Q_EMIT expandedChanged();
}

// --- Pinned files ---

QString FileTree::pinnedFilesKey() const {
    const std::optional<std::string>& project = projects_.projectId();
    // Pins are kept apart by box and project, so the key changes when the project does, and
    // savePinnedFiles writes under the project that is current at that moment.
    return QStringLiteral("files.pinned.") + Prefs::keyPart(boxName_) + u'.' +
           Prefs::keyPart(project ? QString::fromStdString(*project) : QString());
}

void FileTree::loadPinnedFiles() {
    std::optional<QStringList> stored = prefs_.stringListValue(pinnedFilesKey());
    // Older data sits under the box alone; it is read, never written.
    if (!stored) stored = prefs_.stringListValue(QStringLiteral("files.pinned.") + Prefs::keyPart(boxName_));
    std::vector<FileRef> pins;
    if (stored)
        for (const QString& text : *stored) {
            // Split at the first colon, so a path may hold colons but a root id must not:
            // "r1:src/a:b.txt" gives root "r1" and path "src/a:b.txt". An entry without a colon is
            // skipped.
            const qsizetype colon = text.indexOf(u':');
            if (colon < 0) continue;
            pins.push_back(FileRef{text.left(colon).toStdString(), text.mid(colon + 1).toStdString()});
        }
    setPinned(std::move(pins));
}

void FileTree::savePinnedFiles() {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(pinned_.size()));
    for (const FileRef& pin : pinned_)
        texts.push_back(QString::fromStdString(pin.root) + u':' + QString::fromStdString(pin.path));
    prefs_.setStringList(pinnedFilesKey(), texts);
}

void FileTree::togglePin(const FileRef& file) {
    // Works on a copy, because setPinned compares the new list with pinned_ to decide whether to
    // signal. A new pin goes to the end, and that order is what is saved.
    std::vector<FileRef> pins = pinned_;
    if (const auto at = std::find(pins.begin(), pins.end(), file); at != pins.end()) pins.erase(at);
    else pins.push_back(file);
    setPinned(std::move(pins));
    savePinnedFiles();
}

void FileTree::setPinned(std::vector<FileRef> pinned) {
    if (pinned == pinned_) return;
    pinned_ = std::move(pinned);
    Q_EMIT pinnedChanged();
}

// --- Removing a root ---

QCoro::Task<> FileTree::removeFileRoot(std::string rootId) {
    QPointer<FileTree> self(this);
    auto request = [rootId](TolvanFilesClient& c) { c.deleteFileRoot(rootId); };
    auto removed = co_await calls_.run(std::move(request));
    if (!self) co_return;
    // If the box refuses, the pins and the project list stay as they were.
    if (!removed) {
        reporter_.report(removed.error());
        co_return;
    }
    co_await projects_.refreshProjects();
    if (!self) co_return;
    // Gathered after both awaits, so a pin set or removed in the meantime is respected; only pins
    // of the removed root go.
    std::vector<FileRef> pins;
    for (const FileRef& pin : pinned_)
        if (pin.root != rootId) pins.push_back(pin);
    setPinned(std::move(pins));
    savePinnedFiles();
    co_await loadFileRoots_();
}

}  // namespace tolvan::ui
