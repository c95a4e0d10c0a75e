// The Git action routes: every POST that changes a checkout, and the reads
// that serve those actions (stashes, remotes, a conflicted file, the last
// commit message, the ignored files a new worktree lacks). This computer (the admin socket) calls
// the Git service directly; anyone else passes the git-write gate, which
// logs the action, refuses what only this computer may do, and runs
// untrusted writes isolated from the repository's hooks and filters.

#include <algorithm>
#include <functional>
#include <memory>

#include "TolvanCore/client/wire/GitActionWire.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/git/log/GitLastMessage.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCommitRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"
#include "TolvanCore/gitactions/GitFetchRequest.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewStashRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitOperationRequest.h"
#include "TolvanCore/gitactions/GitPickRequest.h"
#include "TolvanCore/gitactions/GitPullRequest.h"
#include "TolvanCore/gitactions/GitPushRequest.h"
#include "TolvanCore/gitactions/GitRemoveWorktreeRequest.h"
#include "TolvanCore/gitactions/GitResolveRequest.h"
#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitactions/GitStashRequest.h"
#include "TolvanCore/gitactions/GitSwitchRequest.h"
#include "TolvanCore/gitactions/GitUpdateBranchRequest.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "TolvanDaemon/http/Principal.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/RemoteGate.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {
namespace {

// Largest body a stash action takes. The size is compared before the body is parsed, and a body of
// exactly 4096 bytes still passes.
constexpr std::size_t kStashBodyBytes = 4096;
// One wording for both ways a stash body fails: too long, or not readable as a stash request.
constexpr const char* kStashBodyShape = "a stash request names its stash as {\"hash\": \"<commit>\"}";

// Builds the refusal text from what was asked. The subject "discard" gives "discard runs only on
// the computer that has the repo, it can lose work".
std::string onlyOnThisComputer(const std::string& subject) {
    return subject + " runs only on the computer that has the repo, it can lose work";
}

// The gate handed to an action: none for this computer.
using Gate = const RemoteGate*;
using Operation = std::function<Response(const RequestContext& context, const std::string& checkout, Gate gate)>;

// Copied into the handler of each action route. The shared pointers keep the services alive for as
// long as the router holds the handler, long after registration has returned.
struct GitActionContext {
    std::shared_ptr<GitServices> git;
    std::shared_ptr<ProjectStore> projects;
    std::shared_ptr<RemoteWriteLog> log;
};

// The git-write check and the run of one action for a caller that is not
// this computer; every outcome becomes one record of the remote-write log.
Response gatedRun(const GitActionContext& ctx, const RequestContext& context, const std::string& action,
                  bool fromDevices, const Operation& operation) {
    // The action routes need an ":id" segment in their path: it names the checkout here, in the
    // log's gate and in the call to the operation.
    const std::string checkout = context.pathParam("id");
    RemoteGate gate{.log = ctx.log, .from = context.origin(), .action = action, .checkout = checkout};
    // All checks run inside gate.run, so a refusal thrown by any of them, or by the operation
    // itself, passes through the gate that keeps the record. A check moved in front of this call
    // would refuse without one.
    return gate.run([&] {
        // Comes first because it needs neither the checkout nor the projects. It refuses even a
        // device whose project has all switches on.
        if (!fromDevices) throw RemoteGate::Refusal(onlyOnThisComputer(action));
        // Projects are matched by repository, not by checkout, so a worktree is judged by the
        // switches of the projects that list its repository.
        const std::string repo = ctx.git->checkouts().checkout(checkout).repo;
        const std::vector<Project> projects = ctx.projects->list();
        // Two separate answers, gathered over all projects because several may hold the same
        // repository. Say project A has git writes on and file edits off, and project B has both
        // on: A alone gives shared without trusted, A and B together give both.
        bool shared = false;
        bool trusted = false;
        for (const Project& project : projects) {
            // A project with git writes off adds nothing, not even trust through its file edits
            // switch.
            if (!project.gitWritesOn()) continue;
            if (std::find(project.repos.begin(), project.repos.end(), repo) != project.repos.end()) shared = true;
            // Trust needs both switches on in one and the same project. Git writes on in one
            // project and file edits on in another do not add up to it.
            if (project.fileEditsOn() && project.containsRoot(repo)) trusted = true;
        }
        // Decides whether the action runs at all. The trusted flag does not stand in for it; it
        // only changes how a permitted action runs.
        if (!shared)
            throw RemoteGate::Refusal("git writes from other devices are off for " + repo +
                                      ": on the computer, Settings → Projects → Git Writes");
        // The operation gets a copy of the gate that carries the trust found above. The copy is
        // local to this call, so an operation must not keep the pointer after it returns.
        RemoteGate granted = gate;
        granted.trusted = trusted;
        // An untrusted device's write runs without the repository's hooks,
        // and is refused when the repository's own config sets a driver.
        GitRunner::IsolatedWrite isolated(!trusted);
        // Runs while the isolated object above is still in scope. That object needs its name: an
        // unnamed temporary would be destroyed before this line is reached.
        return operation(context, checkout, &granted);
    });
}

// Registers one POST whose operation serves both kinds of caller. A null gate tells the operation
// that this computer asks, a non-null one that the caller has already passed the git-write check.
// With fromDevices false the operation therefore never sees a gate.
void action(RouteGroup& v1, const GitActionContext& ctx, std::string_view path, std::string action, bool fromDevices,
            Operation operation) {
    v1.post(path,
            [ctx, action = std::move(action), fromDevices, operation = std::move(operation)](RequestContext& context) {
                // The direct path: no project switch is read, no gate is built and nothing goes to
                // the remote-write log.
                if (isThisComputer(context.principal())) return operation(context, context.pathParam("id"), nullptr);
                return gatedRun(ctx, context, action, fromDevices, operation);
            });
}

// The action at the route of its wire operation (every action is a POST).
void action(RouteGroup& v1, const GitActionContext& ctx, const WireRoute& op, std::string action, bool fromDevices,
            Operation operation) {
    ::tolvan::action(v1, ctx, op.path, std::move(action), fromDevices, std::move(operation));
}

// A commit or pick from another device says whether the repository's own
// hooks ran for it.
GitActionResult withDeviceNote(GitActionResult result, Gate gate) {
    // Without a gate the caller is this computer, and the result goes back unchanged.
    if (!gate) return result;
    // The wording follows the same trusted flag that gatedRun used to choose the isolation, so the
    // note matches how the command ran.
    result.message += gate->trusted
                          ? "\n(from another device, trusted like the terminal: it can run code on this computer, the "
                            "repo's hooks and filters ran)"
                          : "\n(from another device: the repo's hooks did not run)";
    return result;
}

// Copying reads the main worktree's secrets (.env files): this computer only.
constexpr const char* kIgnoredHere = "ignored files are copied only from this machine";

// Compares the word from the path with the wire name of each known action. The match is exact, and
// no match leaves it to the caller to answer.
std::optional<GitStashAction> stashActionNamed(std::string_view word) {
    for (GitStashAction a : kAllGitStashActions)
        if (wireName(a) == word) return a;
    return std::nullopt;
}

}  // namespace

