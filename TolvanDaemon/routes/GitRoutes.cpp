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
#include "TolvanDaemon/git/WorktreeInsight.h"
#include "TolvanDaemon/git/actions/GitServices.h"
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
    std::string text;
    appendJsonText(text, record);
    return jsonTextResponse(std::move(text));
}

// A query value a read cannot go without: the HTTP layer's own wording.
std::string requiredGitQuery(const RequestContext& context, std::string_view name) {
    std::optional<std::string> value = context.query(name);
    if (!value) throw DaemonError::invalid("Expected parameter does not exist");
    return std::move(*value);
}

// A whole decimal number with an optional sign; anything else is absent.
std::optional<std::int64_t> gitNumberQuery(const RequestContext& context, std::string_view name) {
    std::optional<std::string> text = context.query(name);
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc{} || stop != end || digits.empty()) return std::nullopt;
    return value;
}

// On unless its value is exactly "0".
bool mergeBaseQuery(const RequestContext& context) { return context.query("mergeBase") != "0"; }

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
    if (!isThisComputer(context.principal())) throw DaemonError::invalid(message);
}

std::vector<std::string> askedRepos(const RequestContext& context) {
    std::vector<std::string> ids;
    const std::string text = context.query("repos").value_or("");
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) ids.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

}  // namespace

void registerGitRoutes(RouteGroup& v1, std::shared_ptr<GitServices> git, std::shared_ptr<ProjectStore> projects,
                       std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites,
                       std::shared_ptr<WorktreeInsight> insight, std::shared_ptr<FileService> files) {
    route(v1, wire::repos, [git](RequestContext&) { return git->reads().repos(); });

    route(v1, wire::saveRepo, [git](RequestContext& context) {
        requireThisMachine(context, "repos can only be added from this machine");
        const auto sent = decodeBody<GitRepo>(context);
        if (sent.id != context.pathParam("id")) throw DaemonError::invalid("id in body does not match the path");
        return git->reads().saveRepo(sent);
    });

    route(v1, wire::deleteRepo, [git, projects, files](RequestContext& context) {
        requireThisMachine(context, "repos can only be removed from this machine");
        const std::string id = context.pathParam("id");
        git->reads().removeRepo(id);
        files->forgetRemoved(id);
        projects->removeMember(id, ProjectSharing::Kind::Repo);
    });

    route(v1, wire::drivers,
          [git](RequestContext& context) { return git->reads().drivers().localDrivers(context.pathParam("id")); });

    route(v1, wire::setTrust, [git](RequestContext& context) {
        requireThisMachine(context, "a repo's own filters can only be trusted from this machine");
        const auto request = decodeBody<GitTrustRequest>(context);
        return jsonResponse(git->reads().drivers().trustDrivers(context.pathParam("id"), request));
    });

    v1.get("/remote-writes", [remoteWrites](RequestContext& context) {
        requireThisMachine(context, "the log of writes from other devices is read on this machine");
        std::vector<RemoteGitWrite> entries = remoteWrites->entries();
        std::reverse(entries.begin(), entries.end());  // the log hands them newest first
        return jsonResponse(entries);
    });

    route(
        v1, wire::gitChanges,
        [git](RequestContext& context) {
            GitChangeWatch& watch = git->checkouts().changeWatch();
            const auto repos = askedRepos(context);
            const auto after = gitNumberQuery(context, "after");
            const auto deadline =
                context.firstRunAt() + GitChangeWatch::waitOf(gitNumberQuery(context, "wait").value_or(0));
            return heldAnswer(context, [&] { return watch.look(repos, after, deadline, context.stopToken()); });
        },
        RouteRuns::Waits);

    route(v1, wire::worktrees,
          [insight](RequestContext& context) { return insight->worktrees(context.pathParam("id")); });

    // Only "1" looks for Git again; any other value answers the install as it is.
    route(v1, wire::gitEnvironment, [](RequestContext& context) {
        const GitInstall install = context.query("check") == "1" ? GitInstall::recheck() : GitInstall::current();
        return install.environment();
    });

    // A connection read from a checkout's .env carries its password: only
    // this computer may take it.
    route(v1, wire::envConnection, [insight](RequestContext& context) {
        if (!isThisComputer(context.principal())) throw DaemonError::forbidden(kEnvConnectionHere);
        return insight->envDatabase(context.pathParam("id"));
    });

    route(v1, wire::refs,
          [git](RequestContext& context) { return git->reads().history().refs(context.pathParam("id")); });

    route(v1, wire::log, [git](RequestContext& context) {
        const std::string ref = context.query("ref").value_or("HEAD");
        const std::int64_t limit = gitNumberQuery(context, "limit").value_or(200);
        const std::int64_t skip = gitNumberQuery(context, "skip").value_or(0);
        return gitTextResponse(git->reads().history().log(context.pathParam("id"), ref, limit, context.query("path"),
                                                          context.query("q"), context.query("author"), skip,
                                                          context.query("after")));
    });

    route(v1, wire::commitDetail, [git](RequestContext& context) {
        return git->reads().history().commitDetail(context.pathParam("id"), context.pathParam("hash"));
    });

    route(v1, wire::status, [git](RequestContext& context) {
        return jsonTextResponse(jsonTextParts(*git->checkouts().sharedStatus(context.pathParam("id"))));
    });

    route(v1, wire::blame, [git](RequestContext& context) {
        const std::string ref = requiredGitQuery(context, "ref");
        const std::string path = requiredGitQuery(context, "path");
        return jsonResponse(git->reads().files().blame(context.pathParam("id"), ref, path));
    });

    route(v1, wire::diff, [git](RequestContext& context) {
        const std::string from = requiredGitQuery(context, "from");
        const std::string to = requiredGitQuery(context, "to");
        return jsonResponse(
            git->reads().diffs().diff(context.pathParam("id"), from, to, mergeBaseQuery(context), onlyQuery(context)));
    });

    route(v1, wire::fileDiff, [git](RequestContext& context) {
        const std::string from = requiredGitQuery(context, "from");
        const std::string to = requiredGitQuery(context, "to");
        const std::string path = requiredGitQuery(context, "path");
        return jsonResponse(git->reads().files().fileDiff(context.pathParam("id"), from, to, path,
                                                          context.query("oldPath"), mergeBaseQuery(context)));
    });

    route(v1, wire::fileAtRef, [git](RequestContext& context) {
        const std::string ref = requiredGitQuery(context, "ref");
        const std::string path = requiredGitQuery(context, "path");
        return jsonResponse(git->reads().files().file(context.pathParam("id"), ref, path));
    });
}

}  // namespace tolvan
