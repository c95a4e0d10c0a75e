/*
 * Turns the card's latest value, the filter text and the set of collapsed folders into list rows,
 * a header and context menus, and sends clicks and menu choices back through the installed
 * actions. Rows, header and menus are computed afresh at each call, so after changed() a view
 * reads them again. The order of the files also flows back: when paths or query change,
 * updateOrder() works it out and hands it to writeOrder if it differs from what the card already
 * holds.
 */
#include "TolvanUI/models/changes/FileList.h"

#include <algorithm>

#include <QPointer>

#include "TolvanUI/models/changes/ChangedFileTree.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

std::vector<std::string> fileListPaths(const std::vector<GitFileChange>& files) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const GitFileChange& f : files) paths.push_back(f.path);
    return paths;
}

template <class F>
void fileListCall(const F& action, const std::string& path) {
    if (action) action(path);
}

}  // namespace

FileList::FileList(SystemActions* system, QObject* parent) : QObject(parent), system_(system) {}

void FileList::setActions(ChangedFilesActions actions) { actions_ = std::move(actions); }

void FileList::setCard(ChangedFilesCard card) {
    // updateOrder() stores the order it writes in card_ first, so a card that answers with an
    // otherwise unchanged value ends here and starts no new round.
    if (card == card_) return;
    // Both comparisons need the old card, so they come before the move. A change of counts or
    // stage states alone leaves the paths equal and asks for no new order.
    const bool pathsMoved = fileListPaths(card.files) != fileListPaths(card_.files);
    const bool selectionMoved = card.selectedPath != card_.selectedPath;
    card_ = std::move(card);
    // revealSelection() reads the selection from card_ and dereferences it, so it must run after
    // the move and only with a path selected.
    if (selectionMoved && card_.selectedPath) revealSelection();
    if (pathsMoved) scheduleOrderUpdate();
    Q_EMIT changed();
}

// Trims spaces and tabs and lowercases the rest, as matching() expects: "  Src/Main " becomes
// "src/main". A filter of blanks alone gives an empty query, which counts as no filter.
std::string FileList::query() const {
    qsizetype start = 0;
    qsizetype end = filter_.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(filter_[start])) ++start;
    while (end > start && blank(filter_[end - 1])) --end;
    return filter_.mid(start, end - start).toLower().toStdString();
}

void FileList::setFilter(const QString& filter) {
    if (filter == filter_) return;
    const std::string before = query();
    filter_ = filter;
    // Adding a blank at the end changes the text but not the query, so the order is left alone;
    // changed() still goes out because the text itself is new.
    if (query() != before) updateOrder();
    Q_EMIT changed();
}

void FileList::toggleFolder(const std::string& path) {
    // erase() returns 0 when the folder was not collapsed, and then it is added. The file order
    // needs no update, since it is worked out with all folders open.
    if (!collapsed_.erase(path)) collapsed_.insert(path);
    Q_EMIT changed();
}

FileRow FileList::fileRow(const GitFileChange& change, int depth) const {
    FileRow row;
    row.file = change;
    row.depth = depth;
    row.selected = card_.selectedPath == change.path;
    row.viewed = card_.viewed.count(change.path) > 0;
    const std::optional<StageState> state = stageState(change.path);
    // A conflict is shown even on a card that can't stage; other states appear only where staging
    // is possible.
    if (card_.canStage || state == StageState::Conflicted) row.stage = state;
    row.stageAction = row.stage.has_value();
    return row;
}

