/*
 * Reduces a Git status to one mark per entry and answers from that list what a file or folder row
 * shows. The constructor fills the list and the queries only read it; each query scans it in full,
 * so its cost grows with the number of changes. markFile and markFolder write the answers of state
 * and badge onto a sidebar row.
 */
#include "TolvanUI/models/sidebar/GitMarks.h"

#include <algorithm>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/sidebar/SidebarRow.h"

namespace tolvan::ui {

QString GitMarks::Badge::text() const { return QString::number(count); }

QString GitMarks::Badge::help() const {
    return count == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(count);
}

GitMarks::GitMarks(const std::optional<GitStatus>& status) {
    if (!status) return;
    states_.reserve(status->entries.size());
    for (const GitStatusEntry& entry : status->entries) states_.emplace_back(entry.path, markOf(entry));
}

// The order of the tests decides: a conflict wins over untracked, and anything else not staged as
// an addition is Modified, deletions included. A file staged as added and then deleted in the
// working tree passes the third test, fails the fourth and ends as Modified.
GitMarks::State GitMarks::markOf(const GitStatusEntry& entry) {
    using Change = GitFileChange::Status;
    if (entry.conflicted) return State::Conflict;
    if (entry.untracked) return State::Added;
    if (!entry.staged || *entry.staged != Change::Added) return State::Modified;
    // Added to the index: still an addition unless the working tree did more
    // than edit it further (deleted it again, for one).
    if (!entry.unstaged || *entry.unstaged == Change::Modified) return State::Added;
    return State::Modified;
}

QString GitMarks::word(State state) {
    switch (state) {
        case State::Added: return QStringLiteral("Added");
        case State::Modified: return QStringLiteral("Modified");
        case State::Conflict: return QStringLiteral("Conflict");
    }
    return {};
}

PaletteRole GitMarks::role(State state) {
    switch (state) {
        case State::Added: return PaletteRole::Green;
        case State::Modified: return PaletteRole::Orange;
        case State::Conflict: return PaletteRole::Red;
    }
    return PaletteRole::Ink;
}

PaletteRole GitMarks::nameRole(const std::optional<State>& state) { return state ? role(*state) : PaletteRole::Ink; }

std::optional<GitMarks::State> GitMarks::state(const std::string& path) const {
    std::optional<State> strongest;
    for (const auto& [marked, state] : states_) {
        // An entry "new/" marks "new/a.txt", while "new" without the slash marks only that exact
        // path.
        const bool hit = marked == path || (marked.ends_with('/') && path.starts_with(marked));
        if (hit && (!strongest || *strongest < state)) strongest = state;
    }
    return strongest;
}

std::optional<GitMarks::Badge> GitMarks::badge(const std::string& folder) const {
    // The added slash keeps "src" from counting "src2/c". With src/a modified and src/b in
    // conflict, the badge of "src" is 2 in the conflict colour.
    const std::string prefix = folder.empty() ? std::string() : folder + '/';
    std::optional<Badge> badge;
    for (const auto& [marked, state] : states_) {
        if (!marked.starts_with(prefix)) continue;
        if (!badge) badge = Badge{0, state};
        // An entry for a whole folder, such as "new/", counts as one however many files lie in it.
        ++badge->count;
        badge->state = std::max(badge->state, state);
    }
    return badge;
}

void GitMarks::markFile(SidebarRow& row, const std::string& path) const {
    const std::optional<State> mark = state(path);
    if (!mark) return;
    row.titleRole = role(*mark);
    row.help += (row.help.isEmpty() ? QString() : QStringLiteral(" · ")) + word(*mark);
}

void GitMarks::markFolder(SidebarRow& row, const std::string& folder) const {
    const std::optional<Badge> count = badge(folder);
    if (!count) return;
    row.trailing = SidebarRow::Trailing::Count;
    row.trailingText = count->text();
    row.trailingRole = count->role();
    row.trailingHelp = count->help();
}

}  // namespace tolvan::ui
