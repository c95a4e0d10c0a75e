#pragma once
// The context chips of a card's header: the detail chip (the connection,
// the worktree or repository, the file root with the file's path, or the
// date the card was opened) and the "Gitignored" chip of a file Git
// ignores; and which of the origin, detail and Gitignored chips the header
// shows in the width it has. A reference that does not resolve shows as an
// absence. Pure functions over the window's lookups; GUI thread (it reads
// a card model).

#include <functional>
#include <optional>
#include <string>

#include <QLocale>
#include <QString>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan::ui {

class CardModel;
class GitReads;
class ProjectScope;

struct DetailChip {
    enum class Kind { Connection, Checkout, Root, Date };
    Kind kind = Kind::Date;
    QString symbol;  // drawn before the text; empty for none
    QString text;
    QString toolTip;            // plain text
    bool elidesAtHead = false;  // a long root chip keeps the end of the file's path
    std::string connectionId;   // Connection only: whose environment and access the chip shows
    bool operator==(const DetailChip&) const = default;
};

// The window's lookups; each answers none when nothing has the id.
struct CardChipLookups {
    std::function<std::optional<DBConnection>(const std::string& id)> connection;
    std::function<std::optional<GitWorktree>(const std::string& checkout)> worktree;
    std::function<std::optional<GitRepo>(const std::string& repo)> repo;
    std::function<std::optional<FileRoot>(const std::string& root)> root;

    // A window's: its project's lists and the worktrees it has loaded (a
    // worktree not loaded yet shows as its repository). The lookups read
    // the scope and the Git state when called, so they must not outlive them.
    // Defined with the Git state.
    static CardChipLookups of(const ProjectScope& scope, const GitReads& git);
};

// The chips a header shows, each by whether it fits.
struct ShownChips {
    bool origin = false;
    bool detail = false;
    bool gitignored = false;
    bool operator==(const ShownChips&) const = default;
};

struct CardChips {
    static constexpr const char* kGitignoredText = "Gitignored";
    static constexpr const char* kGitignoredToolTip =
        "Ignored by Git. It is not in the repo, and changes here are not in any diff.";
    static constexpr int kSpacing = 8;

    std::optional<DetailChip> detail;
    bool gitignored = false;
    bool operator==(const CardChips&) const = default;

    static CardChips of(const CardModel& model, Timestamp openedAt, const CardChipLookups& lookups,
                        const QLocale& locale = QLocale());
    // The first of (origin, detail, Gitignored), (origin, detail), (detail)
    // and nothing whose chips, `kSpacing` apart, fit in `room`; a width of 0
    // is a chip the card does not have.
    static ShownChips fit(int room, int originWidth, int detailWidth, int gitignoredWidth);
};

}  // namespace tolvan::ui