// What the routes below stand on: the group and what registerGitActionRoutes is given.
struct routes::GitActions {
    // A plain reference, used during registration only. Handlers outlive this struct, so they
    // capture copies of the shared pointers they need and never the struct itself.
    RouteGroup& v1;
    std::shared_ptr<GitServices> git;
    std::shared_ptr<FileService> files;
    std::shared_ptr<SymbolFiles> symbols;
    // What the git-write gate reads.
    GitActionContext ctx;
};

// Open to devices whose project shares the repository. The gate parameter is unnamed because no
// form of fetch is refused beyond that.
void routes::fetch(const GitActions& at, Serves<wire::fetch>) {
    action(at.v1, at.ctx, wire::fetch, "fetch", true,
           [git = at.git](const RequestContext& context, const std::string& id, Gate) {
               // Stays absent unless the body decodes. Only DaemonError is swallowed below; any
               // other exception still ends the request.
               std::optional<bool> background;  // a missing or unreadable body is a plain fetch
               try {
                   background = decodeBody<GitFetchRequest>(context).background;
               } catch (const DaemonError&) {}
               return jsonResponse(git->remote().fetch(id, background));
           });
}

// Unlike fetch, a body that does not decode ends the request here, since there is no branch to
// fall back on.
void routes::updateBranch(const GitActions& at, Serves<wire::updateBranch>) {
    action(at.v1, at.ctx, wire::updateBranch, "update branch", true,
           [git = at.git](const RequestContext& context, const std::string& id, Gate) {
               return jsonResponse(git->remote().updateBranch(id, decodeBody<GitUpdateBranchRequest>(context).branch));
           });
}

