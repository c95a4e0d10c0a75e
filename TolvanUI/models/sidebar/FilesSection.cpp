/*
 * Keeps the rows of the files list in step with the roots, the file tree, the pins and the Git
 * marks, and carries out clicks and menu commands on them. Model changes are gathered into one
 * rebuild that rewrites rows_ in place, helped by a cache and two counters that tell it when pins
 * or marks have changed. A rebuild works only while the list is shown, and it also starts the
 * first read of open roots that have no listing. Expanding, pinning and reloading act on the tree,
 * whose signals lead back to a rebuild. Removing a folder takes two steps, a question and an
 * answer that must name the same root.
 */
#include "TolvanUI/models/sidebar/FilesSection.h"

#include <QPointer>

#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/ProjectSharing.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/SearchScopeAction.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/files/FileTreeControls.h"
#include "TolvanUI/models/scope/files/SearchScopeControls.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"
#include "TolvanUI/models/sidebar/GitMarks.h"

namespace tolvan::ui {

// Takes the status once and builds a single GitMarks that both lookups share. The shared pointer
// keeps it alive as long as either function, or a copy of one, exists. The result is a snapshot: a
// later status shows only after this is called again.
FileRowMarks filesSectionMarks(const GitReads& git, const std::string& rootId) {
    auto marks = std::make_shared<const GitMarks>(git.repoStatus(git.activeCheckout(rootId)));
    if (marks->empty()) return {};
    return FileRowMarks{[marks](const std::string& path) -> std::optional<FileRowMark> {
                            const auto state = marks->state(path);
                            if (!state) return std::nullopt;
                            return FileRowMark{GitMarks::word(*state), GitMarks::role(*state)};
                        },
                        [marks](const std::string& folder) -> std::optional<FileRowBadge> {
                            const auto badge = marks->badge(folder);
                            if (!badge) return std::nullopt;
                            return FileRowBadge{badge->text(), badge->role(), badge->help()};
                        }};
}

FilesSection::FilesSection(Areas areas, SystemActions& system, std::function<void()> addFolder, QObject* parent)
    : QObject(parent),
      areas_(std::move(areas)),
      live_(&areas_.tree),
      system_(system),
      addFolder_(std::move(addFolder)) {
    FileTreeControls& tree = areas_.tree;
    connect(&areas_.projects, &ProjectScope::scopeChanged, this, [this] {
        scheduleRefresh();
        // Another project or another set of repositories: the roots again.
        if (shown_) loadRoots();
    });
    connect(&areas_.git, &GitReads::repoStatusChanged, this, [this] {
        // Functions cannot be compared for equality, so a build cannot see from the marks
        // themselves that they differ. The counter passed along with the row cache tells it, and
        // has to go up before the rebuild runs.
        ++marksGeneration_;
        scheduleRefresh();
    });
    connect(&tree, &FileTreeControls::listingsChanged, this, &FilesSection::scheduleRefresh);
    connect(&tree, &FileTreeControls::expandedChanged, this, &FilesSection::scheduleRefresh);
    connect(&tree, &FileTreeControls::loadingChanged, this, &FilesSection::scheduleRefresh);
    connect(&tree, &FileTreeControls::pinnedChanged, this, [this] {
        // The same scheme for pins: the new number reaches the next build beside the cache.
        ++pinsGeneration_;
        scheduleRefresh();
    });
    connect(&areas_.sidebar, &SidebarControls::foldsChanged, this, &FilesSection::scheduleRefresh);
    // A root's Git marks come from the last status of its checkout in use.
    QPointer<GitReads> marking(&areas_.git);
    // The function is stored and called at each build, so it guards the Git area by itself. Once
    // that is gone, a root simply has no marks.
    marks_ = [marking](const std::string& rootId) {
        return marking ? filesSectionMarks(*marking, rootId) : FileRowMarks{};
    };
    scheduleRefresh();
}

// Counts roots, not rows, so it can be true while pinned rows still stand in rows_.
bool FilesSection::isEmpty() const { return !live_ || areas_.projects.roots().empty(); }

// Replaces the marks set up by the constructor. Without the new generation number the next build
// could not tell that they come from another source.
void FilesSection::setMarks(MarksOf marks) {
    marks_ = std::move(marks);
    ++marksGeneration_;
    scheduleRefresh();
}

void FilesSection::scheduleRefresh() { refreshOnce_.request(); }

void FilesSection::refresh() {
    // Dropping the request loses nothing even off screen, because setShown(true) calls refresh()
    // itself.
    refreshOnce_.cancel();
    // Off screen the rows wait: they are built when the list comes on
    // screen, so a hidden list does no work as listings change.
    if (!live_ || !shown_) return;
    const FileTreeControls& tree = areas_.tree;
    // One set of marks per root for the whole build: its folders share it.
    std::map<std::string, FileRowMarks> marksOfRoot;
    // Asks marks_ at most once per root in a build and answers later calls from the map. It refers
    // to a local map, so it must not be kept beyond this call.
    const auto marks = [this, &marksOfRoot](const std::string& rootId) {
        auto found = marksOfRoot.find(rootId);
        if (found == marksOfRoot.end())
            found = marksOfRoot.emplace(rootId, marks_ ? marks_(rootId) : FileRowMarks{}).first;
        return found->second;
    };
    const FilesSectionRows::Input input{
        areas_.projects.roots(),
        tree.pinned(),
        tree.listings(),
        tree.expanded(),
        tree.loading(),
        [&tree](const std::string& root) { return tree.isExpanded(root, std::string()); },
        [&tree](const std::string& root) -> std::optional<std::string> {
            // A root the tree does not know yields no name instead of an error.
            if (const auto known = tree.fileRoot(root)) return known->name;
            return std::nullopt;
        },
        marks,
        &rowsCache_,
        pinsGeneration_,
        marksGeneration_,
    };
    // The last rows are rewritten in place; most of them stay as they were.
    const bool changed = FilesSectionRows::update(input, rows_);

    // A root shown open without a listing reads it, quietly, when its row
    // appears open or opens; a row that leaves and comes back reads again.
    std::map<std::string, bool> open;
    // Filled while walking rows_ and used only after the signal, when a listener may already have
    // caused other changes. That is why it holds copies of the ids.
    std::vector<std::string> wanted;
    for (const SidebarRow& row : rows_) {
        if (row.kind != SidebarRow::Kind::Root) continue;
        open[row.rootId] = row.open;
        const auto before = shownOpen_.find(row.rootId);
        const bool appeared = before == shownOpen_.end() || !before->second;
        // Three things must hold: the root is open, it was absent or closed at the last build, and
        // it has no listing. If the read brings no listing, later rebuilds do not repeat it while
        // the row stays open, because the root then counts as open already.
        if (row.open && appeared && !tree.listing(FileRef{row.rootId, std::string()})) wanted.push_back(row.rootId);
    }
    // Stored before the signal, so a refresh started by a listener sees these states and does not
    // want the same roots again.
    shownOpen_ = std::move(open);
    if (changed) Q_EMIT rowsChanged();
    for (const std::string& root : wanted) auto reading = areas_.tree.reread(root, std::string(), true);
}

// Repeating the current value does nothing, so only a real change reloads the roots.
void FilesSection::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (!shown) {
        rootsLoad_.cancel();
        // With the states forgotten, each open root counts as newly appeared on return, and one
        // without a listing is read again.
        shownOpen_.clear();
        return;
    }
    loadRoots();
    // Needs shown_ already set, or it would return at once. It builds from the roots known now and
    // does not wait for the load just started.
    refresh();
}

