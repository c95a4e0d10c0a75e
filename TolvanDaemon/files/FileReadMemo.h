#pragma once
// What the file service remembers of recent reads: per key (root id, NUL,
// path as sent) the stamp and etag of the bytes it read, so a client polling
// with its etag is answered "unchanged" with one stat and no read; and per
// key git's ignore answer with the stamps of every file that could change
// it. Each table is bounded by emptying it whole when a new key would make
// it larger than kMaxEntries. A plain value; the file service guards it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/io/FileStamp.h"

namespace tolvan {

// The git folder and the common git folder of a checkout folder: its ".git"
// folder, or the folders a ".git" file's "gitdir:" line and "commondir" name.
struct GitFolders {
    std::string gitDir;
    std::string commonDir;
};
GitFolders gitFolders(const std::string& checkout);

// The home folder ($HOME when set, even empty) and the configuration folder
// ($XDG_CONFIG_HOME when set and not empty, else home + "/.config").
struct UserConfigFolders {
    std::string home;
    std::string config;
};
UserConfigFolders userConfigFolders();

struct FileReadMemo {
    static constexpr std::size_t kMaxEntries = 1024;
    // A read is trusted only when it happened this long after the file's
    // last change: a change within the same clock tick would go unseen.
    static constexpr std::int64_t kTrustAfterNanos = 2'000'000'000;

    struct Entry {
        FileStamp stamp;
        std::string etag;
        std::int64_t readAtNanos = 0;
    };
    using Signature = std::vector<std::optional<FileStamp>>;
    struct Ignore {
        Signature signature;
        bool ignored = false;
    };

    std::map<std::string, Entry> entries;
    std::map<std::string, Ignore> ignores;

    static std::string key(std::string_view root, std::string_view path);

    // Whether the file with `stamp` still has `etag` by the entry of `key`.
    bool unchanged(const std::string& key, std::string_view etag, const FileStamp& stamp) const;
    void record(const std::string& key, Entry entry);
    void forget(const std::string& key) { entries.erase(key); }

    // The stamps of every file whose change could change git's ignore answer
    // for `path` below the checkout `rootReal`.
    static Signature signature(const std::string& rootReal, std::string_view path);
    std::optional<bool> cachedIgnore(const std::string& key, const Signature& signature) const;
    void recordIgnore(const std::string& key, Ignore ignore);

    // Drops every entry of the root (keys that begin with the id and NUL).
    void forgetRoot(std::string_view root);
};

}  // namespace tolvan