// The body is decoded before the service is called, so an unreadable mode leaves the checkout
// untouched.
void routes::pull(const GitActions& at, Serves<wire::pull>) {
    action(at.v1, at.ctx, wire::pull, "pull", true,
           [git = at.git](const RequestContext& context, const std::string& id, Gate) {
               return jsonResponse(git->remote().pull(id, decodeBody<GitPullRequest>(context).mode));
           });
}

void routes::push(const GitActions& at, Serves<wire::push>) {
    action(at.v1, at.ctx, wire::push, "push", true,
           [git = at.git](const RequestContext& context, const std::string& id, Gate gate) {
               const auto request = decodeBody<GitPushRequest>(context);
               // Tests whether there is a gate, not whether it is trusted: a trusted device may
               // push but not force. The check has to follow the decoding, because the same route
               // serves both kinds of push.
               if (gate && request.force) throw RemoteGate::Refusal(onlyOnThisComputer("force push"), "force push");
               return jsonResponse(git->remote().push(id, request.force));
           });
}

void routes::switchBranch(const GitActions& at, Serves<wire::switchBranch>) {
    action(at.v1, at.ctx, wire::switchBranch, "switch", true,
           [git = at.git](const RequestContext& context, const std::string& id, Gate gate) {
               const auto request = decodeBody<GitSwitchRequest>(context);
               // An absent leaveCommits counts as false, so a device's plain switch goes through.
               // Only an explicit true is refused, again for trusted devices too.
               if (gate && request.leaveCommits.value_or(false)) {
                   const std::string subject = "switch leaving commits on no branch";
                   throw RemoteGate::Refusal(onlyOnThisComputer(subject), subject);
               }
               return jsonResponse(git->branches().switchBranch(id, request));
           });
}

void routes::createBranch(const GitActions& at, Serves<wire::createBranch>) {
    action(at.v1, at.ctx, wire::createBranch, "new branch", true,
           [git = at.git](const RequestContext& context, const std::string& id, Gate) {
               return jsonResponse(git->branches().newBranch(id, decodeBody<GitNewBranchRequest>(context)));
           });
}

// The false keeps this to the computer itself: gatedRun refuses a device before the request body
// is decoded.
void routes::addWorktree(const GitActions& at, Serves<wire::addWorktree>) {
    action(at.v1, at.ctx, wire::addWorktree, "new worktree", false,
           [git = at.git](const RequestContext& context, const std::string& id, Gate) {
               return jsonResponse(git->branches().newWorktree(id, decodeBody<GitNewWorktreeRequest>(context)));
           });
}

// One route for all actions on an existing stash: the index and the action word come from the
// path, the hash from the body. The checks run from the path to the body, and the service is
// called once all have passed.
void routes::stashAction(const GitActions& at, Serves<wire::stashAction>) {
    action(at.v1, at.ctx, wire::stashAction, "stash", true,
           [git = at.git](const RequestContext& context, const std::string& id, Gate gate) {
               // Text that is not a decimal number gives no index: "2" goes on, "x" is answered as
               // an invalid stash.
               const std::optional<std::int64_t> index = gitText::decimal(context.pathParam("index"));
               if (!index) throw DaemonError::invalid("invalid stash");
               const std::string& word = context.pathParam("action");
               // Dropping throws a stash away: a device is refused before anything else is read.
               if (gate && word == "drop") throw RemoteGate::Refusal(onlyOnThisComputer("drop stash"), "drop stash");
               // An unknown word is answered as not found, as an unknown path would be, while a
               // bad index or body is an invalid request.
               const std::optional<GitStashAction> stashAction = stashActionNamed(word);
               if (!stashAction) throw DaemonError::notFound("no such stash action");
               // Stands before the parsing below, so hashFromBody is never given more than
               // kStashBodyBytes.
               if (context.body().size() > kStashBodyBytes) throw DaemonError::invalid(kStashBodyShape);
               // Positions in the stash list shift as stashes come and go, so the service is given
               // the hash next to the index.
               std::optional<std::string> hash;
               try {
                   hash = GitStashRequest::hashFromBody(context.body());
               } catch (const StashBodyError&) {
                   // Turns the parser's own error into a DaemonError that tells the client the
                   // expected shape.
                   throw DaemonError::invalid(kStashBodyShape);
               }
               return jsonResponse(git->stashes().stashAction(id, *index, *stashAction, hash));
           });
}