std::vector<FileList::Entry> FileList::entries() const {
    std::vector<Entry> out;
    const std::string q = query();
    if (!q.empty()) {
        // A filtered list is flat: no folder rows, depth 0, and collapsed folders hide nothing.
        // The id is the plain path, the same id the file's row has without a filter.
        for (const GitFileChange& change : ChangedFileTree::matching(card_.files, q))
            out.push_back({change.path, change.path, fileRow(change, 0)});
        return out;
    }
    for (const ChangedFileTree::Row& row : ChangedFileTree::rows(card_.files, collapsed_, card_.viewed)) {
        if (const auto* folder = row.folder()) {
            // The comparison of the two counts is true once all files below the folder are viewed,
            // so 2 of 3 gives false.
            FolderRow shown{
                QString::fromStdString(folder->name), folder->depth,    folder->additions, folder->deletions,
                folder->files == folder->viewed,      folder->collapsed};
            out.push_back({row.id(), folder->path, shown});
        } else {
            const auto* file = row.file();
            out.push_back({row.id(), file->change.path, fileRow(file->change, file->depth)});
        }
    }
    return out;
}

std::vector<std::string> FileList::stageTargets() const {
    const std::string q = query();
    if (q.empty()) return fileListPaths(card_.files);
    return fileListPaths(ChangedFileTree::matching(card_.files, q));
}

QString FileList::keysHelp(bool canStage) {
    QString help = QStringLiteral("j / k  Next / previous hunk\nn / p  Next / previous file\nv  Viewed\n");
    const QString find = KeyText::command("editor.find");
    if (!find.isEmpty()) help += find + QStringLiteral("  Find in the patch\n");
    // Alt+click is often the window manager's; the hunk header's menu offers the same.
    help += QStringLiteral(
        "Click a hunk header to collapse it; Alt+click it, or choose Collapse All Hunks in its menu, to collapse "
        "all.");
    if (canStage)
        help += QStringLiteral(
            "\nSpace  Stage / unstage the file\ns / u  Stage / unstage the hunk at the caret (j / k move it)\n"
            "d  Roll back the hunk at the caret (asks first)");
    return help;
}

FileList::Header FileList::header() const {
    Header h;
    if (card_.canStage) {
        // Without a target that has a state other than Conflicted there is nothing to combine, and
        // the header gets no stage-all mark.
        if (const std::optional<StageState> combined = combinedStageState(stageTargets())) {
            StageAll all;
            all.state = *combined;
            const bool staged = *combined == StageState::Staged;
            all.symbol = staged                             ? QStringLiteral("checkmark.square.fill")
                         : *combined == StageState::Partial ? QStringLiteral("minus.square.fill")
                                                            : QStringLiteral("square");
            all.role = *combined == StageState::Unstaged ? PaletteRole::Secondary : PaletteRole::Accent;
            if (staged) {
                all.help = QStringLiteral("All staged. Click to unstage all.");
            } else {
                all.help = QStringLiteral("Click to stage all");
                if (!query().empty()) all.help += QStringLiteral(" that match the filter");
                all.help += QStringLiteral(".");
            }
            all.accessibleName = staged ? QStringLiteral("Unstage All") : QStringLiteral("Stage All");
            h.stageAll = all;
        }
    }
    // Counts the listed files that are viewed, not the marks: with 5 files, 2 of them viewed, and
    // a mark left for a path no longer listed, the text is "2/5". The filter doesn't change it.
    std::set<std::string> viewed;
    for (const GitFileChange& f : card_.files)
        if (card_.viewed.count(f.path) > 0) viewed.insert(f.path);
    h.viewedText = QString::number(viewed.size()) + QStringLiteral("/") + QString::number(card_.files.size());
    h.keysText = card_.canStage && card_.canDiscard ? QStringLiteral("j k \u2423 s u d")
                 : card_.canStage                   ? QStringLiteral("j k \u2423 s u")
                                                    : QStringLiteral("j k n p v");
    h.keysHelp = keysHelp(card_.canStage);
    return h;
}

void FileList::shown() { updateOrder(); }

void FileList::scheduleOrderUpdate() { orderOnce_.request(); }

