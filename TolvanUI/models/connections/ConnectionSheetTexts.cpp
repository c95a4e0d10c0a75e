/*
 * Turns the sheet's connection, port text and password into what the sheet shows and what Test or
 * Add sends. The functions keep no state between calls: each answers from its arguments, the
 * kind's own tables and a few constants. Port text runs through parsePort and portFor for both the
 * validity checks and the request, so what canSave accepts is what saveRequest sends. Pasted text
 * has its passwords cut line by line, first the assignments of an env file, then URLs. The rest
 * picks wording, where unknown kinds and unlisted values fall back to their raw text or a default.
 */
#include "TolvanUI/models/connections/ConnectionSheetTexts.h"

#include <algorithm>

#include <QStringList>

#include "TolvanCore/text/Slug.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/ProjectSharing.h"
#include "TolvanUI/models/projects/MemberIds.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

QString connectionSheetText(const std::string& text) { return QString::fromStdString(text); }

// A kind without a default port of its own gets 5432, so callers always have a number to use.
std::int64_t connectionSheetDefaultPort(const DBKind& kind) { return kind.defaultPort().value_or(5432); }

}  // namespace

// The idle timeout is derived from the environment, so the two must change together. The port
// matches the Postgres kind set above it.
DBConnection ConnectionSheetTexts::newConnection() {
    DBConnection c;
    c.kind = DBKind::postgres();
    c.host = "localhost";
    c.port = 5432;
    c.sslmode = "prefer";
    c.environment = DBEnvironment::Local;
    c.maxRows = 100000;
    c.timeoutSeconds = 30;
    c.maxConnections = 3;
    c.idleTimeoutSeconds = defaultIdleTimeoutSeconds(DBEnvironment::Local);
    c.access = DBAccess::ReadOnly;
    c.remoteWrites = false;
    c.agentQueries.reset();
    return c;
}

// A kind this build does not know is shown by its raw text, since it has no display name to rely
// on.
QString ConnectionSheetTexts::kindName(const DBKind& kind) {
    return isKnown(kind) ? connectionSheetText(kind.displayName()) : connectionSheetText(kind.text());
}

// The order decides: an edit wins over an import source, and a source wins over the kind. With
// source "shop" the title is "New Connection from shop's .env".
QString ConnectionSheetTexts::title(const std::optional<DBConnection>& editing, const std::optional<QString>& source,
                                    const DBKind& kind) {
    if (editing) return QStringLiteral("Edit ") + connectionSheetText(editing->name);
    if (source) return QStringLiteral("New Connection from ") + *source + QStringLiteral("'s .env");
    if (!isKnown(kind)) return QStringLiteral("New Connection");
    return QStringLiteral("New ") + kindName(kind) + QStringLiteral(" Connection");
}