// Served by stashAction's route, as its action "pop".
void routes::popStash(const GitActions&, Serves<wire::popStash>) {}

// A route of its own, logged as "stash changes", while actions on an existing stash are logged as
// "stash".
void routes::createStash(const GitActions& at, Serves<wire::createStash>) {
    action(at.v1, at.ctx, wire::createStash, "stash changes", true,
           [git = at.git](const RequestContext& context, const std::string& id, Gate) {
               return jsonResponse(git->stashes().newStash(id, decodeBody<GitNewStashRequest>(context)));
           });
}

void routes::stage(const GitActions& at, Serves<wire::stage>) {
    action(at.v1, at.ctx, wire::stage, "stage", true,
           [git = at.git](const RequestContext& context, const std::string& id, Gate gate) {
               const auto request = decodeBody<GitStageRequest>(context);
               // Staging commands share this route, so the one that throws changes away is singled
               // out by its command. The others go on for a device as well.
               if (gate && request.command == GitStageCommand::Discard)
                   throw RemoteGate::Refusal(onlyOnThisComputer("discard"), "discard");
               return jsonResponse(git->staging().stage(id, request));
           });
}

void routes::commit(const GitActions& at, Serves<wire::commit>) {
    action(
        at.v1, at.ctx, wire::commit, "commit", true,
        [git = at.git](const RequestContext& context, const std::string& id, Gate gate) {
            // The commit runs first and its result is then extended, so the note reaches the
            // client as part of the message.
            return jsonResponse(withDeviceNote(git->commits().commit(id, decodeBody<GitCommitRequest>(context)), gate));
        });
}

// One route a pick command word (cherry-pick, revert), each at its own path.
void routes::applyCommit(const GitActions& at, Serves<wire::applyCommit>) {
    // The command word serves as both the last path segment and the action's name in log and
    // refusals: "revert" gives /repos/:id/revert, logged as "revert".
    for (const GitPick kind : kAllGitPicks) {
        const std::string word(commandWord(kind));
        // The handler captures kind by value, since the loop variable is gone by the time a
        // request arrives.
        action(at.v1, at.ctx, "/repos/:id/" + word, word, true,
               [git = at.git, kind](const RequestContext& context, const std::string& id, Gate gate) {
                   const auto request = decodeBody<GitPickRequest>(context);
                   return jsonResponse(withDeviceNote(git->picks().pick(id, kind, request.hash), gate));
               });
    }
}

// Kept to this computer by the false, so the gate is always null here and needs no check.
void routes::resolveConflict(const GitActions& at, Serves<wire::resolveConflict>) {
    action(at.v1, at.ctx, wire::resolveConflict, "resolve", false,
           [git = at.git](const RequestContext& context, const std::string& id, Gate) {
               return jsonResponse(git->commits().resolve(id, decodeBody<GitResolveRequest>(context)));
           });
}

// Continuing and aborting share one route and one action name; the body says which is meant and
// may bring a message along.
void routes::operation(const GitActions& at, Serves<wire::operation>) {
    action(at.v1, at.ctx, wire::operation, "continue / abort", false,
           [git = at.git](const RequestContext& context, const std::string& id, Gate) {
               const auto body = decodeBody<GitOperationRequest>(context);
               return jsonResponse(git->picks().operation(id, body.action, body.message));
           });
}

// Refused to devices as a whole, so the request's own options are not looked at for them.
void routes::deleteBranch(const GitActions& at, Serves<wire::deleteBranch>) {
    action(at.v1, at.ctx, wire::deleteBranch, "delete branch", false,
           [git = at.git](const RequestContext& context, const std::string& id, Gate) {
               return jsonResponse(git->branches().deleteBranch(id, decodeBody<GitDeleteBranchRequest>(context)));
           });
}

// Besides the Git service this needs the file service and the symbol index, which both keep state
// under the checkout's id.
void routes::removeWorktree(const GitActions& at, Serves<wire::removeWorktree>) {
    action(at.v1, at.ctx, wire::removeWorktree, "remove worktree", false,
           [git = at.git, files = at.files, symbols = at.symbols](const RequestContext& context, const std::string& id,
                                                                  Gate) {
               // Must come first. If the removal throws, the lines below do not run, and a
               // checkout that still stands keeps its index and file state.
               git->branches().removeWorktree(id, decodeBody<GitRemoveWorktreeRequest>(context).force);
               // The checkout is gone: nothing kept for it may answer again.
               symbols->unloadIndex(id);
               files->forget(id);
               // Success has nothing to report, so the answer is a 204 without a body.
               return Response{.status = 204};
           });
}

