#include "TolvanDaemon/files/FileReadMemo.h"

#include <algorithm>
#include <cstdlib>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

std::optional<std::string> readSmallText(const std::string& path) {
    try {
        return readFileIfExists(path, 64 * 1024);
    } catch (...) {
        return std::nullopt;
    }
}

std::string joined(const std::string& base, std::string_view value) {
    if (value.starts_with('/')) return std::string(value);
    return base + "/" + std::string(value);
}

template <class Map>
void storeBounded(Map& map, const std::string& key, typename Map::mapped_type value) {
    if (map.size() >= FileReadMemo::kMaxEntries && !map.contains(key)) map.clear();
    map[key] = std::move(value);
}

template <class Map>
void erasePrefix(Map& map, const std::string& prefix) {
    for (auto it = map.lower_bound(prefix); it != map.end() && it->first.starts_with(prefix);) it = map.erase(it);
}

}  // namespace

GitFolders gitFolders(const std::string& checkout) {
    const std::string dotGit = checkout + "/.git";
    const auto text = readSmallText(dotGit);
    if (!text || !text->starts_with("gitdir:")) return {dotGit, dotGit};
    const std::string gitDir = joined(checkout, trimWhitespaceAndLineEnds(std::string_view(*text).substr(7)));
    const auto common = readSmallText(gitDir + "/commondir");
    if (!common) return {gitDir, gitDir};
    return {gitDir, joined(gitDir, trimWhitespaceAndLineEnds(*common))};
}

UserConfigFolders userConfigFolders() {
    UserConfigFolders folders;
    const char* home = std::getenv("HOME");
    folders.home = home != nullptr ? std::string(home) : homeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    folders.config = config != nullptr && *config != '\0' ? std::string(config) : folders.home + "/.config";
    return folders;
}

std::string FileReadMemo::key(std::string_view root, std::string_view path) {
    std::string key(root);
    key.push_back('\0');
    key.append(path);
    return key;
}

bool FileReadMemo::unchanged(const std::string& key, std::string_view etag, const FileStamp& stamp) const {
    const auto it = entries.find(key);
    if (it == entries.end() || it->second.etag != etag || !(it->second.stamp == stamp)) return false;
    return it->second.readAtNanos - std::max(stamp.mtimeNanos, stamp.ctimeNanos) >= kTrustAfterNanos;
}

void FileReadMemo::record(const std::string& key, Entry entry) { storeBounded(entries, key, std::move(entry)); }

FileReadMemo::Signature FileReadMemo::signature(const std::string& rootReal, std::string_view path) {
    std::vector<std::string> files{rootReal + "/.gitignore"};
    std::string prefix;
    std::size_t start = 0;
    std::vector<std::string_view> pieces;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) pieces.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        prefix += (i == 0 ? "" : "/") + std::string(pieces[i]);
        files.push_back(rootReal + "/" + prefix + "/.gitignore");
    }
    const GitFolders git = gitFolders(rootReal);
    files.push_back(git.gitDir + "/index");
    files.push_back(git.commonDir + "/info/exclude");
    files.push_back(git.commonDir + "/config");
    const UserConfigFolders user = userConfigFolders();
    files.push_back(user.home + "/.gitconfig");
    files.push_back(user.config + "/git/config");
    files.push_back(user.config + "/git/ignore");
    Signature signature;
    signature.reserve(files.size());
    for (const auto& file : files) signature.push_back(fileStamp(file));
    return signature;
}

std::optional<bool> FileReadMemo::cachedIgnore(const std::string& key, const Signature& signature) const {
    const auto it = ignores.find(key);
    if (it == ignores.end() || it->second.signature != signature) return std::nullopt;
    return it->second.ignored;
}

void FileReadMemo::recordIgnore(const std::string& key, Ignore ignore) {
    storeBounded(ignores, key, std::move(ignore));
}

void FileReadMemo::forgetRoot(std::string_view root) {
    const std::string prefix = key(root, "");
    erasePrefix(entries, prefix);
    erasePrefix(ignores, prefix);
}

}  // namespace tolvan