// The ids of the project's repositories are the key of the task. A scope change that leaves them
// alone, say a and b before and after, does not start the load again.
void FilesSection::loadRoots() {
    if (!live_) return;
    std::vector<std::string> ids;
    for (const GitRepo& repo : areas_.projects.repos()) ids.push_back(repo.id);
    // The task gets its own guarded pointer and its own copy of the load function, so its body
    // does not read areas_ through this object.
    QPointer<FileTreeControls> live(live_);
    std::function<QCoro::Task<>()> load = areas_.loadFileRoots;
    // Restarted only for another list of repositories, or after going off screen.
    rootsLoad_.restart(ids, [live, load](CancelToken) -> QCoro::Task<> {
        if (live && load) co_await load();
    });
}

void FilesSection::activate(int index) {
    if (!live_ || index < 0 || index >= static_cast<int>(rows_.size())) return;
    // A copy, because toggling or opening may change rows_ before the action is done with the row.
    const SidebarRow row = rows_[static_cast<std::size_t>(index)];
    switch (row.kind) {
        case SidebarRow::Kind::File:
            // Only an entry that is known and cannot be opened stops the click. A file whose entry
            // is no longer listed still goes on to openFile, like a pinned row, which is not
            // checked against a listing at all.
            if (const FileEntry* entry = entryOf(row); entry && !FilesSectionRows::opens(*entry)) break;
            [[fallthrough]];
        case SidebarRow::Kind::Pinned: areas_.cards.openers().openFile(row.rootId, row.path, std::nullopt); break;
        case SidebarRow::Kind::Root: areas_.tree.toggleExpanded(row.rootId, std::string()); break;
        case SidebarRow::Kind::Folder:
            // A folder row that cannot be folded ignores the click.
            if (row.foldable) areas_.tree.toggleExpanded(row.rootId, row.path);
            break;
        default: break;
    }
}