// The reads from here on are registered with route instead of action: they pass no git-write gate
// and leave no record in the remote-write log.
void routes::conflict(const GitActions& at, Serves<wire::conflict>) {
    route(at.v1, wire::conflict, [git = at.git](RequestContext& context) {
        const std::optional<std::string> path = context.query("path");
        // The path travels in the query because it may contain slashes. Without it there is no
        // file to ask for, and the service is not called.
        if (!path) throw DaemonError::invalid("missing path");
        return jsonResponse(git->commits().conflict(context.pathParam("id"), *path));
    });
}

void routes::stashes(const GitActions& at, Serves<wire::stashes>) {
    route(at.v1, wire::stashes,
          [git = at.git](RequestContext& context) { return git->stashes().stashes(context.pathParam("id")); });
}

void routes::remotes(const GitActions& at, Serves<wire::remotes>) {
    route(at.v1, wire::remotes,
          [git = at.git](RequestContext& context) { return git->commits().remoteInfo(context.pathParam("id")); });
}

// Wraps the bare message in its wire type instead of sending the text alone.
void routes::lastMessage(const GitActions& at, Serves<wire::lastMessage>) {
    route(at.v1, wire::lastMessage, [git = at.git](RequestContext& context) {
        return GitLastMessage{git->commits().lastMessage(context.pathParam("id"))};
    });
}

void routes::ignoredFiles(const GitActions& at, Serves<wire::ignoredFiles>) {
    route(at.v1, wire::ignoredFiles, [git = at.git](RequestContext& context) {
        // Even the list is refused to other callers, not just the copying. The check runs before
        // the service looks at the checkout.
        if (!isThisComputer(context.principal())) throw DaemonError::invalid(kIgnoredHere);
        return git->ignored().ignoredFiles(context.pathParam("id"));
    });
}

void routes::copyIgnored(const GitActions& at, Serves<wire::copyIgnored>) {
    route(at.v1, wire::copyIgnored, [git = at.git](RequestContext& context) {
        // Repeats the check of the list route, since a client can post here without having read
        // the list. It stands before the decoding, so other callers get this answer whatever they
        // send.
        if (!isThisComputer(context.principal())) throw DaemonError::invalid(kIgnoredHere);
        return jsonResponse(
            git->ignored().copyIgnored(context.pathParam("id"), decodeBody<GitCopyIgnoredRequest>(context)));
    });
}

// Call once for a group at startup: each call below adds its handlers to v1.
void registerGitActionRoutes(RouteGroup& v1, std::shared_ptr<GitServices> git, std::shared_ptr<ProjectStore> projects,
                             std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites,
                             std::shared_ptr<FileService> files, std::shared_ptr<SymbolFiles> symbols) {
    // Filled by position, and the struct's order differs from the parameters': files and symbols
    // come before the nested context, which takes projects and the log. The struct ends with this
    // function; handlers live on with their own copies.
    const routes::GitActions at{v1, git, files, symbols, {git, projects, remoteWrites}};
    routes::fetch(at, {});
    routes::updateBranch(at, {});
    routes::pull(at, {});
    routes::push(at, {});
    routes::switchBranch(at, {});
    routes::createBranch(at, {});
    routes::addWorktree(at, {});
    routes::stashAction(at, {});
    // Adds no handler, as its body is empty; the stashAction line above already covers "pop".
    routes::popStash(at, {});
    routes::createStash(at, {});
    routes::stage(at, {});
    routes::commit(at, {});
    // This one call registers a route for each pick word, not a single one.
    routes::applyCommit(at, {});
    routes::resolveConflict(at, {});
    routes::operation(at, {});
    routes::deleteBranch(at, {});
    routes::removeWorktree(at, {});
    routes::conflict(at, {});
    routes::stashes(at, {});
    routes::remotes(at, {});
    routes::lastMessage(at, {});
    routes::ignoredFiles(at, {});
    routes::copyIgnored(at, {});
}

}  // namespace tolvan