// Gives a number only for an optional sign followed by ASCII digits. "+5433" gives 5433 and "-1"
// gives -1, while "", "+" and "54 32" give none. The range is not judged here; portOutOfRange does
// that.
std::optional<std::int64_t> ConnectionSheetTexts::parsePort(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    qsizetype start = 0;
    if (text.front() == u'+' || text.front() == u'-') start = 1;
    if (start == text.size()) return std::nullopt;
    // Compared with '0' to '9' directly, so digits of other scripts and blanks, which toLongLong
    // would trim at the ends, are refused.
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    bool ok = false;
    // QString::toLongLong accepts the sign and refuses what overflows.
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// Text that parsePort cannot read, the empty field included, stands for the kind's default port.
std::int64_t ConnectionSheetTexts::portFor(const DBKind& kind, const QString& portText) {
    return parsePort(portText).value_or(connectionSheetDefaultPort(kind));
}

// Judges the port that would be sent, not the raw text: "-1" parses and is held against the
// bounds, while an empty field is judged as the default port. SQLite has no port, so leftover port
// text must not block it.
bool ConnectionSheetTexts::portOutOfRange(const DBKind& kind, const QString& portText) {
    if (kind.isSQLite()) return false;
    const std::int64_t port = portFor(kind, portText);
    return port < kLowestPort || port > kHighestPort;
}

// An empty name does not block saving, because saveRequest fills it from the database. An unknown
// kind is refused first, since none of the rules below can be applied to it.
bool ConnectionSheetTexts::canSave(const DBConnection& connection, const std::optional<DBConnection>& editing,
                                   bool ownBox, const QString& portText) {
    if (!isKnown(connection.kind)) return false;
    if (connection.kind.isSQLite()) {
        // The file of a connection on another computer is not repointed here.
        if (!ownBox && editing && editing->kind.isSQLite()) return connection.database == editing->database;
        // The path must be absolute: "/srv/shop.db" passes, "data/shop.db" and an empty path do
        // not.
        return connection.database.starts_with('/');
    }
    if (portOutOfRange(connection.kind, portText)) return false;
    return !connection.database.empty() && !connection.user.empty();
}

// "/srv/shop.sqlite" gives "shop", "a.tar.gz" gives "a.tar" and ".env" stays ".env". A path that
// ends in a slash gives an empty string.
std::string ConnectionSheetTexts::fileStem(const std::string& path) {
    const auto slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = last.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot != std::string::npos && dot > 0) last.erase(dot);
    return last;
}

// The order matters: the name is filled first, because an empty id is made from it, and the id
// must exist before it is checked against `taken`. For "/srv/shop.db" with no name or id, the name
// becomes "shop" and the id its slug.
SaveConnection ConnectionSheetTexts::saveRequest(DBConnection connection, const QString& portText,
                                                 const QString& password, const std::optional<DBConnection>& editing,
                                                 const std::vector<std::string>& taken) {
    if (connection.kind.isSQLite()) {
        // Server values left from another kind chosen earlier are dropped, so a SQLite request
        // carries no host, port or user.
        connection.host.clear();
        connection.port = 0;
        connection.user.clear();
        if (connection.name.empty()) connection.name = fileStem(connection.database);
    } else {
        connection.port = portFor(connection.kind, portText);
        if (connection.name.empty()) connection.name = connection.database;
    }
    if (connection.id.empty()) connection.id = slugify(connection.name);
    // An import's id is as likely to be taken as a name's slug ("shop").
    if (!editing && !connection.id.empty()) connection.id = MemberIds::unique(connection.id, connection.id, taken);
    SaveConnection out;
    // An empty password field leaves out.password unset instead of sending an empty string. This
    // reads connection.kind, so it has to come before the move below.
    if (!password.isEmpty() && !connection.kind.isSQLite()) out.password = password.toStdString();
    out.connection = std::move(connection);
    return out;
}

namespace {

// Whether every bracket that opens in `text` closes in it, in order.
bool connectionSheetBracketsBalance(const QString& text) {
    // Used as a stack of open brackets: a closing one must match the last character, so "(a[b])"
    // passes and "(a[b)]" does not.
    QString open;
    for (const QChar c : text) {
        if (c == u'(' || c == u'[' || c == u'{') {
            open.append(c);
        } else if (c == u')' || c == u']' || c == u'}') {
            const QChar want = c == u')' ? u'(' : c == u']' ? u'[' : u'{';
            if (open.isEmpty() || open.back() != want) return false;
            open.chop(1);
        }
    }
    return open.isEmpty();
}

}  // namespace