void FilesSection::addFolder() {
    // Calling an empty std::function throws, so a section made without a picker does nothing here.
    if (addFolder_) addFolder_();
}

// Finds a row's entry through the listing of its parent folder. The pointer leads into the tree's
// own listing, so use it at once and do not keep it across anything that may change the listings.
const FileEntry* FilesSection::entryOf(const SidebarRow& row) const {
    if (!live_) return nullptr;
    const auto slash = row.path.rfind('/');
    // For "src/ui/a.h" the parent is "src/ui". For "a.h" there is no slash, so the parent path is
    // empty, which stands for the root itself.
    const FileRef parent{row.rootId, slash == std::string::npos ? std::string() : row.path.substr(0, slash)};
    const std::vector<FileEntry>* listing = areas_.tree.listing(parent);
    if (!listing) return nullptr;
    for (const FileEntry& entry : *listing)
        if (entry.path == row.path) return &entry;
    return nullptr;
}

// The entry is looked up when the menu opens, so the menu follows the current listing even if the
// rows are older.
std::vector<MenuItemData> FilesSection::menu(int index) const {
    if (!live_ || index < 0 || index >= static_cast<int>(rows_.size())) return {};
    const SidebarRow& row = rows_[static_cast<std::size_t>(index)];
    switch (row.kind) {
        case SidebarRow::Kind::Pinned: return FilesSectionRows::pinnedMenu();
        case SidebarRow::Kind::File:
            // The same test as in activate(), so a file that a click will not open does not offer
            // the ordinary file menu either.
            if (const FileEntry* entry = entryOf(row); entry && !FilesSectionRows::opens(*entry))
                return FilesSectionRows::unopenableMenu(*entry);
            return FilesSectionRows::fileMenu(areas_.tree.isPinned(FileRef{row.rootId, row.path}));
        case SidebarRow::Kind::Folder:
            // The folder menu is made from the entry, so without one there is no menu. A file can
            // do without, since its menu needs only the pin state.
            if (const FileEntry* entry = entryOf(row)) return FilesSectionRows::folderMenu(*entry);
            return {};
        case SidebarRow::Kind::Root:
            for (const FileRoot& root : areas_.projects.roots())
                if (root.id == row.rootId) return FilesSectionRows::rootMenu(root);
            return {};
        default: return {};
    }
}

