#pragma once
// The connection sheet's pure rules and wording: its title, what may be
// tested or saved, the record Save and Test send, the port text read as a
// number, the line beside Test, the removal note, the import note, the
// transport, access and idle labels and the kinds offered. Nothing here
// touches the box or the file system. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBEnvironment.h"
#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/SaveConnection.h"

namespace tolvan {
struct Project;
}

namespace tolvan::ui {

struct ConnectionSheetTexts {
    ConnectionSheetTexts() = delete;

    // The line beside Test: a coloured lead ("Connected", "Failed", an error)
    // followed by plain text; nothing when `lead` and `rest` are empty.
    struct ResultLine {
        enum class Tone { Plain, Success, Error };
        QString lead;
        Tone tone = Tone::Plain;
        QString rest;
        QString help;
        bool operator==(const ResultLine&) const = default;
    };

    static constexpr std::int64_t kLowestPort = 1;
    static constexpr std::int64_t kHighestPort = 65535;
    static constexpr const char* kPortProblem = "The port is a number from 1 to 65535.";
    static constexpr const char* kPasteFailed =
        "No database found in it yet. A .env with DB_ or DATABASE_URL, or a postgres://, mysql:// or mariadb:// URL.";
    static constexpr const char* kRemoteLocked = "Set on the computer that has the connection.";
    static constexpr const char* kRemoteFileLocked = "Set on the computer that has the file.";
    static constexpr const char* kAgentsCaption =
        "Coding agents connected over tolvand mcp can run SELECTs on this connection. Always read-only, rows and "
        "time capped, every query listed under Server.";

    // The connection a new sheet starts from.
    static DBConnection newConnection();

    static QString title(const std::optional<DBConnection>& editing, const std::optional<QString>& source,
                         const DBKind& kind);
    // The kind's name as the sheet shows it: an unknown kind's own text.
    static QString kindName(const DBKind& kind);
    static bool isKnown(const DBKind& kind) { return kind.value() != DBKind::Case::Unknown; }

    // A whole decimal number with an optional sign and no blanks that fits
    // 64 bits; none otherwise.
    static std::optional<std::int64_t> parsePort(const QString& text);
    // The port a server kind saves: the text's number, else the kind's default.
    static std::int64_t portFor(const DBKind& kind, const QString& portText);
    // A server kind's port text that reads as a number outside 1 to 65535;
    // the box refuses those too.
    static bool portOutOfRange(const DBKind& kind, const QString& portText);
    static bool canSave(const DBConnection& connection, const std::optional<DBConnection>& editing, bool ownBox,
                        const QString& portText);
    // A new connection (`editing` absent) never takes an id in `taken`: the
    // box stores a save over the connection that holds its id, so a free
    // "-2", "-3", ... is appended. An edit keeps its id.
    static SaveConnection saveRequest(DBConnection connection, const QString& portText, const QString& password,
                                      const std::optional<DBConnection>& editing,
                                      const std::vector<std::string>& taken);
    // The last path component without its extension.
    static std::string fileStem(const std::string& path);

    // A pasted text with every password taken out: the password of each
    // URL's user part ("postgres://app:secret@db/shop" gives
    // "postgres://app@db/shop"), the value of each URL item named password
    // and of each .env line whose key holds "PASSWORD". The rest stays as
    // typed, so reading it again finds the same connection.
    static QString withoutPasswords(const QString& pasted);

    // The first two words of a server version, or the first alone when two
    // would leave a bracket open; empty when even one would.
    static QString shortVersion(const QString& serverVersion);
    static ResultLine resultLine(const std::optional<QString>& saveError, bool testing,
                                 const std::optional<ConnectionTest>& test);

    static QString removalNote(const DBConnection& connection, const std::vector<Project>& projects,
                               const std::optional<std::string>& exceptProject);
    static std::optional<QString> importNote(const ImportedConnection& imported, bool ownBox);

    // Kinds the kind switcher offers, in order.
    static std::vector<DBKind> kindsOffered(bool ownBox, const DBKind& kind,
                                            const std::optional<DBConnection>& editing);
    static bool kindLocked(bool ownBox, const DBKind& kind, const std::optional<DBConnection>& editing);
    static QString sslLabel(const DBKind& kind, const std::string& value);
    static QString transportTitle(const DBKind& kind);
    static QString databasePlaceholder(const DBKind& kind);
    static QString userPlaceholder(const DBKind& kind);

    static QString environmentLabel(DBEnvironment environment);
    static QString accessText(DBAccess access, const DBKind& kind);
    // The footer of "Runs": the access sentence and what agents may do.
    static QString runsFooter(DBAccess access, const DBKind& kind);
    static const std::vector<std::int64_t>& idleChoices();
    static QString idleLabel(std::int64_t seconds);
    static QString openConnectionsHelp(const DBKind& kind);
};

}  // namespace tolvan::ui
