#pragma once
// The window's file tree as the sidebar's files section and the settings
// pane work it: the folder listings read so far, the open folders and the
// folders being read, the pinned files, a root by its id, reading a folder
// again, opening and closing, pinning, the roots' search scopes and
// removing a root. Implemented by the window's FileTree; a QObject so that
// a holder follows its changes and can tell when it is gone. GUI thread
// only.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/scope/files/FileRef.h"

namespace tolvan::ui {

class SearchScopeControls;

class FileTreeControls : public QObject {
    Q_OBJECT
public:
    explicit FileTreeControls(QObject* parent = nullptr) : QObject(parent) {}

    // Folder -> its entries; a root's top folder under (root id, "").
    virtual const std::map<FileRef, std::vector<FileEntry>>& listings() const = 0;
    virtual const std::vector<FileEntry>* listing(const FileRef& folder) const = 0;
    virtual const std::set<FileRef>& expanded() const = 0;
    virtual const std::set<FileRef>& loading() const = 0;
    virtual const std::vector<FileRef>& pinned() const = 0;
    virtual bool isPinned(const FileRef& file) const = 0;

    // The root with this id among the box's roots, else one made from the
    // loaded worktree with that checkout id; none when neither is known.
    virtual std::optional<FileRoot> fileRoot(const std::string& id) const = 0;

    // Reads one folder's listing; a failure keeps the old listing and is
    // reported unless `quiet` (a loud ask joining a quiet read makes it loud).
    virtual QCoro::Task<> reread(std::string root, std::string path, bool quiet) = 0;

    // A root (empty path) is open unless the sidebar folds say otherwise; a
    // folder is open when `expanded` holds it.
    virtual bool isExpanded(const std::string& root, const std::string& path) const = 0;
    // Opens a closed node or closes an open one; a folder opened without a
    // listing starts its read (errors reported), a cached one shows at once.
    virtual void toggleExpanded(const std::string& root, const std::string& path) = 0;
    // Unpins a pinned file where it stands, else pins it last; then saves.
    virtual void togglePin(const FileRef& file) = 0;

    // The search scope of each root, read and changed on the box.
    virtual SearchScopeControls& scopes() const = 0;

    // Deletes the root on the box; then the projects, the pins and the
    // roots follow. A refusal is reported and changes nothing.
    virtual QCoro::Task<> removeFileRoot(std::string rootId) = 0;

Q_SIGNALS:
    void listingsChanged();
    void expandedChanged();
    void loadingChanged();
    void pinnedChanged();
};

}  // namespace tolvan::ui
