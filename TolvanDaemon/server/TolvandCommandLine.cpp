#include "TolvanDaemon/server/TolvandCommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "TolvanCore/records/TolvanProtocol.h"
#include "TolvanCore/records/VersionMismatch.h"
#include "TolvanDaemon/server/Daemon.h"

namespace tolvan {

struct TolvandCommandLine::Impl {
    CLI::App root{"tolvanbox daemon", "tolvand"};
    CLI::App* serve = nullptr;
    CLI::App* notify = nullptr;
};

std::string TolvandCommandLine::versionText() {
    return VersionMismatch::describe(TolvanProtocol::appVersion(), TolvanProtocol::level);
}

TolvandCommandLine::TolvandCommandLine() : impl_(std::make_unique<Impl>()) {
    CLI::App& root = impl_->root;
    root.set_version_flag("--version", versionText());
    root.require_subcommand(0, 1);

    serve_.data = Daemon::defaultDataDirectory().string();
    CLI::App* serve = root.add_subcommand("serve", "run the daemon (the default)");
    impl_->serve = serve;
    serve->add_option("--host", serve_.host, "address to bind")->capture_default_str();
    serve->add_option("--port", serve_.port, "port to listen on")->capture_default_str();
    serve->add_option("--data", serve_.data,
                      "data directory: connections, repos, investigations, history, the paired devices")
        ->capture_default_str();
    serve->add_option("--socket", serve_.socket,
                      "the admin unix socket for the cli, no key (default <data>/sock/tolvand.sock, its folder "
                      "0700). the agents' read-only agent.sock goes next to it");
    serve->add_flag("--no-socket", serve_.noSocket, "no unix sockets (neither admin nor agent)");
    serve->add_flag("--no-tcp", serve_.noTcp, "the unix sockets only: no tcp port");
    serve->add_flag("--insecure-http", serve_.insecureHttp,
                    "plain http on a non-loopback --host (behind a proxy that does tls): device keys cross the "
                    "network as they are");

    notify_.data = serve_.data;
    CLI::App* notify =
        root.add_subcommand("notify", "tell the box an agent's worktree is done, waiting or working (for a Stop hook)");
    impl_->notify = notify;
    notify->add_option("--worktree", notify_.worktree, "the agent's worktree, or any folder in it (e.g. \"$PWD\")")
        ->required();
    notify->add_option("--state", notify_.state, "done, waiting or working (working clears the signal)")->required();
    notify->add_option("--text", notify_.text, "a sentence to show with it, at most 200 characters");
    notify->add_option("--socket", notify_.socket,
                       "the box's agent socket (or TOLVAN_AGENT_SOCKET). default <data>/sock/agent.sock, the "
                       "desktop app's too");
    notify->add_option("--data", notify_.data, "data directory of the box, only to find its default socket")
        ->capture_default_str();
    // A hook may append words of its own; they are taken and ignored.
    notify->add_option("appended", notify_.appended)->group("");
}

TolvandCommandLine::~TolvandCommandLine() = default;

std::optional<int> TolvandCommandLine::parse(const std::vector<std::string>& arguments, std::ostream& out,
                                             std::ostream& err) {
    // The default command: anything that does not name a command or ask the
    // root for help or its version goes to serve.
    std::vector<std::string> args = arguments;
    const bool rootAsked = !args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "--version");
    const std::vector<CLI::App*> commands = impl_->root.get_subcommands({});
    const bool namesCommand = !args.empty() && std::any_of(commands.begin(), commands.end(), [&](const CLI::App* c) {
                                  return c->get_name() == args[0];
                              });
    if (!rootAsked && !namesCommand) args.insert(args.begin(), "serve");

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        impl_->root.parse(reversed);
        if (notifyChosen())
            notify_.validate();
        else
            serve_.validate();
    } catch (const CLI::ParseError& e) {
        const int status = impl_->root.exit(e, out, err);
        return status == 0 ? 0 : kUsage;
    } catch (const UsageError& e) {
        err << "Error: " << e.what() << "\n";
        return kUsage;
    }
    return std::nullopt;
}

bool TolvandCommandLine::notifyChosen() const { return impl_->notify->parsed(); }

int TolvandCommandLine::run(std::ostream& err) {
    // notify writes its own one-line reports.
    if (notifyChosen()) return NotifyCommand::run(notify_, printOut, err);
    try {
        runServe(serve_);
        return 0;
    } catch (const UsageError& e) {
        err << "Error: " << e.what() << "\n" << std::flush;
        return kUsage;
    } catch (const std::exception& e) {
        err << "tolvand: " << e.what() << "\n" << std::flush;
        return kFailure;
    }
}

}  // namespace tolvan