void FilesSection::choose(const QString& commandId, const SidebarRow& row) {
    if (!live_) return;
    FileTreeControls& tree = areas_.tree;
    if (commandId == QLatin1String(FilesSectionRows::kReload)) {
        // The top of a root is addressed by the empty path, whatever the row's own path holds. The
        // last argument is false because the user asked for this read, while the automatic first
        // read in refresh() is quiet.
        auto reading = tree.reread(row.rootId, row.kind == SidebarRow::Kind::Root ? std::string() : row.path, false);
    } else if (commandId == QLatin1String(FilesSectionRows::kCopyPath)) {
        if (row.kind == SidebarRow::Kind::Root) {
            // A root copies where it lives; every other row its path inside the root.
            if (const auto root = tree.fileRoot(row.rootId)) system_.copyText(QString::fromStdString(root->path));
        } else {
            system_.copyText(QString::fromStdString(row.path));
        }
    } else if (commandId == QLatin1String(FilesSectionRows::kPin) ||
               commandId == QLatin1String(FilesSectionRows::kUnpin)) {
        // Both commands end in one toggle, so the tree's own pin state decides the direction.
        tree.togglePin(FileRef{row.rootId, row.path});
    } else if (commandId == QLatin1String(FilesSectionRows::kSearchScope)) {
        // Rows other than folders, and folders no longer listed, give no entry and therefore no
        // change.
        const FileEntry* entry = row.kind == SidebarRow::Kind::Folder ? entryOf(row) : nullptr;
        const auto change = entry ? SearchScopeAction::of(*entry) : std::nullopt;
        // The change is worked out now and captured by value, so applying it does not depend on
        // the entry, which a new listing may replace.
        if (change)
            auto changing =
                tree.scopes().updateSearchScope(row.rootId, [c = *change](SearchScope& s) { c.applyTo(s); });
    } else if (commandId == QLatin1String(FilesSectionRows::kRemove)) {
        // Nothing is removed yet: this only raises the question that answerRemoval() settles.
        askRemoval(row.rootId);
    }
}

void FilesSection::askRemoval(const std::string& rootId) {
    if (!live_) return;
    for (const FileRoot& root : areas_.projects.roots()) {
        // Repositories are passed over, so asking for one, or for an unknown id, leaves the
        // present question as it is and emits nothing.
        if (root.id != rootId || root.isRepo) continue;
        // A copy, so the question keeps its name and path if the list of roots changes meanwhile.
        // A new question replaces an open one.
        removing_ = root;
        Q_EMIT removingChanged();
        return;
    }
}

QString FilesSection::removalTitle(const std::optional<FileRoot>& root) {
    return QStringLiteral("Remove ") + (root ? QString::fromStdString(root->name) : QStringLiteral("the folder")) +
           QStringLiteral(" from Tolvanbox?");
}

// Returns the basic note when the window is gone or no other project lists the folder. With two
// others named Alpha and Beta it ends in " It leaves Alpha, Beta too."
QString FilesSection::removalNote(const FileRoot& root) const {
    QString note = QStringLiteral("The folder and its files stay on disk (") + QString::fromStdString(root.path) +
                   QStringLiteral(
                       "). Tolvanbox only stops listing it, in every project, and drops its symbol index. "
                       "Files pinned from it are unpinned, and open file cards from it stop loading.");
    if (!live_) return note;
    const std::vector<Project> others = ProjectSharing::projects(
        root.id, ProjectSharing::Kind::Folder, areas_.projects.projects(), areas_.projects.projectId());
    if (others.empty()) return note;
    QStringList names;
    for (const Project& project : others) names.push_back(QString::fromStdString(project.name));
    return note + QStringLiteral(" It leaves ") + names.join(QStringLiteral(", ")) + QStringLiteral(" too.");
}

void FilesSection::answerRemoval(const std::string& presented, bool remove) {
    // Drops an answer to a question no longer shown: if b has replaced a, an answer for a neither
    // closes the question nor removes anything.
    if (!removing_ || removing_->id != presented) return;
    // Cleared before the signal, so listeners find no question and a second answer has nothing
    // left to act on. Declining takes the same way and stops short of the removal.
    removing_.reset();
    Q_EMIT removingChanged();
    if (remove && live_) auto removing = areas_.tree.removeFileRoot(presented);
}

}  // namespace tolvan::ui
