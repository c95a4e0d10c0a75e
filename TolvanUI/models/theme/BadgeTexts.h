#pragma once
// What the small shared badges say and which palette colour they take: the
// connection chip, the card-kind badge, the write-access pill and the
// read-only badge. Views only draw these values. Pure functions; any thread.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBEnvironment.h"
#include "TolvanCore/db/DBKind.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan {
struct DBConnection;
}

namespace tolvan::ui {

// A pill that marks a connection that takes writes.
struct AccessPillLook {
    QString text;  // upper case, "PREVIEW FIRST · PROD · SU"
    PaletteRole role = PaletteRole::Accent;
    bool solid = false;  // solid: coloured fill and white text; else tinted
    QString toolTip;
    QString accessibleName;
    bool operator==(const AccessPillLook&) const = default;
};

// The read-only badge: "RO", or "RO · " and an amber "SU" when the login holds
// privileged rights on the server.
struct ReadOnlyLook {
    QString label;            // "RO" or "RO · "
    bool privileged = false;  // "SU" follows in amber
    QString toolTip;
    QString accessibleName;
    bool operator==(const ReadOnlyLook&) const = default;
};

class BadgeTexts {
public:
    static QString kindWord(CardKind kind);

    // "<name> · ro|preview first|direct".
    static QString connectionChipText(const DBConnection& connection);
    // "Production, writes: direct."
    static QString connectionChipToolTip(const DBConnection& connection);
    static PaletteRole environmentRole(DBEnvironment environment);

    // No list and an empty list both mean no privileged rights; a list with
    // one empty name still counts as holding some.
    static AccessPillLook accessPill(DBAccess access, bool production,
                                     const std::optional<std::vector<std::string>>& serverAccess, bool compact);
    static ReadOnlyLook readOnly(const std::optional<std::vector<std::string>>& serverAccess, const DBKind& kind);
    static QString readOnlyHelp(const std::optional<std::vector<std::string>>& serverAccess, const DBKind& kind);
};

}  // namespace tolvan::ui