void FileList::updateOrder() {
    const std::string q = query();
    std::vector<std::string> order = ChangedFileTree::orderedPaths(card_.files, q);
    const bool filtered = !q.empty();
    // The flag is compared as well, because a filter that matches all files of a flat list leaves
    // the order the same but still has to be reported.
    if (order == card_.order && filtered == card_.listFiltered) return;
    // Stored before the call, since the action may lead straight back into setCard(). The call
    // gets the local copy, which stays valid even if card_ is replaced meanwhile.
    card_.order = order;
    card_.listFiltered = filtered;
    if (actions_.writeOrder) actions_.writeOrder(order, filtered);
}

void FileList::revealSelection() {
    const std::string& selected = *card_.selectedPath;
    for (auto it = collapsed_.begin(); it != collapsed_.end();) {
        const std::string& folder = *it;
        // For "src/app/main.c" this opens "src" and "src/app" but not "src/ap", where the next
        // character is "p" and not "/". The size check comes first so that the index behind the
        // prefix exists.
        const bool holds = selected.size() > folder.size() && selected.compare(0, folder.size(), folder) == 0 &&
                           selected[folder.size()] == '/';
        it = holds ? collapsed_.erase(it) : std::next(it);
    }
    Q_EMIT revealRequested(QString::fromStdString(selected));
}

void FileList::click(const Entry& entry) {
    if (entry.isFolder()) {
        toggleFolder(entry.path);
        return;
    }
    fileListCall(actions_.select, entry.path);
    if (actions_.requestFocus) actions_.requestFocus();
}

void FileList::clickStageMark(const std::string& path) { fileListCall(actions_.toggleStage, path); }

void FileList::clickStageAll() {
    // Passes the same paths from which header() worked out the mark, so with a filter set the
    // click reaches the matching files only.
    if (actions_.toggleStageAll) actions_.toggleStageAll(stageTargets());
}

std::optional<StageState> FileList::stageState(const std::string& path) const {
    const auto it = card_.stages.find(path);
    if (it == card_.stages.end()) return std::nullopt;
    return it->second;
}

// Pairs the paths with their states in the given order, dropping conflicted files and files
// without a state, neither of which can simply be staged or unstaged.
std::vector<std::pair<std::string, StageState>> FileList::stageStates(const std::vector<std::string>& paths) const {
    std::vector<std::pair<std::string, StageState>> out;
    for (const std::string& path : paths)
        if (const auto state = stageState(path); state && *state != StageState::Conflicted)
            out.emplace_back(path, *state);
    return out;
}

// Staged with Unstaged gives Partial, and so does a single Partial file, as it clears both flags.
// Staged with Conflicted gives Staged, because the conflicted one was dropped before. The check
// for `any` is needed since both flags start out true and an empty list would read as all staged.
std::optional<StageState> FileList::combinedStageState(const std::vector<std::string>& paths) const {
    bool any = false, allStaged = true, allUnstaged = true;
    for (const auto& [path, state] : stageStates(paths)) {
        any = true;
        allStaged = allStaged && state == StageState::Staged;
        allUnstaged = allUnstaged && state == StageState::Unstaged;
    }
    if (!any) return std::nullopt;
    if (allStaged) return StageState::Staged;
    if (allUnstaged) return StageState::Unstaged;
    return StageState::Partial;
}

// The slash in the prefix keeps "src" from taking in "src2/x.c". All files of the card are
// searched, so a collapsed folder gives its full content.
std::vector<std::string> FileList::pathsUnder(const std::string& folder) const {
    std::vector<std::string> out;
    const std::string prefix = folder + "/";
    for (const GitFileChange& f : card_.files)
        if (f.path.compare(0, prefix.size(), prefix) == 0) out.push_back(f.path);
    return out;
}

