// The repository registry and every Git read: registered repositories, their
// own drivers and the trust in them, the log of writes from other devices,
// the change feed and the per-checkout reads. Registering, removing and
// trusting stay with this computer. The Git actions have their own file.

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/GitWire.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/git/GitInstall.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "TolvanDaemon/git/insight/WorktreeInsight.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {
namespace {

// Status and log answers can hold a hundred thousand records: they write
// their JSON text directly.
template <class Record>
Response gitTextResponse(const Record& record) {
    // Builds the whole text in one string and moves it into the response, so a large answer is not
    // copied again.
    std::string text;
    appendJsonText(text, record);
    return jsonTextResponse(std::move(text));
}

// A query value a read cannot go without: the HTTP layer's own wording.
std::string requiredGitQuery(const RequestContext& context, std::string_view name) {
    // Tests for presence only: a parameter sent with an empty value is handed on as an empty
    // string.
    std::optional<std::string> value = context.query(name);
    if (!value) throw DaemonError::invalid("Expected parameter does not exist");
    return std::move(*value);
}

// A whole decimal number with an optional sign; anything else is absent.
std::optional<std::int64_t> gitNumberQuery(const RequestContext& context, std::string_view name) {
    // Yields a number only if the entire text is one: "+15" gives 15 and "-3" gives -3, while
    // "12a", "" and a value beyond 64 bits give nothing. Callers cannot tell a bad number from a
    // missing one, so both take the default.
    std::optional<std::string> text = context.query(name);
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    // std::from_chars accepts a leading minus but not a plus, so the plus is taken off by hand.
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // The error covers overflow and text without digits, such as a lone "+". Comparing stop with
    // end catches trailing characters: for "12a" parsing succeeds but stops at the "a".
    if (error != std::errc{} || stop != end || digits.empty()) return std::nullopt;
    return value;
}

// On unless its value is exactly "0".
bool mergeBaseQuery(const RequestContext& context) { return context.query("mergeBase") != "0"; }

// A missing value and an unknown word both give no part, so a misspelt "only" is not refused but
// treated as if it had not been sent.
std::optional<GitDiffPart> onlyQuery(const RequestContext& context) {
    const std::optional<std::string> only = context.query("only");
    if (only == "files") return GitDiffPart::Files;
    if (only == "commits") return GitDiffPart::Commits;
    return std::nullopt;
}

constexpr const char* kEnvConnectionHere =
    "A connection is added from a checkout's .env only on the computer that has it.";

// Only the admin socket counts as this computer here; anyone else is told
// where to do it, as a plain refusal.
void requireThisMachine(const RequestContext& context, const char* message) {
    // Answers with invalid where requireThisComputer answers with forbidden, so the two helpers
    // are not interchangeable for a client that looks at the error kind.
    if (!isThisComputer(context.principal())) throw DaemonError::invalid(message);
}

// Splits the comma-separated "repos" value, keeping order and duplicates. For "a,,b" the pieces
// are "a", an empty one that is skipped, and "b". A missing or empty value gives an empty list.
std::vector<std::string> askedRepos(const RequestContext& context) {
    std::vector<std::string> ids;
    const std::string text = context.query("repos").value_or("");
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        // The last piece has no comma after it, so it ends with the text. start then becomes size
        // + 1, which ends the loop.
        if (end == std::string::npos) end = text.size();
        if (end > start) ids.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

}  // namespace

// What the routes below stand on: the group and what registerGitRoutes is given.
struct routes::Git {
    // Used while registering only. Handlers run after this struct is gone and hold copies of the
    // shared pointers instead.
    RouteGroup& v1;
    std::shared_ptr<GitServices> git;
    std::shared_ptr<ProjectStore> projects;
    std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites;
    std::shared_ptr<WorktreeInsight> insight;
    std::shared_ptr<FileService> files;
};

void routes::repos(const Git& at, Serves<wire::repos>) {
    route(at.v1, wire::repos, [git = at.git](RequestContext&) { return git->reads().repos(); });
}

void routes::saveRepo(const Git& at, Serves<wire::saveRepo>) {
    route(at.v1, wire::saveRepo, [git = at.git](RequestContext& context) {
        // Comes before the decoding, so another caller gets this refusal whatever the body holds.
        requireThisMachine(context, "repos can only be added from this machine");
        const auto sent = decodeBody<GitRepo>(context);
        // The record is saved under the id in the body, so a mismatch could change another
        // repository than the one the path names.
        if (sent.id != context.pathParam("id")) throw DaemonError::invalid("id in body does not match the path");
        return git->reads().saveRepo(sent);
    });
}

void routes::deleteRepo(const Git& at, Serves<wire::deleteRepo>) {
    route(at.v1, wire::deleteRepo, [git = at.git, projects = at.projects, files = at.files](RequestContext& context) {
        requireThisMachine(context, "repos can only be removed from this machine");
        const std::string id = context.pathParam("id");
        // The registry goes first: if this throws, the file state and the project membership below
        // stay as they were.
        git->reads().removeRepo(id);
        files->forgetRemoved(id);
        // Takes the repository out of the projects too, so that none of them goes on listing a
        // member that is no longer registered.
        projects->removeMember(id, ProjectSharing::Kind::Repo);
    });
}

// Reading the drivers is open to any caller who reaches the route; changing the trust in them,
// below, is not.
void routes::drivers(const Git& at, Serves<wire::drivers>) {
    route(at.v1, wire::drivers, [git = at.git](RequestContext& context) {
        return git->reads().drivers().localDrivers(context.pathParam("id"));
    });
}

void routes::setTrust(const Git& at, Serves<wire::setTrust>) {
    route(at.v1, wire::setTrust, [git = at.git](RequestContext& context) {
        // Trusted filters are commands that Git runs on this computer, so the decision is not left
        // to another device.
        requireThisMachine(context, "a repo's own filters can only be trusted from this machine");
        const auto request = decodeBody<GitTrustRequest>(context);
        return jsonResponse(git->reads().drivers().trustDrivers(context.pathParam("id"), request));
    });
}

// A long poll: the request may be held until the watch has something to report or the deadline
// passes. RouteRuns::Waits marks the route as one that can wait.
void routes::gitChanges(const Git& at, Serves<wire::gitChanges>) {
    route(
        at.v1, wire::gitChanges,
        [git = at.git](RequestContext& context) {
            GitChangeWatch& watch = git->checkouts().changeWatch();
            const auto repos = askedRepos(context);
            // Absent when the client sends no number or an unreadable one; the watch gets that
            // absence as it is, not a zero.
            const auto after = gitNumberQuery(context, "after");
            // Counted from the first run of the request, not from now, so running the handler
            // again does not start the wait over. Without a "wait" value it is waitOf(0).
            const auto deadline =
                context.firstRunAt() + GitChangeWatch::waitOf(gitNumberQuery(context, "wait").value_or(0));
            // The stop token goes along so that a held look can be ended before its deadline.
            return heldAnswer(context, [&] { return watch.look(repos, after, deadline, context.stopToken()); });
        },
        RouteRuns::Waits);
}

void routes::worktrees(const Git& at, Serves<wire::worktrees>) {
    route(at.v1, wire::worktrees,
          [insight = at.insight](RequestContext& context) { return insight->worktrees(context.pathParam("id")); });
}

// Only "1" looks for Git again; any other value answers the install as it is.
void routes::gitEnvironment(const Git& at, Serves<wire::gitEnvironment>) {
    // Captures nothing, because GitInstall is asked through its static functions. A request
    // without "check" gets the current install.
    route(at.v1, wire::gitEnvironment, [](RequestContext& context) {
        const GitInstall install = context.query("check") == "1" ? GitInstall::recheck() : GitInstall::current();
        return install.environment();
    });
}

// Served by gitEnvironment's route, as its "check".
void routes::checkGit(const Git&, Serves<wire::checkGit>) {}

// A connection read from a checkout's .env carries its password: only
// this computer may take it.
void routes::envConnection(const Git& at, Serves<wire::envConnection>) {
    route(at.v1, wire::envConnection, [insight = at.insight](RequestContext& context) {
        // Checked before the .env is read. It throws forbidden directly, since requireThisMachine
        // would answer with invalid.
        if (!isThisComputer(context.principal())) throw DaemonError::forbidden(kEnvConnectionHere);
        return insight->envDatabase(context.pathParam("id"));
    });
}

void routes::refs(const Git& at, Serves<wire::refs>) {
    route(at.v1, wire::refs,
          [git = at.git](RequestContext& context) { return git->reads().history().refs(context.pathParam("id")); });
}

void routes::log(const Git& at, Serves<wire::log>) {
    route(at.v1, wire::log, [git = at.git](RequestContext& context) {
        // A request without parameters gets the first 200 entries from HEAD. An unreadable number
        // such as "abc" falls back in the same way instead of being refused.
        const std::string ref = context.query("ref").value_or("HEAD");
        const std::int64_t limit = gitNumberQuery(context, "limit").value_or(200);
        const std::int64_t skip = gitNumberQuery(context, "skip").value_or(0);
        // The filters are passed on as optionals, so the history can tell a filter that was not
        // sent from an empty one. Here "after" is text, unlike the number of the same name in
        // gitChanges.
        return gitTextResponse(git->reads().history().log(context.pathParam("id"), ref, limit, context.query("path"),
                                                          context.query("q"), context.query("author"), skip,
                                                          context.query("after")));
    });
}

void routes::commitDetail(const Git& at, Serves<wire::commitDetail>) {
    route(at.v1, wire::commitDetail, [git = at.git](RequestContext& context) {
        return git->reads().history().commitDetail(context.pathParam("id"), context.pathParam("hash"));
    });
}

void routes::status(const Git& at, Serves<wire::status>) {
    route(at.v1, wire::status, [git = at.git](RequestContext& context) {
        // The status is read through the pointer that sharedStatus returns and written as text
        // parts, without a copy of its records being made here.
        return jsonTextResponse(jsonTextParts(*git->checkouts().sharedStatus(context.pathParam("id"))));
    });
}

void routes::blame(const Git& at, Serves<wire::blame>) {
    route(at.v1, wire::blame, [git = at.git](RequestContext& context) {
        // There is no fallback to HEAD as in log: a blame without "ref" is refused.
        const std::string ref = requiredGitQuery(context, "ref");
        const std::string path = requiredGitQuery(context, "path");
        return jsonResponse(git->reads().files().blame(context.pathParam("id"), ref, path));
    });
}

void routes::diff(const Git& at, Serves<wire::diff>) {
    route(at.v1, wire::diff, [git = at.git](RequestContext& context) {
        const std::string from = requiredGitQuery(context, "from");
        const std::string to = requiredGitQuery(context, "to");
        // Without "mergeBase" the diff is taken from the merge base, because an absent optional
        // never equals "0". Without "only" no part is named and the service gets an empty
        // optional.
        return jsonResponse(
            git->reads().diffs().diff(context.pathParam("id"), from, to, mergeBaseQuery(context), onlyQuery(context)));
    });
}

// Served by diff's route, which takes "only" too.
void routes::diffFiles(const Git&, Serves<wire::diffFiles>) {}

void routes::fileDiff(const Git& at, Serves<wire::fileDiff>) {
    route(at.v1, wire::fileDiff, [git = at.git](RequestContext& context) {
        const std::string from = requiredGitQuery(context, "from");
        const std::string to = requiredGitQuery(context, "to");
        const std::string path = requiredGitQuery(context, "path");
        // "oldPath" may be missing and stays absent then. "mergeBase" has the same default as in
        // diff, so the same query compares a file against the same base as the whole diff.
        return jsonResponse(git->reads().files().fileDiff(context.pathParam("id"), from, to, path,
                                                          context.query("oldPath"), mergeBaseQuery(context)));
    });
}

void routes::fileAtRef(const Git& at, Serves<wire::fileAtRef>) {
    route(at.v1, wire::fileAtRef, [git = at.git](RequestContext& context) {
        // Both values are required, so the client names the revision itself and never gets an
        // implied one.
        const std::string ref = requiredGitQuery(context, "ref");
        const std::string path = requiredGitQuery(context, "path");
        return jsonResponse(git->reads().files().file(context.pathParam("id"), ref, path));
    });
}

void registerGitRoutes(RouteGroup& v1, std::shared_ptr<GitServices> git, std::shared_ptr<ProjectStore> projects,
                       std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites,
                       std::shared_ptr<WorktreeInsight> insight, std::shared_ptr<FileService> files) {
    // Filled by position: a new field in the struct needs its value at the same place here.
    const routes::Git at{v1, git, projects, remoteWrites, insight, files};
    routes::repos(at, {});
    routes::saveRepo(at, {});
    routes::deleteRepo(at, {});
    routes::drivers(at, {});
    routes::setTrust(at, {});

    // Registered by its literal path on the group, without a wire operation. The handler holds the
    // log through its own shared pointer.
    v1.get("/remote-writes", [remoteWrites](RequestContext& context) {
        requireThisMachine(context, "the log of writes from other devices is read on this machine");
        // A local list, so reversing it leaves the log's own order alone.
        std::vector<RemoteGitWrite> entries = remoteWrites->entries();
        std::reverse(entries.begin(), entries.end());  // the log hands them newest first
        return jsonResponse(entries);
    });
    routes::gitChanges(at, {});
    routes::worktrees(at, {});
    routes::gitEnvironment(at, {});
    // Adds no handler, as its body is empty: the gitEnvironment route above answers it.
    routes::checkGit(at, {});
    routes::envConnection(at, {});
    routes::refs(at, {});
    routes::log(at, {});
    routes::commitDetail(at, {});
    routes::status(at, {});
    routes::blame(at, {});
    routes::diff(at, {});
    // Likewise empty: the diff route answers this one when "only" is "files".
    routes::diffFiles(at, {});
    routes::fileDiff(at, {});
    routes::fileAtRef(at, {});
}

}  // namespace tolvan
