/*
 * Turns git's own listing of a repository's configuration into a GitConfigScan and answers
 * questions from it. load runs git twice, gives the listing to parse, then adds further files the
 * result depends on, as the listing need not name them all. The queries read only what parse and
 * load have filled in and never run git. overrides compares the caller's trusted hash with
 * driverFingerprint, which hashes exactly what localDrivers returns, so a change to that selection
 * or its order also changes which trust still holds.
 */
#include "TolvanDaemon/git/GitConfigScan.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <map>
#include <set>

#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/text/HexString.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {
namespace {

std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) lf = text.size();
        if (lf > start) lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

bool anyConditionStarts(const GitConfigScan& scan, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(scan.conditions.begin(), scan.conditions.end(), [&](const std::string& c) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return c.starts_with(p); });
    });
}

void addOnce(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// A variable that is set counts even when it is empty.
std::string variableOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : fallback;
}

}  // namespace

std::optional<std::string> GitConfigScan::realCheckoutOf(const std::string& repo) {
    char buffer[PATH_MAX];
    if (::realpath(repo.c_str(), buffer) == nullptr) return std::nullopt;
    return std::string(buffer);
}

GitConfigScan GitConfigScan::load(const std::string& repo) {
    const GitRunner runner{repo, GitRunner::Mode::Read, std::nullopt, true};
    // The two runs are independent; the listing is the one whose failure
    // counts.
    auto locating = std::async(std::launch::async, [&runner] {
        // A failure here becomes empty text, which yields no lines and so leaves located false:
        // the scan is still answered, but cacheable refuses it.
        try {
            return runner.run({"rev-parse", "--absolute-git-dir", "--git-common-dir"}).text();
        } catch (...) {
            return std::string();
        }
    });
    GitRunner::Options listingOptions;
    listingOptions.maxBytes = kListingMaxBytes;
    listingOptions.ok = {0, 1};
    std::optional<GitRunner::Output> listing;
    std::exception_ptr listingError;
    try {
        listing = runner.run({"config", "-z", "--show-scope", "--show-origin", "--list"}, listingOptions);
    } catch (...) {
        listingError = std::current_exception();
    }
    const std::vector<std::string> lines = nonEmptyLines(locating.get());
    if (listingError) std::rethrow_exception(listingError);

    GitConfigScan scan = parse(listing->data, repo);
    std::vector<std::string> extra;
    // Exactly one line per requested directory is expected. A path that itself contains a line
    // feed gives more, and the scan then counts as not located.
    scan.located = lines.size() == 2;
    if (scan.located) {
        const std::string& gitDir = lines[0];
        // git may name the common directory relative to where it ran: ".git" in "/w/app" becomes
        // "/w/app/.git". The git directory was asked for as absolute and needs no such step.
        const std::string commonDir = resolvePath(lines[1], repo);
        extra.push_back(commonDir + "/config");
        extra.push_back(gitDir + "/config.worktree");
        // An "onbranch:" include switches on and off with the checked-out branch, so HEAD is an
        // input like any configuration file. It is taken from gitDir because each linked worktree
        // has its own HEAD.
        if (anyConditionStarts(scan, {"onbranch:"})) extra.push_back(gitDir + "/HEAD");
    }
    // Moving the checkout or redirecting a link can change which "gitdir" includes match without
    // touching any configuration file, so the resolved location is recorded too.
    if (anyConditionStarts(scan, {"gitdir:", "gitdir/i:"})) scan.realCheckout = realCheckoutOf(repo);
    const std::string dotGit = repo + "/.git";
    struct stat st {};
    // In a linked worktree ".git" is a file pointing at the git directory, and rewriting it
    // selects another configuration. stat follows links, so a link to a directory is left out.
    if (::stat(dotGit.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) extra.push_back(dotGit);
    const std::string home = homeFolder();
    // These are added without checking that they exist: a file created later would change the
    // listing just as an edit does.
    extra.push_back(variableOr("GIT_CONFIG_GLOBAL", home + "/.gitconfig"));
    extra.push_back(variableOr("XDG_CONFIG_HOME", home + "/.config") + "/git/config");
    extra.push_back(variableOr("GIT_CONFIG_SYSTEM", "/etc/gitconfig"));
    for (const std::string& file : extra) addOnce(scan.files, file);
    return scan;
}

// Below "/w/app/.git", "../shared.inc" becomes "/w/app/shared.inc". An absolute path is returned
// as written, without being normalised.
std::string GitConfigScan::resolvePath(std::string_view path, const std::string& base) {
    std::string expanded(path);
    if (expanded == "~") {
        expanded = homeFolder();
    } else if (expanded.starts_with("~/")) {
        expanded = homeFolder() + expanded.substr(1);
    }
    if (expanded.starts_with('/')) return expanded;
    std::string joined = (std::filesystem::path(base) / expanded).lexically_normal().string();
    // Normalising can leave a trailing slash: "sub/.." below "/w/app" gives "/w/app/". It is
    // dropped so one folder has one spelling, while the root "/" stays.
    if (joined.size() > 1 && joined.ends_with('/')) joined.pop_back();
    return joined;
}

namespace {

void addPathOnce(std::vector<std::string>& list, std::string item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

// The value a scope other than the repository's own gives a key (its last
// entry), and which keys the repository sets itself.
struct KeyOrigins {
    std::vector<std::string> keys;  // distinct, in order of first appearance
    std::map<std::string, GitConfigKind> kinds;
    std::set<std::string> repoKeys;
    std::map<std::string, std::string> userValues;
};

KeyOrigins originsOf(const std::vector<GitConfigScan::Entry>& entries) {
    KeyOrigins o;
    for (const auto& e : entries) {
        if (o.kinds.emplace(e.key, e.kind).second) o.keys.push_back(e.key);
        if (GitConfigScan::isRepoScope(e.scope)) {
            o.repoKeys.insert(e.key);
        } else {
            // Later entries overwrite earlier ones, as in git: with "a" from system and "b" from
            // global, "b" remains. Scope "command" counts as the user's side here.
            o.userValues[e.key] = e.value;
        }
    }
    return o;
}

std::string safeNetworkValue(const std::string& key) {
    const std::string lower = lowerAscii(key);
    if (lower == "core.sshcommand") return "ssh";
    if (lower == "protocol.allow") return "user";
    // "protocol.allow" would match this test too, so it has to be handled before it.
    if (lower.starts_with("protocol.") && lower.ends_with(".allow")) return "never";
    return "";
}

}  // namespace

// Each record is three NUL-terminated pieces: scope, origin, then key and value. The final NUL
// leaves one empty piece, so a single record gives four pieces; the loop bound skips such a
// remainder.
GitConfigScan GitConfigScan::parse(std::string_view listing, const std::string& repo) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= listing.size()) {
        std::size_t nul = listing.find('\0', start);
        if (nul == std::string_view::npos) nul = listing.size();
        pieces.push_back(withValidUtf8(listing.substr(start, nul - start)));
        start = nul + 1;
    }

    GitConfigScan scan;
    // A bare listing cannot tell whether the directories were found; load replaces this with the
    // outcome of its own run.
    scan.located = true;
    for (std::size_t i = 0; i + 3 <= pieces.size(); i += 3) {
        const std::string& scope = pieces[i];
        const std::string& origin = pieces[i + 1];
        const std::string& keyValue = pieces[i + 2];

        std::optional<std::string> originFile;
        if (origin.starts_with("file:")) {
            originFile = resolvePath(std::string_view(origin).substr(5), repo);
            // Recorded before the key is classified: a file with only harmless keys today may gain
            // one that matters.
            addPathOnce(scan.files, *originFile);
        }
        // Only the first line feed separates key from value, so a value may span lines. Without
        // one, the whole piece is the key.
        const std::size_t lf = keyValue.find('\n');
        const std::string key = keyValue.substr(0, lf);
        const std::string value = lf == std::string::npos ? std::string() : keyValue.substr(lf + 1);

        const std::optional<GitConfigKind> kind = classifyGitConfigKey(key);
        if (!kind) continue;
        if (*kind != GitConfigKind::Include) {
            scan.entries.push_back(Entry{scope, key, value, *kind});
            continue;
        }
        if (lowerAscii(key).starts_with("includeif.")) {
            const std::size_t lastDot = key.rfind('.');
            // The condition may contain dots, hence the last one is its end:
            // "includeIf.onbranch:v1.2.path" gives "onbranch:v1.2". The 10 is the length of
            // "includeif.".
            addPathOnce(scan.conditions, key.substr(10, lastDot - 10));
        }
        // A relative include is taken from the folder of the file that names it; an entry with no
        // file origin falls back to the repository.
        const std::string base = originFile ? std::filesystem::path(*originFile).parent_path().string() : repo;
        std::string included = resolvePath(value, base);
        // Kept whether or not the condition currently holds.
        addPathOnce(scan.files, included);
        if (isRepoScope(scope) || scope == "command") addPathOnce(scan.repoIncludes, std::move(included));
    }
    return scan;
}