namespace {

// Quotes, backticks and blanks count as ends too, so a URL quoted in an env line or set in running
// text does not swallow what follows it.
bool connectionSheetEndsAuthority(QChar c) {
    return c == u'/' || c == u'?' || c == u'#' || c.isSpace() || c == u'"' || c == u'\'' || c == u'`';
}

// "app:secret@db" in each "scheme://app:secret@db/..." loses ":secret".
QString connectionSheetWithoutUserPasswords(QString text) {
    qsizetype from = 0;
    while ((from = text.indexOf(QStringLiteral("://"), from)) >= 0) {
        const qsizetype start = from + 3;
        qsizetype end = start;
        while (end < text.size() && !connectionSheetEndsAuthority(text[end])) ++end;
        // The last "@" ends the user part: a password may hold one unencoded.
        const qsizetype at = text.lastIndexOf(u'@', end - 1);
        // Without an "@" inside this URL the colon belongs to the port, as in "://db:5432/", and
        // stays.
        if (at >= start) {
            const qsizetype colon = text.indexOf(u':', start);
            if (colon >= 0 && colon < at) text.remove(colon, at - colon);
        }
        // Moving on past this "://" keeps the loop going forward; the removal above touched only
        // text after `start`.
        from = start;
    }
    return text;
}

// "...?sslmode=require&password=secret" loses "secret".
QString connectionSheetWithoutPasswordItems(QString text) {
    static const QString kNames[] = {QStringLiteral("password="), QStringLiteral("pass=")};
    for (const QString& name : kNames) {
        qsizetype from = 0;
        while ((from = text.indexOf(name, from, Qt::CaseInsensitive)) >= 0) {
            // The name counts only right after "?" or "&", so "?bypass=1" is left alone. The match
            // ignores case.
            const bool item = from > 0 && (text[from - 1] == u'?' || text[from - 1] == u'&');
            const qsizetype start = from + name.size();
            if (item) {
                qsizetype end = start;
                while (end < text.size() && text[end] != u'&' && text[end] != u'#' && !text[end].isSpace() &&
                       text[end] != u'"' && text[end] != u'\'')
                    ++end;
                // Only the value goes: "?password=x&sslmode=require" becomes
                // "?password=&sslmode=require".
                text.remove(start, end - start);
            }
            from = start;
        }
    }
    return text;
}

}  // namespace

QString ConnectionSheetTexts::withoutPasswords(const QString& pasted) {
    QStringList lines = pasted.split(u'\n');
    for (QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        QString key = equals > 0 ? line.left(equals).trimmed() : QString();
        if (key.startsWith(QStringLiteral("export "))) key = key.mid(7).trimmed();
        const bool envLine = !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
            return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'_' || c == u'.';
        });
        if (envLine && key.contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive)) {
            // A carriage return of a Windows line end stays where it was.
            const bool carriage = line.endsWith(u'\r');
            line = line.left(equals + 1) + (carriage ? QStringLiteral("\r") : QString());
            continue;
        }
        line = connectionSheetWithoutPasswordItems(connectionSheetWithoutUserPasswords(line));
    }
    return lines.join(u'\n');
}

// Returns two words at most: "15.18 (Debian 15.18-1.pgdg120+1)" gives "15.18". The result is empty
// when there are no words or when even the first one leaves a bracket open; resultLine then leaves
// the version out.
QString ConnectionSheetTexts::shortVersion(const QString& serverVersion) {
    const QStringList words = serverVersion.split(u' ', Qt::SkipEmptyParts);
    // Cutting "15.18 (Debian 15.18-1.pgdg120+1)" after two words would leave
    // a bracket open; the cut moves back to a word where the brackets close.
    for (qsizetype count = std::min<qsizetype>(2, words.size()); count > 0; --count) {
        const QString cut = words.mid(0, count).join(u' ');
        if (connectionSheetBracketsBalance(cut)) return cut;
    }
    return {};
}

