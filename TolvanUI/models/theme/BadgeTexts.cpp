/*
 * Builds the wording, tooltips, accessible names and colour roles of the shared badges from a
 * connection's access, environment, server rights and database kind. Small local helpers supply
 * the words, and the public functions join them with one common separator. Nothing is kept between
 * calls, so a view has to ask again when an input changes. A missing list of rights and an empty
 * one take the same path throughout.
 */
#include "TolvanUI/models/theme/BadgeTexts.h"

#include <QStringList>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

constexpr auto kBadgeSeparator = u" \u00B7 ";  // space, middle dot, space

bool holdsRights(const std::optional<std::vector<std::string>>& serverAccess) {
    return serverAccess && !serverAccess->empty();
}

// A missing list and an empty one both give an empty string, which readOnlyHelp reads as no rights
// to warn about. Two names "a" and "b" give "a, b", in the order of the list.
QString joinedRights(const std::optional<std::vector<std::string>>& serverAccess) {
    QStringList names;
    if (serverAccess)
        for (const std::string& name : *serverAccess) names << QString::fromStdString(name);
    return names.join(QStringLiteral(", "));
}

QString chipAccessWord(DBAccess access) {
    switch (access) {
        case DBAccess::ReadOnly: return QStringLiteral("ro");
        case DBAccess::Preview: return QStringLiteral("preview first");
        case DBAccess::Direct: return QStringLiteral("direct");
    }
    // Reached only by a value outside the enumerators; the chip then names the least access.
    return QStringLiteral("ro");
}

QString environmentLabel(DBEnvironment environment) {
    switch (environment) {
        case DBEnvironment::Local: return QStringLiteral("Local");
        case DBEnvironment::Staging: return QStringLiteral("Staging");
        case DBEnvironment::Production: return QStringLiteral("Production");
    }
    // A value outside the enumerators is labelled Production, which matches the red that
    // environmentRole falls back to, so text and colour agree.
    return QStringLiteral("Production");
}

}  // namespace

QString BadgeTexts::kindWord(CardKind kind) { return QString::fromUtf8(cardKindRow(kind).word); }

QString BadgeTexts::connectionChipText(const DBConnection& connection) {
    return QString::fromStdString(connection.name) + QString::fromUtf16(kBadgeSeparator) +
           chipAccessWord(connection.access);
}

// The access title is lowered because it follows a comma in the middle of the sentence; the
// environment label keeps its capital as the first word.
QString BadgeTexts::connectionChipToolTip(const DBConnection& connection) {
    return environmentLabel(connection.environment) + QStringLiteral(", ") +
           QString::fromUtf8(title(connection.access)).toLower() + u'.';
}

PaletteRole BadgeTexts::environmentRole(DBEnvironment environment) {
    switch (environment) {
        case DBEnvironment::Local: return PaletteRole::Green;
        case DBEnvironment::Staging: return PaletteRole::Amber;
        case DBEnvironment::Production: return PaletteRole::Red;
    }
    return PaletteRole::Red;
}

// Production and direct writes each turn the pill red, but only direct writes make it solid.
// Preview access on production with server rights, not compact, gives "PREVIEW FIRST · PROD · SU"
// in a tinted red pill. The rights add "SU" to the text alone; role, tooltip and accessible name
// do not depend on them.
AccessPillLook BadgeTexts::accessPill(DBAccess access, bool production,
                                      const std::optional<std::vector<std::string>>& serverAccess, bool compact) {
    const bool direct = access == DBAccess::Direct;
    AccessPillLook look;
    look.role = direct || production ? PaletteRole::Red : PaletteRole::Accent;
    // Compact shortens only the preview wording; "direct" is the same in both forms.
    QString text = direct    ? QStringLiteral("direct")
                   : compact ? QStringLiteral("preview")
                             : QStringLiteral("preview first");
    if (production) text += QString::fromUtf16(kBadgeSeparator) + QStringLiteral("prod");
    if (holdsRights(serverAccess)) text += QString::fromUtf16(kBadgeSeparator) + QStringLiteral("su");
    // Upper case is applied once, after all parts are joined, so the parts above can stay in lower
    // case.
    look.text = text.toUpper();
    look.solid = direct;
    // The apply key comes from the key texts, as every key a text names.
    const QString applyKey = KeyText::chord(KeyChord("return", KeyModifiers{KeyModifier::Command}));
    look.toolTip =
        direct ? QStringLiteral("Direct writes. Every run runs and commits, like auto-commit")
               : QStringLiteral("Preview first. Every run runs and rolls back, Apply (%1) writes it").arg(applyKey);
    // The tooltip texts above end without a full stop because this step closes the sentence, with
    // or without the production part.
    look.toolTip += production ? QStringLiteral(", on production.") : QStringLiteral(".");
    look.accessibleName = direct ? QStringLiteral("Writes: direct") : QStringLiteral("Writes: preview first");
    if (production) look.accessibleName += QStringLiteral(", on production");
    return look;
}

// The order of the checks matters: SQLite is answered first, whatever rights are passed in, and
// the texts after the empty check can rely on having names to insert. MySQL and MariaDB get their
// own wording; every other kind gets the last text.
QString BadgeTexts::readOnlyHelp(const std::optional<std::vector<std::string>>& serverAccess, const DBKind& kind) {
    const QString rights = joinedRights(serverAccess);
    if (kind.isSQLite()) return QStringLiteral("Read-only. The file is opened read-only, SQLite refuses every write.");
    if (rights.isEmpty()) return QStringLiteral("Read-only. Every query runs in a read-only transaction.");
    if (kind.value() == DBKind::Case::Mysql || kind.value() == DBKind::Case::Mariadb)
        return QStringLiteral(
                   "Read-only, but this login has %1. It could read or write files on the database server "
                   "(LOAD DATA, INTO OUTFILE). A login without those rights is safer.")
            .arg(rights);
    return QStringLiteral(
               "Read-only, but this role has %1. It could run programs or write files on the database server. "
               "SQL that would (COPY \u2026 PROGRAM, lo_export, \u2026) is refused. A role without those rights "
               "is safer.")
        .arg(rights);
}

ReadOnlyLook BadgeTexts::readOnly(const std::optional<std::vector<std::string>>& serverAccess, const DBKind& kind) {
    ReadOnlyLook look;
    look.privileged = holdsRights(serverAccess);
    // The privileged label ends in the separator because the view draws "SU" after it in its own
    // colour. Dropping the separator here would join the two words on screen.
    look.label = look.privileged ? QStringLiteral("RO") + QString::fromUtf16(kBadgeSeparator) : QStringLiteral("RO");
    look.toolTip = readOnlyHelp(serverAccess, kind);
    look.accessibleName = look.privileged ? QStringLiteral("Read-only, privileged role") : QStringLiteral("Read-only");
    return look;
}

}  // namespace tolvan::ui
