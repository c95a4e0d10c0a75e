#pragma once
// Saved SQL snippets, kept whole in "snippets.json" in the data folder (one
// pretty-printed JSON array in saving order), and the rendering of their
// {{name}} placeholders into SQL with bound parameters.
//
// Thread rule: every public method runs whole under mutex_, file writes
// included; snippets are few and small. `render` keeps no state and may run
// on any thread.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

class SnippetStore {
public:
    using Values = std::map<std::string, std::string>;

    // Creates the folder (and its parents) and reads "snippets.json". A file
    // that is not a list of snippets (garbage, cut short, empty, a folder in
    // its place, or holding snippets that do not decode) is moved aside with
    // one line on `log` naming it; the snippets that did decode are kept and
    // written to a fresh file. Throws std::system_error when the folder
    // cannot be made or the file cannot be read or moved aside.
    explicit SnippetStore(std::filesystem::path folder, LogSink log = standardErrorSink());
    SnippetStore(const SnippetStore&) = delete;
    SnippetStore& operator=(const SnippetStore&) = delete;

    // Sorted by name, case-insensitively in the user's locale; ties keep the
    // file's order.
    std::vector<Snippet> list() const;

    // notFound "no snippet <id>".
    Snippet snippet(const std::string& id) const;

    // Checks the id (a slug of a-z, 0-9 and "-"), that the sql is not blank,
    // and that the sql renders without values; then replaces the snippet of
    // that id in place or appends it, and writes the file. A write that
    // fails leaves the list as it was, in memory too (diskFull when the disk
    // has no room).
    Snippet save(const Snippet& snippet);

    // notFound "no snippet <id>"; a failed write keeps the snippet.
    void deleteSnippet(const std::string& id);

    // Replaces each placeholder by a bind marker of the dialect, or by a
    // quoted name where the statement needs one. Without `values` only checks
    // that the text can render (the check made on save). Throws DaemonError
    // invalid for text that cannot render or a missing or unusable value.
    static RenderedSQL render(std::string_view sql, const std::optional<Values>& values, SQLDialect dialect);

    const std::filesystem::path& file() const { return file_; }

private:
    void writeLocked() const;

    const std::filesystem::path file_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::vector<Snippet> snippets_;  // file order
};

}  // namespace tolvan
