/*
 * Maps a change status to its letter and its colour role in two parallel switches, so a new status
 * needs a case in both.
 */
#include "TolvanUI/models/changes/StatusMark.h"

namespace tolvan::ui {

using Status = GitFileChange::Status;

QString StatusMark::letter(Status status) {
    switch (status) {
        case Status::Added: return QStringLiteral("A");
        case Status::Modified: return QStringLiteral("M");
        case Status::Deleted: return QStringLiteral("D");
        case Status::Renamed: return QStringLiteral("R");
        case Status::Copied: return QStringLiteral("C");
        case Status::TypeChanged: return QStringLiteral("T");
    }
    // A value outside the enum reads as modified, and role() falls back to the matching orange.
    return QStringLiteral("M");
}

PaletteRole StatusMark::role(Status status) {
    switch (status) {
        case Status::Added: return PaletteRole::Added;
        case Status::Modified: return PaletteRole::Orange;
        case Status::Deleted: return PaletteRole::Red;
        // Renamed and copied files share a colour; only the letters R and C tell them apart.
        case Status::Renamed:
        case Status::Copied: return PaletteRole::Blue;
        case Status::TypeChanged: return PaletteRole::Amber;
    }
    return PaletteRole::Orange;
}

}  // namespace tolvan::ui