// One line for several states, so the order is the rule: a save error hides a running test, and a
// running test hides an earlier result. With none of them the line stays as constructed. A success
// reads like "Connected · 15.18 · 12 ms".
ConnectionSheetTexts::ResultLine ConnectionSheetTexts::resultLine(const std::optional<QString>& saveError, bool testing,
                                                                  const std::optional<ConnectionTest>& test) {
    ResultLine line;
    if (saveError) {
        line.lead = *saveError;
        line.tone = ResultLine::Tone::Error;
        line.help = *saveError;
    } else if (testing) {
        line.rest = QStringLiteral("Connecting…");
    } else if (test && test->ok) {
        line.lead = QStringLiteral("Connected");
        line.tone = ResultLine::Tone::Success;
        const QString version =
            test->serverVersion ? shortVersion(connectionSheetText(*test->serverVersion)) : QString();
        if (!version.isEmpty()) line.rest += QStringLiteral(" · ") + version;
        line.rest += QStringLiteral(" · ") + QString::number(test->durationMs) + QStringLiteral(" ms");
    } else if (test) {
        line.lead = QStringLiteral("Failed");
        line.tone = ResultLine::Tone::Error;
        line.rest =
            QStringLiteral(" · ") + (test->error ? connectionSheetText(*test->error) : QStringLiteral("unknown error"));
        line.help = test->error ? connectionSheetText(*test->error) : QString();
    }
    return line;
}

// The projects that share the connection are named only when there are some; `exceptProject` is
// handed on to that lookup.
QString ConnectionSheetTexts::removalNote(const DBConnection& connection, const std::vector<Project>& projects,
                                          const std::optional<std::string>& exceptProject) {
    QString note = QStringLiteral(
        "Tolvanbox forgets it on this box, and its saved password goes with it (from the keyring). SQL and table "
        "cards that use it stop working. The database itself is not touched.");
    const std::vector<Project> others =
        ProjectSharing::projects(connection.id, ProjectSharing::Kind::Connection, projects, exceptProject);
    if (others.empty()) return note;
    QStringList names;
    for (const Project& p : others) names << connectionSheetText(p.name);
    return note + QStringLiteral(" It also leaves ") + names.join(QStringLiteral(", ")) + QStringLiteral(".");
}

// Returns none when the import can be used as it is. For SQLite the box is checked before the
// path, since choosing a file helps only on the computer that has it.
std::optional<QString> ConnectionSheetTexts::importNote(const ImportedConnection& imported, bool ownBox) {
    const DBConnection& c = imported.connection;
    if (c.kind.isSQLite()) {
        if (!ownBox)
            return QStringLiteral("A SQLite file is set on the computer that has it. Add this connection there.");
        if (c.database.starts_with('/')) return std::nullopt;
        return QStringLiteral("The file \"") + connectionSheetText(c.database) +
               QStringLiteral("\" is relative to the project. Choose it (Choose…) or read the project's .env file.");
    }
    static const char* const kDockerHosts[] = {"postgres", "pgsql", "db", "database", "mysql", "mariadb"};
    // The whole host must match, case included: "db" gets the note, "db.example" does not.
    for (const char* host : kDockerHosts)
        if (c.host == host)
            return QStringLiteral("The host is \"") + connectionSheetText(c.host) +
                   QStringLiteral(
                       "\", a docker-internal name. From the computer it is usually localhost with the "
                       "mapped port.");
    return std::nullopt;
}

// Away from the own box SQLite is offered only while an existing SQLite connection is edited, so
// its current kind is still in the list. kindLocked holds the choice fixed in that case.
std::vector<DBKind> ConnectionSheetTexts::kindsOffered(bool ownBox, const DBKind& kind,
                                                       const std::optional<DBConnection>& editing) {
    const std::vector<DBKind> base{DBKind::postgres(), DBKind::mysql(), DBKind::mariadb(), DBKind::sqlite()};
    if (ownBox) return base;
    if (kind.isSQLite() && editing && editing->kind.isSQLite()) return base;
    return {DBKind::postgres(), DBKind::mysql(), DBKind::mariadb()};
}

bool ConnectionSheetTexts::kindLocked(bool ownBox, const DBKind& kind, const std::optional<DBConnection>& editing) {
    // An unknown kind is in none of the lists from kindsOffered, so switching away from it could
    // not be undone here.
    if (!isKnown(kind)) return true;
    return !ownBox && editing && editing->kind.isSQLite();
}

// A value missing from the kind's choices is shown as it is, so a mode set elsewhere stays
// visible.
QString ConnectionSheetTexts::sslLabel(const DBKind& kind, const std::string& value) {
    for (const SSLModeChoice& choice : kind.sslModes())
        if (choice.value == value) return QString::fromUtf8(choice.label.data(), qsizetype(choice.label.size()));
    return connectionSheetText(value);
}

