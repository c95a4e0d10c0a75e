#pragma once
// A connections file: one ConnectionBundle as indented JSON with sorted
// keys, exactly as the box made it. Reading takes only a regular file of a
// sane size and never quotes the file's content in its error, since the
// content may hold passwords. Writing goes through a temporary file beside
// the target and a rename; a file that carries passwords is readable by its
// owner alone from its first byte. Plain value; any thread.

#include <cstdint>
#include <expected>
#include <optional>

#include <QByteArray>
#include <QString>

#include "TolvanCore/db/bundles/ConnectionBundle.h"

namespace tolvan::ui {

struct ConnectionsFile {
    static constexpr std::int64_t kMaxBytes = 8 * 1024 * 1024;
    static constexpr const char* kSuggestedName = "tolvanbox-connections.json";
    static constexpr const char* kNameFilter = "JSON files (*.json)";

    ConnectionBundle bundle;

    bool holdsPasswords() const { return bundle.passwords != PasswordExport::None; }
    // The file's bytes: the bundle indented, one member per line, keys sorted.
    QByteArray data() const;
    // The document a file's bytes hold; the error names what is wrong
    // without quoting them.
    static std::expected<ConnectionsFile, QString> fromData(const QByteArray& data);
    // Reads a picked file: a regular file of at most 8 MiB.
    static std::expected<ConnectionsFile, QString> read(const QString& path);
    // Writes the file at `path` (a new file or a regular one it replaces);
    // the error as a sentence, none when written. Nothing is left behind
    // after a failure.
    std::optional<QString> write(const QString& path) const;

    bool operator==(const ConnectionsFile&) const = default;
};

}  // namespace tolvan::ui
