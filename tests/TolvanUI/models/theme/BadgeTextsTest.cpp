/*
 * The wording, colour and accessible names of the connection, access and read-only badges are
 * computed from plain values, without a widget. The tests are tables of inputs and finished
 * strings, so a change in wording has to be made here as well. Lists of rights matter by whether
 * they hold an entry: a missing or empty list adds no mark, while one blank name is enough.
 */
#include "TolvanUI/models/theme/BadgeTexts.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"

namespace tolvan::ui {
namespace {

using Rights = std::optional<std::vector<std::string>>;

// The chip's text carries the name and a short form of the access. The environment shows only in
// the tooltip and in the dot, whose colour does not depend on the access.
TEST(BadgeTexts, ConnectionChipNamesEnvironmentAndAccess) {
    const struct {
        DBEnvironment environment;
        DBAccess access;
        const char* text;
        const char* toolTip;
        PaletteRole dot;
    } cases[] = {
        {DBEnvironment::Local, DBAccess::ReadOnly, "shop \u00B7 ro", "Local, read-only.", PaletteRole::Green},
        {DBEnvironment::Staging, DBAccess::Preview, "shop \u00B7 preview first", "Staging, writes: preview first.",
         PaletteRole::Amber},
        {DBEnvironment::Production, DBAccess::Direct, "shop \u00B7 direct", "Production, writes: direct.",
         PaletteRole::Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DBConnection connection;
        connection.name = "shop";
        connection.environment = c.environment;
        connection.access = c.access;
        // The middle dot takes two bytes in UTF-8, so fromLatin1 would turn it into two characters
        // and the comparison would fail.
        EXPECT_EQ(BadgeTexts::connectionChipText(connection), QString::fromUtf8(c.text));
        EXPECT_EQ(BadgeTexts::connectionChipToolTip(connection), QString::fromUtf8(c.toolTip));
        EXPECT_EQ(BadgeTexts::environmentRole(c.environment), c.dot);
    }
}

// Production adds PROD and turns the preview pill from accent to red; direct is red either way and
// the only one drawn solid. Rights add SU to the visible text in the direct cases, but neither the
// tooltip nor the accessible name mentions them.
TEST(BadgeTexts, AccessPillReadsAccessProductionAndRights) {
    const struct {
        const char* name;
        DBAccess access;
        bool production;
        Rights rights;
        // Shortens "PREVIEW FIRST" to "PREVIEW", while "DIRECT" is the same in both forms.
        bool compact;
        const char* text;
        PaletteRole role;
        bool solid;
        const char* toolTip;
        const char* accessibleName;
    } cases[] = {
        {"preview", DBAccess::Preview, false, std::nullopt, false, "PREVIEW FIRST", PaletteRole::Accent, false,
         "Preview first. Every run runs and rolls back, Apply (Ctrl+Enter) writes it.", "Writes: preview first"},
        {"compact preview on production", DBAccess::Preview, true, Rights(std::vector<std::string>{}), true,
         "PREVIEW \u00B7 PROD", PaletteRole::Red, false,
         "Preview first. Every run runs and rolls back, Apply (Ctrl+Enter) writes it, on "
         "production.",
         "Writes: preview first, on production"},
        {"direct on production with rights", DBAccess::Direct, true, Rights(std::vector<std::string>{"superuser"}),
         false, "DIRECT \u00B7 PROD \u00B7 SU", PaletteRole::Red, true,
         "Direct writes. Every run runs and commits, like auto-commit, on production.",
         "Writes: direct, on production"},
        {"direct, one empty right", DBAccess::Direct, false, Rights(std::vector<std::string>{""}), true,
         "DIRECT \u00B7 SU", PaletteRole::Red, true, "Direct writes. Every run runs and commits, like auto-commit.",
         "Writes: direct"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AccessPillLook look = BadgeTexts::accessPill(c.access, c.production, c.rights, c.compact);
        EXPECT_EQ(look.text, QString::fromUtf8(c.text));
        EXPECT_EQ(look.role, c.role);
        EXPECT_EQ(look.solid, c.solid);
        // On production the words ", on production" go in before the final full stop, so the
        // sentence is not simply extended at its end.
        EXPECT_EQ(look.toolTip, QString::fromUtf8(c.toolTip));
        EXPECT_EQ(look.accessibleName, QString::fromUtf8(c.accessibleName));
    }
}

// The tooltip depends on the kind as well as the rights. SQLite keeps its own sentence even with
// "superuser" listed, MariaDB speaks of a login and of files, and an unknown kind gets the same
// role wording as a server with COPY and lo_export.
TEST(BadgeTexts, ReadOnlyBadgeExplainsWhatTheRightsCouldDo) {
    const struct {
        const char* name;
        DBKind kind;
        // With {"FILE", "SUPER"} the names are joined to "FILE, SUPER" in the tooltip. A single
        // blank name has nothing to show there, so the tooltip stays plain although the badge
        // counts as privileged.
        Rights rights;
        const char* label;
        bool privileged;
        const char* toolTip;
    } cases[] = {
        {"sqlite with rights", DBKind::sqlite(), Rights(std::vector<std::string>{"superuser"}), "RO \u00B7 ", true,
         "Read-only. The file is opened read-only, SQLite refuses every write."},
        {"no list", DBKind::postgres(), std::nullopt, "RO", false,
         "Read-only. Every query runs in a read-only transaction."},
        {"one empty name", DBKind::postgres(), Rights(std::vector<std::string>{""}), "RO \u00B7 ", true,
         "Read-only. Every query runs in a read-only transaction."},
        {"mariadb", DBKind::mariadb(), Rights(std::vector<std::string>{"FILE", "SUPER"}), "RO \u00B7 ", true,
         "Read-only, but this login has FILE, SUPER. It could read or write files on the database server "
         "(LOAD DATA, INTO OUTFILE). A login without those rights is safer."},
        {"unknown kind", DBKind::unknown("cockroach"), Rights(std::vector<std::string>{"superuser"}), "RO \u00B7 ",
         true,
         "Read-only, but this role has superuser. It could run programs or write files on the database server. "
         "SQL that would (COPY \u2026 PROGRAM, lo_export, \u2026) is refused. A role without those rights is "
         "safer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOnlyLook look = BadgeTexts::readOnly(c.rights, c.kind);
        // A privileged label ends in the separator and a space and holds no names itself.
        EXPECT_EQ(look.label, QString::fromUtf8(c.label));
        EXPECT_EQ(look.privileged, c.privileged);
        EXPECT_EQ(look.toolTip, QString::fromUtf8(c.toolTip));
        // Follows the privileged flag alone, so a screen reader hears of the rights even where the
        // tooltip does not mention them.
        EXPECT_EQ(look.accessibleName,
                  c.privileged ? QStringLiteral("Read-only, privileged role") : QStringLiteral("Read-only"));
    }
}

// The words are fixed capitals per card kind, checked here for three kinds.
TEST(BadgeTexts, KindWordsAreCapitals) {
    EXPECT_EQ(BadgeTexts::kindWord(CardKind::Sql), "SQL");
    EXPECT_EQ(BadgeTexts::kindWord(CardKind::Log), "LOG");
    EXPECT_EQ(BadgeTexts::kindWord(CardKind::Table), "TABLE");
}

}  // namespace
}  // namespace tolvan::ui
