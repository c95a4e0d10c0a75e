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
#include "TolvanUI/models/files/SearchScopes.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/files/FileTreeControls.h"

namespace tolvan {
struct FileRoot;
}

namespace tolvan::ui {

class GitState;
class Prefs;
class ProjectList;
class Reporter;

class FileTree final : public FileTreeControls {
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
    const std::map<FileRef, std::vector<FileEntry>>& listings() const override { return listings_; }
    const std::vector<FileEntry>* listing(const FileRef& folder) const override;
    const std::set<FileRef>& expanded() const override { return expanded_; }
    const std::map<std::string, std::set<FileRef>>& expandedByProject() const { return expandedByProject_; }
    const std::set<FileRef>& loading() const override { return loading_; }
    bool refreshing() const { return refreshing_; }
    const std::vector<FileRef>& pinned() const override { return pinned_; }
    bool isPinned(const FileRef& file) const override;

    std::optional<FileRoot> fileRoot(const std::string& id) const override;

    QCoro::Task<> reread(std::string root, std::string path, bool quiet) override;
    // Reads every stored listing again, a few at a time: a changed one
    // replaces the old, "not_found" drops the listing and its open mark, any
    // other failure keeps it, silently. Calls during a run make one more pass.
    QCoro::Task<> rereadAll();

    bool isExpanded(const std::string& root, const std::string& path) const override;
    void toggleExpanded(const std::string& root, const std::string& path) override;
    // Keeps the open folders under `previous` and opens those of `current`
    // (none for a project this window has not shown).
    void restoreExpanded(const std::optional<std::string>& previous, const std::optional<std::string>& current);

    QString pinnedFilesKey() const;
    // The project's pins; an older box-wide list when the project has none.
    void loadPinnedFiles();
    void savePinnedFiles();
    void togglePin(const FileRef& file) override;

    SearchScopes& scopes() const override { return *scopes_; }

    QCoro::Task<> removeFileRoot(std::string rootId) override;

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
