// GitService: the ref list, a checkout's history and one commit in full.

#include "TolvanDaemon/git/GitService.h"

#include <algorithm>
#include <future>

#include "TolvanCore/gitparsers/CommitHash.h"
#include "TolvanCore/gitparsers/GitLogFormat.h"
#include "TolvanCore/gitparsers/GitShowFormat.h"
#include "TolvanCore/git/GitPseudoRef.h"
#include "TolvanDaemon/box/DaemonError.h"

namespace tolvan {
namespace {

// A request for 9000 commits gets 5000 and one for 0 or less gets 1, so a negative count never
// reaches -n, where git takes it as no limit.
constexpr std::int64_t kHistoryMaxLimit = 5000;

// Drops the line ends git leaves in front of every record but the first.
std::string_view withoutLeadingLineEnds(std::string_view text) {
    for (;;) {
        if (!text.empty() && (text.front() == '\n' || text.front() == '\v' || text.front() == '\f' ||
                              text.front() == '\r')) {
            text.remove_prefix(1);
        } else if (text.starts_with("\xC2\x85")) {
            // U+0085 is two bytes in UTF-8, and U+2028 and U+2029 below are three; the whole
            // sequence has to go, or a stray byte would stay in front of the record.
            text.remove_prefix(2);
        } else if (text.starts_with("\xE2\x80\xA8") || text.starts_with("\xE2\x80\xA9")) {
            text.remove_prefix(3);
        } else {
            return text;
        }
    }
}

// Empty pieces are kept, so n separators yield n + 1 fields and positions do not shift; empty text
// gives one empty piece. The views point into text, which must outlive them.
std::vector<std::string_view> historyFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A search made up of spaces and tabs counts as none, so git is not handed an empty filter.
std::optional<std::string> trimmedSearch(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::size_t first = text->find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text->find_last_not_of(" \t");
    return text->substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> GitService::otherUpstream(std::string_view branch, std::string_view remoteRef,
                                                     std::string_view upstream) {
    if (remoteRef.empty()) return std::nullopt;
    // Compared by the name on the remote, because upstream carries the remote's prefix. For branch
    // topic, refs/heads/topic gives none; refs/heads/main with origin/main gives origin/main, or
    // plain main when the short form is empty.
    if (remoteRef == "refs/heads/" + std::string(branch)) return std::nullopt;
    if (!upstream.empty()) return std::string(upstream);
    if (remoteRef.starts_with("refs/heads/")) remoteRef.remove_prefix(11);
    return std::string(remoteRef);
}

std::optional<GitRef> GitService::parseRef(std::string_view record) {
    const std::vector<std::string_view> f = historyFields(withoutLeadingLineEnds(record), '\x1f');
    // The format in refs() writes seven separators; a record with another field count is dropped,
    // not read with shifted fields.
    if (f.size() != 8) return std::nullopt;
    GitRef ref;
    const std::string_view refname = f[0];
    if (refname.starts_with("refs/heads/")) {
        ref.kind = GitRef::Kind::Branch;
        ref.name = refname.substr(11);
    } else if (refname.starts_with("refs/remotes/")) {
        ref.kind = GitRef::Kind::Remote;
        ref.name = refname.substr(13);
        if (ref.name.ends_with("/HEAD")) return std::nullopt;
    } else {
        ref.kind = GitRef::Kind::Tag;
        // The prefix refs/tags/ is ten characters long; the size test keeps substr from throwing
        // on a shorter name.
        ref.name = refname.size() > 10 ? refname.substr(10) : std::string_view();
    }
    ref.hash = f[1];
    ref.date = f[2];
    ref.subject = f[3];
    ref.isHead = f[4] == "*";
    // Fields 5 to 7 describe the upstream, which git sets for local branches only.
    if (ref.kind == GitRef::Kind::Branch) {
        ref.applyTrack(f[5]);
        ref.otherUpstream = otherUpstream(ref.name, f[6], f[7]);
    }
    return ref;
}

std::vector<GitRef> GitService::refs(const std::string& checkout) {
    const GitRunner read = runner(checkout);
    const GitRunner::Output out = read.run(
        {"for-each-ref", "--sort=-committerdate",
         "--format=%(refname)%1f%(objectname)%1f%(committerdate:iso-strict)%1f%(subject)%1f%(HEAD)%1f"
         "%(upstream:track,nobracket)%1f%(upstream:remoteref)%1f%(upstream:short)%1e",
         "refs/heads", "refs/remotes", "refs/tags"});
    const std::string text = out.text();
    std::vector<GitRef> refs;
    // git puts a line end after each record's closing separator, so it lands at the start of the
    // next piece. The last piece is that line end alone: parseRef strips it, finds one field
    // instead of eight and answers none.
    for (std::string_view record : historyFields(text, '\x1e')) {
        if (record.empty()) continue;
        if (std::optional<GitRef> ref = parseRef(record)) refs.push_back(std::move(*ref));
    }
    return refs;
}

GitLogResponse GitService::log(const std::string& checkout, const std::string& ref, std::int64_t limit,
                               const std::optional<std::string>& path, const std::optional<std::string>& query,
                               const std::optional<std::string>& author) {
    const std::string revision = gitPseudoRefFromText(ref) ? "HEAD" : ref;
    validateRef(revision);
    const std::int64_t count = std::clamp<std::int64_t>(limit, 1, kHistoryMaxLimit);
    // The pathspec option belongs to git itself and has to stand before the subcommand; with it, a
    // * or [ in the path matches only itself.
    std::vector<std::string> args = {"--literal-pathspecs", "log", "-n", std::to_string(count),
                                     std::string(GitLogFormat::format)};
    const std::optional<std::string> grep = trimmedSearch(query);
    const std::optional<std::string> who = trimmedSearch(author);
    if (grep || who) {
        // Both flags apply to the message and the author pattern alike; when both patterns are
        // given, a commit has to match both.
        args.emplace_back("--fixed-strings");
        args.emplace_back("--regexp-ignore-case");
    }
    if (grep) args.push_back("--grep=" + *grep);
    if (who) args.push_back("--author=" + *who);
    // Filters must be added before this point, since git reads what follows as a revision or a
    // path, even with a leading dash.
    args.emplace_back("--end-of-options");
    args.push_back(revision);
    if (path) {
        validatePath(*path);
        args.emplace_back("--");
        args.push_back(*path);
    }
    const GitRunner read = runner(checkout);
    // The response carries the ref as requested, so a caller that asked for INDEX gets INDEX back,
    // not HEAD.
    return GitLogResponse{ref, GitLogFormat::parse(read.run(args).text())};
}

GitCommitDetail GitService::commitDetail(const std::string& checkout, const std::string& hash) {
    if (!isCommitHash(hash)) throw DaemonError::invalid("invalid commit hash: " + hash);
    const GitRunner read = runner(checkout);
    // Shared by both runs so that they list the same files: renames are detected alike and a merge
    // is compared with its first parent in each.
    const std::vector<std::string> common = {"show",           "--no-ext-diff", "--no-textconv", "--no-color",
                                             "--diff-merges=first-parent", "-z", "-M"};
    std::vector<std::string> names = common;
    names.insert(names.end(), {"--name-status", std::string(GitShowFormat::format), "--end-of-options", hash});
    std::vector<std::string> counts = common;
    // The empty format suppresses the commit header, leaving only the line counts.
    counts.insert(counts.end(), {"--numstat", "--format=", "--end-of-options", hash});
    // Both at once; the names run's failure is the one reported.
    std::future<GitRunner::Output> countsRun = std::async(std::launch::async, [&] { return read.run(counts); });
    GitRunner::Output namesOut;
    try {
        namesOut = read.run(names);
    } catch (...) {
        try {
            // Waits for the other run and discards its error, so the rethrow below passes on the
            // failure of the names run.
            countsRun.get();
        } catch (...) {
        }
        throw;
    }
    // Reached only when the names run succeeded; a failure of the counts run is thrown from here.
    const GitRunner::Output countsOut = countsRun.get();
    std::optional<GitCommitDetail> detail = GitShowFormat::parse(namesOut.text(), countsOut.text());
    if (!detail) throw DaemonError::internal("could not read commit " + hash);
    return std::move(*detail);
}

}  // namespace tolvan
