#pragma once
// A shell run's keeper: a small process between the box and the command that
// is the child subreaper of everything the command starts. A process that
// leaves the run's process group or session (setsid, a daemon that forks
// twice) is then still below the keeper once its parent has gone, so
// stopping the run can end every descendant, and the keeper collects each
// one that ends instead of leaving it to init.
//
// The keeper is the box's own program started again with a hidden first
// argument: a program that can serve as one calls serveIfAsked first thing
// in main and names itself with useProgram. It starts the command in a
// process group of its own (the command leads it, as without a keeper) and
// answers these signals:
//  - SIGTERM, SIGINT, SIGHUP: SIGTERM, then SIGCONT, to every descendant;
//  - kKillSignal: SIGKILL to every descendant, and to any that appears later.
// The box that started it (its pid is the first argument after the hidden
// one) is watched through a pidfd: once the box has ended without stopping
// the run (kill -9, a crash, a lost display), the keeper sends SIGTERM, then
// SIGCONT, to every descendant and SIGKILL three seconds later, so no run
// outlives its box. A box already gone when the keeper starts (checked
// after the pidfd exists, against the parent the keeper has) starts nothing.
// Once the command has ended, the keeper ends the same way (its exit code,
// or its signal); after a stop only once nothing is left below it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

class RunKeeper {
public:
    static constexpr std::string_view kArgument = "--tolvan-run-keeper";
    // SIGUSR1: a stop that does not wait any more.
    static const int kKillSignal;

    // When argv[1] is kArgument, serves as the keeper of argv[3] with the
    // arguments after it for the box whose pid is argv[2], and answers the
    // exit status; none otherwise.
    static std::optional<int> serveIfAsked(int argc, char** argv);

    // The program that serves as the keeper of this process's shell runs;
    // none until useProgram was called. Any thread.
    static void useProgram(std::filesystem::path program);
    static std::optional<std::filesystem::path> program();
    // This process's own program file, when it can be read.
    static std::optional<std::filesystem::path> ownProgram();

    // The arguments of the keeper program for running `path` with `args`
    // for this process.
    static std::vector<std::string> arguments(const std::string& path, const std::vector<std::string>& args);
};

}  // namespace tolvan