std::vector<GitConfigScan::Entry> GitConfigScan::localDrivers() const {
    std::vector<Entry> out;
    for (const Entry& e : entries) {
        if (e.kind == GitConfigKind::Driver && isRepoScope(e.scope)) out.push_back(e);
    }
    return out;
}

// An added driver, an edited value or a different order changes the hashed text, so trust given to
// the earlier set no longer applies.
std::string GitConfigScan::driverFingerprint() const {
    const std::vector<Entry> drivers = localDrivers();
    if (drivers.empty()) return "";
    std::string text;
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        if (i > 0) text += '\x1e';
        text += drivers[i].scope + '\x1f' + drivers[i].key + '\x1f' + drivers[i].value;
    }
    return sha256Hex(text);
}

std::vector<GitConfigScan::Override> GitConfigScan::overrides(const std::optional<std::string>& trusting) const {
    // A repository without drivers has an empty fingerprint, and an empty `trusting` is never a
    // match.
    const bool trusted = trusting && !trusting->empty() && *trusting == driverFingerprint();
    const KeyOrigins o = originsOf(entries);
    std::vector<Override> pairs;
    for (const std::string& key : o.keys) {
        if (!o.repoKeys.contains(key)) continue;
        const auto user = o.userValues.find(key);
        const GitConfigKind kind = o.kinds.at(key);
        // Trust covers drivers only; network keys are replaced either way. If the repository and
        // the global file both set "filter.x.clean", the global value is handed back; with no such
        // value, it is emptied.
        if (kind == GitConfigKind::Driver && !trusted) {
            pairs.push_back({key, user != o.userValues.end() ? user->second : ""});
        } else if (kind == GitConfigKind::Network) {
            pairs.push_back({key, user != o.userValues.end() ? user->second : safeNetworkValue(key)});
        }
    }
    const bool repoCredentials = std::any_of(entries.begin(), entries.end(), [](const Entry& e) {
        return e.kind == GitConfigKind::Credential && isRepoScope(e.scope);
    });
    if (repoCredentials) {
        // An empty helper empties git's list; the user's and system's helpers
        // then go back on in their order.
        pairs.push_back({"credential.helper", ""});
        // These must follow the empty pair, which would otherwise clear them as well. Keys are
        // kept as listed, so a helper limited to one URL stays limited.
        for (const Entry& e : entries) {
            if (e.kind == GitConfigKind::Credential && !isRepoScope(e.scope)) pairs.push_back({e.key, e.value});
        }
    }
    return pairs;
}

std::optional<std::string> GitConfigScan::repoFixedKey() const {
    for (const Entry& e : entries) {
        if (e.kind == GitConfigKind::Fixed && isRepoScope(e.scope)) return e.key;
    }
    return std::nullopt;
}

// Any scope counts, and so does every value except "false": "extensions.partialClone" holds a
// remote's name, not a boolean.
bool GitConfigScan::isPartialClone() const {
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) {
        return e.kind == GitConfigKind::Promisor && lowerAscii(e.value) != "false";
    });
}

// An unrecognised condition may depend on something load does not record, so such a scan is not
// kept. "hasconfig" depends on configuration files, which are already listed.
bool GitConfigScan::cacheable() const {
    if (!located) return false;
    return std::all_of(conditions.begin(), conditions.end(), [](const std::string& c) {
        return c.starts_with("gitdir:") || c.starts_with("gitdir/i:") || c.starts_with("onbranch:") ||
               c.starts_with("hasconfig:remote.*.url:");
    });
}

}  // namespace tolvan
