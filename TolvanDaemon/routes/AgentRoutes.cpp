#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TolvanCore/client/wire/DeviceWire.h"
#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"
#include "TolvanDaemon/base/AgentSignals.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"

namespace tolvan {
namespace {

constexpr std::size_t kMaxNoticeBytes = 8192;

const char* const kNoticeShape = R"(a signal is {"path": "<worktree>", "state": "done|waiting|working", "text": "…"})";

// The notice body, read strictly: "path" and "state" are required texts and
// the state one of the three exact words; "text" is optional; other keys are
// ignored.
AgentNotifyRequest decodeNotice(const std::string& body) {
    const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) throw DaemonError::invalid(kNoticeShape);
    const auto path = json.find("path");
    const auto state = json.find("state");
    const auto text = json.find("text");
    if (path == json.end() || !path->is_string() || state == json.end() || !state->is_string()) {
        throw DaemonError::invalid(kNoticeShape);
    }
    const auto parsed = AgentSignal::stateFromText(state->get<std::string>());
    if (!parsed) throw DaemonError::invalid(kNoticeShape);
    AgentNotifyRequest notice{.path = path->get<std::string>(), .state = *parsed, .text = std::nullopt};
    if (text != json.end() && !text->is_null()) {
        if (!text->is_string()) throw DaemonError::invalid(kNoticeShape);
        notice.text = text->get<std::string>();
    }
    return notice;
}

// The worktree that holds `target`: its folder or anything below it (a "/"
// must follow the worktree's path), the deepest one when worktrees nest, the
// first found when two are equally deep.
std::optional<GitWorktree> worktreeHolding(const std::string& target, const std::vector<GitWorktree>& worktrees) {
    std::optional<GitWorktree> best;
    std::size_t bestLength = 0;
    for (const GitWorktree& worktree : worktrees) {
        const std::string real = canonicalPath(worktree.path);
        const std::string prefix = real.ends_with('/') ? real : real + "/";
        const bool inside = target == real || target.starts_with(prefix);
        if (inside && (!best || real.size() > bestLength)) {
            best = worktree;
            bestLength = real.size();
        }
    }
    return best;
}

}  // namespace

// What the route of the agent notices stands on.
struct routes::Agents {
    RouteGroup& v1;
    AgentSignals& signals;
    WorktreeSource worktrees;
    NoticeWake wake;
};

void routes::notifyAgent(const Agents& at, Serves<wire::notifyAgent>) {
    route(at.v1, wire::notifyAgent,
          [&signals = at.signals, worktrees = at.worktrees, wake = at.wake](RequestContext& context) {
              if (context.body().size() > kMaxNoticeBytes)
                  throw DaemonError::tooLarge("a signal is at most 8192 bytes");
              const AgentNotifyRequest notice = decodeNotice(context.body());
              const std::string target = canonicalPath(notice.path);
              const auto worktree = worktreeHolding(target, worktrees ? worktrees() : std::vector<GitWorktree>{});
              if (!worktree) {
                  throw DaemonError::notFound(
                      notice.path + " is in no worktree of a repo this box has: add the repo in tolvanbox first");
              }
              const AgentSignal signal = AgentSignal::make(notice.state, notice.text, SystemClock::shared().now());
              signals.set(canonicalPath(worktree->path), worktree->repo, worktree->id, signal);
              // Windows following the change feed learn of the signal at once.
              if (wake) wake(worktree->id);
              return jsonResponse(
                  AgentNotifyResult{.worktree = worktree->id, .name = worktree->name, .state = signal.state});
          });
}

void registerAgentRoutes(RouteGroup& v1, AgentSignals& signals, WorktreeSource worktrees, NoticeWake wake) {
    routes::notifyAgent({v1, signals, std::move(worktrees), std::move(wake)}, {});
}

void registerAgentRoutes(RouteGroup& v1, std::shared_ptr<AgentSignals> signals, std::shared_ptr<GitServices> git) {
    // The worktrees of every registered repository, by repository name; a
    // repository whose list cannot be read right now holds no worktree. The
    // handler keeps the signals and the Git service alive.
    registerAgentRoutes(
        v1, *signals,
        [signals, git] {
            std::vector<GitWorktree> all;
            for (const GitRepo& repo : git->reads().repos()) {
                try {
                    for (GitWorktree& worktree : git->checkouts().worktrees(repo.id))
                        all.push_back(std::move(worktree));
                } catch (const DaemonError&) {}
            }
            return all;
        },
        [git](const std::string& checkout) { git->checkouts().changeWatch().note(checkout); });
}

}  // namespace tolvan