QString ConnectionSheetTexts::transportTitle(const DBKind& kind) {
    return kind.value() == DBKind::Case::Postgres ? QStringLiteral("SSL") : QStringLiteral("TLS");
}

QString ConnectionSheetTexts::databasePlaceholder(const DBKind& kind) {
    return kind.value() == DBKind::Case::Postgres ? QStringLiteral("postgres") : QStringLiteral("shop");
}

QString ConnectionSheetTexts::userPlaceholder(const DBKind& kind) {
    return kind.value() == DBKind::Case::Postgres ? QStringLiteral("postgres") : QStringLiteral("root");
}

QString ConnectionSheetTexts::environmentLabel(DBEnvironment environment) {
    switch (environment) {
        case DBEnvironment::Local: return QStringLiteral("Local");
        case DBEnvironment::Staging: return QStringLiteral("Staging");
        case DBEnvironment::Production: return QStringLiteral("Production");
    }
    // Reached only by a value outside the enumerators, which the switch does not stop at compile
    // time.
    return QStringLiteral("Local");
}

// Preview and direct access read the same for each kind. Read-only leaves the first switch,
// because its text names what enforces it for that kind.
QString ConnectionSheetTexts::accessText(DBAccess access, const DBKind& kind) {
    switch (access) {
        case DBAccess::Preview:
            return QStringLiteral("Every run rolls back and shows what it would do, Apply (") +
                   KeyText::command("sql.run") + QStringLiteral(") commits.");
        case DBAccess::Direct: return QStringLiteral("Every run commits, like auto-commit. No preview, no undo.");
        case DBAccess::ReadOnly: break;
    }
    switch (kind.value()) {
        case DBKind::Case::Sqlite: return QStringLiteral("Every run is read-only, the file is opened read-only.");
        case DBKind::Case::Mysql: return QStringLiteral("Every run is read-only, MySQL refuses any write.");
        case DBKind::Case::Mariadb: return QStringLiteral("Every run is read-only, MariaDB refuses any write.");
        // Covers Postgres and also kinds without a case above, so an unknown kind gets the
        // Postgres wording.
        default: return QStringLiteral("Every run is read-only, Postgres refuses any write.");
    }
}

QString ConnectionSheetTexts::runsFooter(DBAccess access, const DBKind& kind) {
    return accessText(access, kind) + QStringLiteral(" Agents only read.");
}

// Built once and returned by reference, which stays valid while the program runs. The order is not
// numeric: 0, which idleLabel calls "Never", stands last. A choice added here needs a label there
// too, or it shows in seconds.
const std::vector<std::int64_t>& ConnectionSheetTexts::idleChoices() {
    static const std::vector<std::int64_t> choices{60, 120, 300, 600, 900, 1800, 3600, 0};
    return choices;
}

QString ConnectionSheetTexts::idleLabel(std::int64_t seconds) {
    switch (seconds) {
        case 60: return QStringLiteral("1 min");
        case 120: return QStringLiteral("2 min");
        case 300: return QStringLiteral("5 min");
        case 600: return QStringLiteral("10 min");
        case 900: return QStringLiteral("15 min");
        case 1800: return QStringLiteral("30 min");
        case 3600: return QStringLiteral("1 hour");
        case 0: return QStringLiteral("Never");
        // A timeout that is not among the choices still gets a label: 90 gives "90 s".
        default: return QString::number(seconds) + QStringLiteral(" s");
    }
}

QString ConnectionSheetTexts::openConnectionsHelp(const DBKind& kind) {
    if (kind.isSQLite())
        return QStringLiteral("Handles kept open on the file. More keep a long query from blocking browsing.");
    return QStringLiteral(
        "Kept open per database. More keep a long query from blocking browsing, fewer are lighter on the server.");
}

}  // namespace tolvan::ui
