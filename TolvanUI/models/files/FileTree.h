#pragma once
// The window's file tree: the folder listings read so far (kept for the
// window's life, also while their rows are closed), the open folders below
// the roots (remembered per project while the window lives), the folders
// being read, and the project's pinned files (kept in the preferences under
// "files.pinned.<box>.<project>"). Whether a root itself is open is a fold
// of the sidebar's files list, shared by a repository and its worktrees.
// A listing is stored exactly as the box answered it and only when it
// differs, so a reread that finds nothing new redraws nothing. One read per
// folder at a time: a second ask joins the read under way. Owned by the
// window model; GUI thread only; nothing here throws, failures go to the
// window's error banner unless a read is quiet.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/files/FileEntry.h"
#include "TolvanUI/models/files/FileRef.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan {
struct FileRoot;
}

namespace tolvan::ui {

class GitState;
class Prefs;
class ProjectList;
class Reporter;
class SearchScopes;

class FileTree : public QObject {
    Q_OBJECT
public:
    // Requests of a reread of every listing in flight at once, at most.
    static constexpr std::size_t kRereadsInFlight = 4;
    // The requests a reread keeps in flight on a machine of `processors`:
    // one processor is left to the window, so a reread never crowds out
    // its frames; at least one.
    static std::size_t rereadsInFlight(int processors);

    // `loadFileRoots` reads the box's folders into the project list again.
    FileTree(ProjectList& projects, const GitState& git, Reporter& reporter,
             std::function<QCoro::Task<>()> loadFileRoots, ClientCalls calls, Prefs& prefs, QString boxName,
             QObject* parent = nullptr);
    ~FileTree() override;

    // Whether a root is open, and opening or closing it, by the main checkout
    // of its repository: the sidebar's files list keeps these folds. Without
    // them every root stays open.
    struct RootFolds {
        std::function<bool(const std::string& checkout)> isOpen;
        std::function<void(const std::string& checkout, bool open)> setOpen;
    };
    void setRootFolds(RootFolds folds) { rootFolds_ = std::move(folds); }

    // Folder -> its entries; a root's top folder under (root id, "").
    const std::map<FileRef, std::vector<FileEntry>>& listings() const { return listings_; }
    const std::vector<FileEntry>* listing(const FileRef& folder) const;
    const std::set<FileRef>& expanded() const { return expanded_; }
    const std::map<std::string, std::set<FileRef>>& expandedByProject() const { return expandedByProject_; }
    const std::set<FileRef>& loading() const { return loading_; }
    bool refreshing() const { return refreshing_; }
    const std::vector<FileRef>& pinned() const { return pinned_; }
    bool isPinned(const FileRef& file) const;

    // The root with this id among the box's roots, else one made from the
    // loaded worktree with that checkout id; none when neither is known.
    std::optional<FileRoot> fileRoot(const std::string& id) const;

    // Reads one folder's listing; a failure keeps the old listing and is
    // reported unless `quiet` (a loud ask joining a quiet read makes it loud).
    QCoro::Task<> reread(std::string root, std::string path, bool quiet);
    // Reads every stored listing again, a few at a time: a changed one
    // replaces the old, "not_found" drops the listing and its open mark, any
    // other failure keeps it, silently. Calls during a run make one more pass.
    QCoro::Task<> rereadAll();

    // A root (empty path) is open unless the sidebar folds say otherwise; a
    // folder is open when `expanded` holds it.
    bool isExpanded(const std::string& root, const std::string& path) const;
    // Opens a closed node or closes an open one; a folder opened without a
    // listing starts its read (errors reported), a cached one shows at once.
    void toggleExpanded(const std::string& root, const std::string& path);
    // Keeps the open folders under `previous` and opens those of `current`
    // (none for a project this window has not shown).
    void restoreExpanded(const std::optional<std::string>& previous, const std::optional<std::string>& current);

    QString pinnedFilesKey() const;
    // The project's pins; an older box-wide list when the project has none.
    void loadPinnedFiles();
    void savePinnedFiles();
    // Unpins a pinned file where it stands, else pins it last; then saves.
    void togglePin(const FileRef& file);

    // The search scope of each root, read and changed on the box.
    SearchScopes& scopes() const { return *scopes_; }

    // Deletes the root on the box; then the projects, the pins and the
    // roots follow. A refusal is reported and changes nothing.
    QCoro::Task<> removeFileRoot(std::string rootId);

Q_SIGNALS:
    void listingsChanged();
    void expandedChanged();
    void loadingChanged();
    void pinnedChanged();

private:
    enum class Outcome { Entries, Gone, Failed };
    struct Flight {
        TaskHandle<> task;
        bool loud = false;
    };
    struct Pass;

    QCoro::Task<> readOnce(FileRef folder);
    QCoro::Task<> rereadWorker(std::shared_ptr<Pass> pass);
    void storeListing(const FileRef& folder, std::vector<FileEntry> entries);
    void setExpanded(std::set<FileRef> expanded);
    void setPinned(std::vector<FileRef> pinned);

    ProjectList& projects_;
    const GitState& git_;
    Reporter& reporter_;
    std::function<QCoro::Task<>()> loadFileRoots_;
    QString boxName_;
    RootFolds rootFolds_;
    ClientCalls calls_;
    Prefs& prefs_;
    std::map<FileRef, std::vector<FileEntry>> listings_;
    std::set<FileRef> expanded_;
    std::map<std::string, std::set<FileRef>> expandedByProject_;
    std::set<FileRef> loading_;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
    std::vector<FileRef> pinned_;
    std::map<FileRef, Flight> reads_;
    SearchScopes* scopes_;  // child
};

}  // namespace tolvan::ui
