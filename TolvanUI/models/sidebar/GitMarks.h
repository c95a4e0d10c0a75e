#pragma once
// Which files of a checkout changed, as the file tree shows them: a file's
// mark (added, modified or conflict) colours its name and is named in its
// tool tip, and a folder or root carries the count of the marks below it,
// coloured by the strongest. Made from one status the window already holds;
// without a status there are no marks. Plain value; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan {
struct GitStatus;
struct GitStatusEntry;
}  // namespace tolvan

namespace tolvan::ui {

struct SidebarRow;

class GitMarks {
public:
    // Ordered: a higher value is a stronger mark.
    enum class State { Added = 0, Modified = 1, Conflict = 2 };

    // The count a folder shows: how many marks lie below it, in the colour of
    // the strongest of them.
    struct Badge {
        std::int64_t count = 0;
        State state = State::Added;
        QString text() const;  // "7"
        QString help() const;  // "1 change", "7 changes"
        PaletteRole role() const { return GitMarks::role(state); }
        bool operator==(const Badge&) const = default;
    };

    GitMarks() = default;
    explicit GitMarks(const std::optional<GitStatus>& status);

    // The mark of one status entry.
    static State markOf(const GitStatusEntry& entry);
    // "Added", "Modified", "Conflict".
    static QString word(State state);
    static PaletteRole role(State state);
    // The colour of a file's name: its mark's, else the primary text colour.
    static PaletteRole nameRole(const std::optional<State>& state);

    // One pair per status entry, in the status's order. A path ending in "/"
    // marks a whole folder.
    const std::vector<std::pair<std::string, State>>& states() const { return states_; }
    bool empty() const { return states_.empty(); }

    // The strongest mark on the file itself or on a marked folder holding it.
    std::optional<State> state(const std::string& path) const;
    // The marks below `folder` ("" for the whole checkout); none without any.
    std::optional<Badge> badge(const std::string& folder) const;

    // A file row: its name in its mark's colour and the mark's word after
    // " · " in its tool tip. Unmarked files keep their row as it is.
    void markFile(SidebarRow& row, const std::string& path) const;
    // A folder or root row: the count of marks below `folder` at its end.
    void markFolder(SidebarRow& row, const std::string& folder) const;

private:
    std::vector<std::pair<std::string, State>> states_;
};

}  // namespace tolvan::ui