std::vector<MenuItemData> FileList::menu(const Entry& entry) const {
    std::vector<MenuItemData> items;
    // Titles are read as UTF-8 because some hold "…"; ids are Latin-1, the form choose() converts
    // them back to.
    const auto add = [&items](const char* id, const char* title, bool enabled = true) {
        items.push_back(MenuItemData::action(QString::fromLatin1(id), QString::fromUtf8(title), enabled));
    };
    if (entry.isFolder()) {
        const auto states = stageStates(pathsUnder(entry.path));
        // A folder that holds nothing but conflicted files has no states left here and offers Copy
        // Path alone.
        if (card_.canStage && !states.empty()) {
            const auto has = [&states](StageState a, StageState b) {
                return std::any_of(states.begin(), states.end(),
                                   [&](const auto& s) { return s.second == a || s.second == b; });
            };
            // One staged and one unstaged file below bring up both items, as does a single partly
            // staged file.
            if (has(StageState::Unstaged, StageState::Partial)) add(kStage, "Stage");
            if (has(StageState::Staged, StageState::Partial)) add(kUnstage, "Unstage");
            if (card_.canDiscard) add(kRollback, "Rollback…");
            items.push_back(MenuItemData::separator());
        }
        add(kCopyPath, "Copy Path");
        return items;
    }
    // Conflicted files get no stage, unstage or rollback items, just the way to the merge window
    // if the card can resolve. The separators are added with the group above them, so a menu never
    // starts with one.
    const std::optional<StageState> state = stageState(entry.path);
    if (state == StageState::Conflicted) {
        if (card_.canResolve) {
            add(kResolve, "Resolve in the Merge Window…");
            items.push_back(MenuItemData::separator());
        }
    } else if (card_.canStage && state) {
        if (*state != StageState::Staged) add(kStage, "Stage");
        if (*state != StageState::Unstaged) add(kUnstage, "Unstage");
        if (card_.canDiscard) add(kRollback, "Rollback…");
        items.push_back(MenuItemData::separator());
    }
    add(kViewed, card_.viewed.count(entry.path) > 0 ? "Mark as Not Viewed" : "Mark as Viewed");
    add(kCopyPath, "Copy Path");
    const FileRow* file = entry.file();
    add(kOpenFile, "Open File", !file || file->file.status != GitFileChange::Status::Deleted);
    return items;
}

// Carries out an id that menu() gave out for the same entry. An id that fits no branch does
// nothing, and neither does an action that isn't set.
void FileList::choose(const Entry& entry, const QString& commandId) {
    const std::string& path = entry.path;
    const QByteArray id = commandId.toLatin1();
    // Handled before the split into folders and files because both menus offer it. The comparison
    // is by text, not by pointer.
    if (id == kCopyPath) {
        if (system_) system_->copyText(QString::fromStdString(path));
    } else if (entry.isFolder()) {
        if (id == kStage || id == kUnstage) {
            // The paths are gathered from the card as it is now, which may have changed since the
            // menu was built.
            if (actions_.stagePaths)
                actions_.stagePaths(id == kStage ? GitStageCommand::Stage : GitStageCommand::Unstage, pathsUnder(path));
        } else if (id == kRollback) {
            // The folder's own path is passed here, not the list of files below it as for staging.
            fileListCall(actions_.rollbackFolder, path);
        }
    } else if (id == kResolve) {
        fileListCall(actions_.resolve, path);
    } else if (id == kStage || id == kUnstage) {
        if (actions_.stage)
            actions_.stage(
                GitStageRequest{id == kStage ? GitStageCommand::Stage : GitStageCommand::Unstage, {path}, {}});
    } else if (id == kRollback) {
        if (actions_.rollback) actions_.rollback({path});
    } else if (id == kViewed) {
        fileListCall(actions_.toggleViewed, path);
    } else if (id == kOpenFile) {
        const FileRow* file = entry.file();
        // Checked again here although the menu disables the item, so a deleted file isn't opened
        // when the id arrives another way.
        if (file && file->file.status != GitFileChange::Status::Deleted) fileListCall(actions_.openFile, path);
    }
}

}  // namespace tolvan::ui
