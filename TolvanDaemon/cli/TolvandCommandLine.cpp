/*
 * Declares tolvand's commands and options, parses the arguments into one options member per
 * command, and runs the chosen command. The constructor binds the options to those members, so
 * parsing fills them directly. parse() first rewrites the arguments so that serve, `devices list`
 * and the packs help act as defaults, then answers an exit status if the program should stop. Only
 * when it answers none should run() follow; it asks the same parser which command was seen and
 * maps failures to exit statuses.
 */
#include "TolvanDaemon/cli/TolvandCommandLine.h"

#include <algorithm>
#include <iostream>

#include <CLI/CLI.hpp>

#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanCore/client/VersionMismatch.h"
#include "TolvanDaemon/server/Daemon.h"

namespace tolvan {

// Holds the parser. The pointers are owned by `root` and live as long as it does; they are kept to
// ask after parsing which command was given.
struct TolvandCommandLine::Impl {
    CLI::App root{"tolvanbox daemon", "tolvand"};
    CLI::App* serve = nullptr;
    CLI::App* notify = nullptr;
    CLI::App* packs = nullptr;
    CLI::App* pair = nullptr;
    CLI::App* devices = nullptr;
    CLI::App* mcp = nullptr;
    // Filled as the actions are declared. parse() compares names with this list, so a new action
    // is recognised without a change there.
    std::vector<CLI::App*> deviceActions;
};

namespace {

// The `Socket` options that `pair` and every `devices` subcommand carry.
void addSocketOptions(CLI::App* command, std::optional<std::string>& socket, std::string& data) {
    // The parser keeps references to `socket` and `data`, so both must outlive the command.
    // Passing the same pair for several subcommands is fine where only one of them can be chosen.
    command->add_option("--socket", socket,
                        "the box's admin unix socket (or TOLVAN_SOCKET). default <data>/sock/tolvand.sock");
    command->add_option("--data", data, "data directory of the box, only to find its socket")->capture_default_str();
}

}  // namespace

std::string TolvandCommandLine::versionText() {
    return VersionMismatch::describe(TolvanProtocol::appVersion(), TolvanProtocol::level);
}

// The options and callbacks refer to this object's members, so it must stay at the address where
// it was built.
TolvandCommandLine::TolvandCommandLine() : impl_(std::make_unique<Impl>()) {
    CLI::App& root = impl_->root;
    root.set_version_flag("--version", versionText());
    // At most one command. None is allowed here, though parse() puts "serve" in front when no
    // command is named.
    root.require_subcommand(0, 1);

    // Set before the options are declared, because capture_default_str records the value of that
    // moment for the help text. The other commands copy it from here, so a --data given to serve
    // does not change theirs.
    serve_.data = Daemon::defaultDataDirectory().string();
    CLI::App* serve = root.add_subcommand("serve", "run the daemon (the default)");
    impl_->serve = serve;
    serve->add_option("--host", serve_.host, "address to bind")->capture_default_str();
    serve->add_option("--port", serve_.port, "port to listen on")->capture_default_str();
    serve
        ->add_option("--data", serve_.data,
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

    mcpData_ = serve_.data;
    CLI::App* mcp = root.add_subcommand(
        "mcp",
        "read-only mcp server over stdio, for coding agents: saved workspaces, schemas, and read-only queries on the "
        "connections you allow (talks to a running box over its agent socket)");
    impl_->mcp = mcp;
    mcp->add_option("--socket", mcpSocket_,
                    "the box's agent socket (or TOLVAN_AGENT_SOCKET). default <data>/sock/agent.sock, the desktop "
                    "app's too");
    mcp->add_option("--data", mcpData_, "data directory of the box, only to find its default socket")
        ->capture_default_str();

    pair_.data = serve_.data;
    CLI::App* pair = root.add_subcommand(
        "pair", "pair a device with a running box: a one-time code as a qr, then confirm the device here");
    impl_->pair = pair;
    addSocketOptions(pair, pair_.socket, pair_.data);
    pair->add_option("--name", pair_.name, "a name to suggest to the device");
    pair->add_flag("--yes", pair_.yes, "allow the device without asking (scripts)");
    pair->add_flag("--no-qr", pair_.noQr, "no qr code, only the code and the link");

    devices_.data = serve_.data;
    CLI::App* devices = root.add_subcommand("devices", "the paired devices: list, rename, disconnect, remove");
    impl_->devices = devices;
    // An action may be missing as far as the parser is concerned, which lets `devices --help`
    // through; otherwise parse() fills in "list".
    devices->require_subcommand(0, 1);
    using Action = DevicesCommandOptions::Action;
    // Declares one action with the shared socket options and returns it, so that the caller can
    // add the arguments only that action takes.
    const auto action = [this, devices](const char* name, const char* about, Action chosen) {
        CLI::App* command = devices->add_subcommand(name, about);
        addSocketOptions(command, devices_.socket, devices_.data);
        // Runs during parsing, once this subcommand has been seen. `chosen` is captured by value
        // because the lambda's parameter is gone by then.
        command->callback([this, chosen] { devices_.action = chosen; });
        impl_->deviceActions.push_back(command);
        return command;
    };
    action("list", "every paired device", Action::List);
    CLI::App* rename = action("rename", "give a device another name", Action::Rename);
    rename->add_option("device", devices_.device, "its id or its name")->required();
    rename->add_option("name", devices_.name, "the new name")->required();
    action("disconnect", "close its connections now (it may connect again)", Action::Disconnect)
        ->add_option("device", devices_.device, "its id or its name")
        ->required();
    action("remove", "revoke its key: refused from now on, it has to pair again", Action::Remove)
        ->add_option("device", devices_.device, "its id or its name")
        ->required();

    packs_.data = serve_.data;
    CLI::App* packs = root.add_subcommand("packs", "language packs: list, install, remove, export, import");
    impl_->packs = packs;
    // Exactly one action is required, unlike for `devices`. `packs` with nothing after it never
    // gets this far as an error, since parse() turns it into a request for help.
    packs->require_subcommand(1);
    using PackAction = PacksCommandOptions::Action;
    // Same pattern as the device actions, with a data folder instead of a socket: these commands
    // are given no socket option.
    const auto packAction = [this, packs](const char* name, const char* about, PackAction chosen) {
        CLI::App* command = packs->add_subcommand(name, about);
        command->add_option("--data", packs_.data, "data directory")->capture_default_str();
        command->callback([this, chosen] { packs_.action = chosen; });
        return command;
    };
    packAction("list", "every pack of the manifest, installed or not", PackAction::List);
    packAction("install", "download packs from their pinned releases", PackAction::Install)
        ->add_option("ids", packs_.ids, "pack ids (a pack brings the packs it needs)")
        ->required();
    packAction("remove", "delete a pack's folder", PackAction::Remove)->add_option("id", packs_.id)->required();
    packAction("export", "the installed packs + their manifest entries into one tar", PackAction::Export)
        ->add_option("file", packs_.file, "the tar to write")
        ->required();
    packAction("import", "install the packs of an exported tar (checked like a download)", PackAction::Import)
        ->add_option("file", packs_.file, "a tar from `tolvand packs export`")
        ->required();
}

// Defined here, where Impl is a complete type, as unique_ptr needs for deleting it.
TolvandCommandLine::~TolvandCommandLine() = default;

// Answers none when a command is ready for run(), 0 after help or the version was printed, and
// kUsage for a command line that cannot be used.
std::optional<int> TolvandCommandLine::parse(const std::vector<std::string>& arguments, std::ostream& out,
                                             std::ostream& err) {
    // The default command: anything that does not name a command or ask the
    // root for help or its version goes to serve.
    std::vector<std::string> args = arguments;
    const bool rootAsked = !args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "--version");
    // The empty filter asks for all declared subcommands; without an argument the call would give
    // those already parsed, of which there are none yet.
    const std::vector<CLI::App*> commands = impl_->root.get_subcommands({});
    const bool namesCommand = !args.empty() && std::any_of(commands.begin(), commands.end(),
                                                           [&](const CLI::App* c) { return c->get_name() == args[0]; });
    // `--port 7000` becomes `serve --port 7000`, and an empty command line becomes `serve`. From
    // here on args has at least one element, which the args[0] below relies on. A mistyped command
    // name also lands here, as an argument of serve, which takes none.
    if (!rootAsked && !namesCommand) args.insert(args.begin(), "serve");
    // `packs` alone shows its help.
    if (args.size() == 1 && args[0] == "packs") args.push_back("--help");
    // `devices` alone, or with options only, lists.
    if (args[0] == "devices") {
        const bool namesAction =
            args.size() > 1 && (args[1] == "--help" || args[1] == "-h" ||
                                std::any_of(impl_->deviceActions.begin(), impl_->deviceActions.end(),
                                            [&](const CLI::App* c) { return c->get_name() == args[1]; }));
        // `devices --data box` becomes `devices list --data box`. The word has to go right after
        // "devices", because --socket and --data belong to the actions and not to `devices`
        // itself.
        if (!namesAction) args.insert(args.begin() + 1, "list");
    }

    try {
        // The vector form of the library's parse expects the arguments last to first: serve,
        // --port, 7000 is passed as 7000, --port, serve.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        impl_->root.parse(reversed);
        // Checks that a single option's declaration cannot express, such as --no-socket together
        // with --no-tcp, run once all values are in place.
        if (notifyChosen()) notify_.validate();
        else if (serveChosen()) serve_.validate();
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive as exceptions too. exit() prints the fitting text and
        // gives 0 for those; the library's various error codes are folded into kUsage.
        const int status = impl_->root.exit(e, out, err);
        return status == 0 ? 0 : kUsage;
    } catch (const UsageError& e) {
        err << "Error: " << e.what() << "\n";
        return kUsage;
    }
    return std::nullopt;
}

bool TolvandCommandLine::notifyChosen() const { return impl_->notify->parsed(); }
bool TolvandCommandLine::pairChosen() const { return impl_->pair->parsed(); }
bool TolvandCommandLine::devicesChosen() const { return impl_->devices->parsed(); }
bool TolvandCommandLine::mcpChosen() const { return impl_->mcp->parsed(); }
bool TolvandCommandLine::packsChosen() const { return impl_->packs->parsed(); }
// Decided by elimination, so it also holds before parse() has run. A new command must be added to
// this list, or run() would take it for serve.
bool TolvandCommandLine::serveChosen() const {
    return !notifyChosen() && !pairChosen() && !devicesChosen() && !mcpChosen() && !packsChosen();
}

// The order counts: serve comes last, as what is left when no other command was chosen.
int TolvandCommandLine::run(std::ostream& err) {
    // The MCP server lives above the box's module; the program's entry runs it.
    if (mcpChosen()) {
        err << "tolvand: mcp is served by the program's entry\n" << std::flush;
        return kFailure;
    }
    // packs and notify run outside the try blocks below, so an exception they let out goes on to
    // the caller.
    if (packsChosen()) return PacksCommand::run(packs_, std::cout, err);
    // notify writes its own one-line reports.
    if (notifyChosen()) return NotifyCommand::run(notify_, printOut, err);
    if (pairChosen() || devicesChosen()) {
        try {
            // Both return their own status for failures they report themselves; the catch is for
            // what they let through, which becomes one line and kFailure.
            return pairChosen() ? PairCommand::run(pair_, err) : DevicesCommand::run(devices_, printOut, err);
        } catch (const std::exception& e) {
            err << "tolvand: " << e.what() << "\n" << std::flush;
            return kFailure;
        }
    }
    try {
        // Blocks until the daemon stops. The plan is made in there, so a default socket path that
        // is too long with --no-tcp shows up here and not in parse().
        runServe(serve_);
        // A daemon that ends without an exception counts as success.
        return 0;
    } catch (const UsageError& e) {
        // UsageError is itself a std::exception, so its handler must stand first; after the
        // general one it would never be reached and the status would be kFailure.
        err << "Error: " << e.what() << "\n" << std::flush;
        return kUsage;
    } catch (const std::exception& e) {
        err << "tolvand: " << e.what() << "\n" << std::flush;
        return kFailure;
    }
}

}  // namespace tolvan
