// The real tolvand program, started as its own process on a fresh data folder
// and a reserved port: a device pairs over HTTPS with the pinned certificate, uses
// its key, and is removed with the device commands; a save past the file size
// limit it was started under leaves it serving.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/Health.h"
#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/cli/PairCommand.h"
#include "TolvanDaemon/cli/ServeCommand.h"
#include "TolvanDaemon/git/GitInstall.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "tests/TolvanDaemon/http/HttpTestClient.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/DrippingServer.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace tolvan {
namespace {

using Program = testing::ChildProgram;

// Only a hang reaches this: every wait below ends on an event of the program.
constexpr int kHangMillis = 60'000;

// The daemon on a fresh data folder and a reserved port, started again on
// another when it finds its port taken. Ready once its agent socket exists:
// the listeners start one after another (TCP, admin socket, agent socket),
// each bound and listening before the next.
class RunningTolvand {
public:
    // With `fileSizeLimit`, started under that RLIMIT_FSIZE in bytes.
    explicit RunningTolvand(const std::string& host, std::optional<std::uint64_t> fileSizeLimit = std::nullopt) {
        reservation =
            testing::startOnReservedPort([&](std::uint16_t picked) { return start(host, picked, fileSizeLimit); });
        port = reservation.port();
    }

    ~RunningTolvand() {
        if (daemon) {
            ::kill(daemon->pid(), SIGTERM);
            daemon->wait();
        }
    }

    // A command of the program against this box's data folder.
    Program command(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--data", data.string()});
        return Program(TOLVAND_PROGRAM, arguments, dir / "command.log");
    }

    std::string log() const { return readFileIfExists(dir / "daemon.log", 1 << 20).value_or(""); }
    std::string commandLog() const { return readFileIfExists(dir / "command.log", 1 << 20).value_or(""); }

    testing::TempDir dir;
    std::filesystem::path data = dir / "data";
    testing::LoopbackPortReservation reservation;
    std::uint16_t port = 0;
    std::optional<Program> daemon;

private:
    // A daemon that cannot have its port names it in its log and ends
    // before it makes its sockets.
    testing::ServerStart start(const std::string& host, std::uint16_t picked,
                               std::optional<std::uint64_t> fileSizeLimit) {
        const std::filesystem::path sock = data / "sock";
        ensureDirectory(sock, 0700);
        const std::size_t logged = log().size();
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(watch, sock.c_str(), IN_CREATE);
        daemon.emplace(
            TOLVAND_PROGRAM,
            std::vector<std::string>{"--host", host, "--port", std::to_string(picked), "--data", data.string()},
            dir / "daemon.log", Program::Input::None, fileSizeLimit);
        const int exited = static_cast<int>(::syscall(SYS_pidfd_open, daemon->pid(), 0));
        bool ended = false;
        while (!ended && !std::filesystem::exists(sock / "agent.sock")) {
            pollfd fds[2] = {{watch, POLLIN, 0}, {exited, POLLIN, 0}};
            if (::poll(fds, exited >= 0 ? 2 : 1, kHangMillis) < 1) {
                ::close(watch);
                if (exited >= 0) ::close(exited);
                throw std::runtime_error("tolvand did not start: " + log());
            }
            ended = (fds[1].revents & POLLIN) != 0;
            if (fds[0].revents & POLLIN) {
                char events[4096];
                [[maybe_unused]] const auto got = ::read(watch, events, sizeof events);
            }
        }
        ::close(watch);
        if (exited >= 0) ::close(exited);
        if (!ended) return testing::ServerStart::Started;
        daemon->wait();
        daemon.reset();
        const std::string said = log().substr(logged);
        if (said.find(":" + std::to_string(picked) + ": Address already in use") != std::string::npos)
            return testing::ServerStart::PortTaken;
        throw std::runtime_error("tolvand ended as it started: " + said);
    }
};

std::optional<BoxSetup> setupIn(const std::vector<std::string>& lines) {
    const std::string_view marker = "or paste the setup: ";
    if (lines.empty() || !lines.back().starts_with(marker)) return std::nullopt;
    return BoxSetup::parsing(std::string_view(lines.back()).substr(marker.size()));
}

std::string errorCode(const std::function<void()>& call) {
    try {
        call();
        return "no error";
    } catch (const APIError& error) {
        return error.code;
    }
}

TEST(TolvandProgram, ADevicePairsOverHttpsUsesItsKeyAndIsRemoved) {
    // A host that is not loopback makes the box serve HTTPS with its own identity.
    RunningTolvand box("0.0.0.0");
    const std::string url = "https://127.0.0.1:" + std::to_string(box.port) + "/";

    Program pair = box.command({"pair", "--yes", "--name", "Test Pad"});
    const std::vector<std::string> shown = pair.linesThrough("or paste the setup: ");
    const std::optional<BoxSetup> setup = setupIn(shown);
    ASSERT_TRUE(setup) << box.commandLog();
    ASSERT_TRUE(setup->pin);
    EXPECT_TRUE(setup->url.starts_with("https://")) << setup->url;
    // The pin the setup carries is the one the daemon announced.
    EXPECT_NE(box.log().find(pinLines(*setup->pin)[0]), std::string::npos) << box.log();

    // A device that trusts another key is stopped before it presents the code.
    const PairRedeem redeem{.code = setup->code, .name = "Test Pad", .kind = DeviceKind::Ipad};
    EXPECT_EQ(errorCode([&] { RemoteClient::pair(redeem, url, std::string(64, '0')); }), "pin_mismatch");

    const PairGranted grant = RemoteClient::pair(redeem, url, setup->pin);
    EXPECT_EQ(grant.name, "Test Pad");
    const std::string said = pair.rest();
    EXPECT_EQ(pair.wait(), 0) << box.commandLog();
    const std::string decided =
        "new device: \"Test Pad\" (iPad) from 127.0.0.1, this machine\nallowed (--yes)\n"
        "paired \"Test Pad\" (id " +
        grant.deviceID + "). remove it with: tolvand devices remove " + grant.deviceID + "\n";
    EXPECT_NE(said.find(decided), std::string::npos) << said;

    RemoteClient device(url, grant.key, setup->pin);
    EXPECT_EQ(device.deviceSelf().id, grant.deviceID);
    EXPECT_FALSE(device.projects().empty());

    Program list = box.command({"devices"});
    const std::string table = list.rest();
    EXPECT_EQ(list.wait(), 0) << box.commandLog();
    EXPECT_NE(table.find(grant.deviceID + "  Test Pad  iPad"), std::string::npos) << table;

    Program remove = box.command({"devices", "remove", grant.deviceID});
    EXPECT_EQ(remove.rest(),
              "removed " + grant.deviceID + ": its key no longer opens this box, it has to pair again\n");
    EXPECT_EQ(remove.wait(), 0) << box.commandLog();

    try {
        device.deviceSelf();
        ADD_FAILURE() << "the removed key still opens the box";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code, "device_removed");
        EXPECT_TRUE(error.message.starts_with("Test Pad was removed from ")) << error.message;
    }
}

TEST(TolvandProgram, ADaemonWhosePortIsTakenStartsOnAnother) {
    std::optional<RunningTolvand> box;
    std::vector<std::uint16_t> picks;
    {
        testing::FirstPickTaken taken;
        box.emplace("127.0.0.1");
        picks = taken.picks();
    }
    ASSERT_EQ(picks.size(), 2u) << "the daemon did not start again after its port was taken";
    EXPECT_EQ(box->port, picks[1]);
    RemoteClient client("http://127.0.0.1:" + std::to_string(box->port) + "/");
    EXPECT_NO_THROW(client.fetchHealth()) << box->log();
}

TEST(TolvandProgram, CtrlCCancelsThePairingAndEndsWith130) {
    RunningTolvand box("127.0.0.1");
    Program pair = box.command({"pair", "--no-qr"});
    const std::optional<BoxSetup> setup = setupIn(pair.linesThrough("or paste the setup: "));
    ASSERT_TRUE(setup) << box.commandLog();
    pair.linesThrough("single use, valid for 10 minutes.");

    ASSERT_EQ(::kill(pair.pid(), SIGINT), 0);
    EXPECT_EQ(pair.rest(), "\nstopped, the code is cancelled\n");
    EXPECT_EQ(pair.wait(), 130);

    // The box no longer waits for that code.
    const PairRedeem redeem{.code = setup->code, .name = "Late", .kind = DeviceKind::Iphone};
    EXPECT_EQ(errorCode([&] { RemoteClient::pair(redeem, setup->url, std::nullopt); }), "pairing_invalid");
}

// The count of the program's one eventfd: the Ctrl-C watch's stop, which the
// command raises once its flow is over.
std::optional<std::uint64_t> stopEventCount(pid_t pid) {
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds)) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != "anon_inode:[eventfd]") continue;
        const std::string info =
            readFileIfExists("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string())
                .value_or("");
        const std::size_t at = info.find("eventfd-count:");
        if (at == std::string::npos) return std::nullopt;
        return std::stoull(info.substr(at + 14), nullptr, 16);
    }
    return std::nullopt;
}

// Ctrl-C cancels the code on the box, which also ends the flow's own wait
// there; the flow must not then report the code as expired. Its standard
// output is held full, so the stop cannot end the process before the flow
// has had all the time it needs to print.
TEST(TolvandProgram, CtrlCTwiceSaysOnlyThatItStopped) {
    RunningTolvand box("127.0.0.1");
    Program pair = box.command({"pair", "--no-qr"});
    pair.linesThrough("single use, valid for 10 minutes.");
    const std::string output = "/proc/" + std::to_string(pair.pid()) + "/fd/1";
    const int fill = ::open(output.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fill, 0) << std::strerror(errno);
    const std::string block(4096, 'x');
    std::size_t filled = 0;
    for (ssize_t n = 0; (n = ::write(fill, block.data(), block.size())) > 0;) filled += static_cast<std::size_t>(n);
    ASSERT_EQ(errno, EAGAIN);
    ::close(fill);

    ASSERT_EQ(::kill(pair.pid(), SIGINT), 0);
    ASSERT_EQ(::kill(pair.pid(), SIGINT), 0);
    // Only a hang gets past the deadline: the flow ends once the box has the cancel.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMillis);
    while (stopEventCount(pair.pid()).value_or(0) == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the flow did not end";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(box.commandLog(), "");
    const std::string rest = pair.rest();
    EXPECT_EQ(rest.size(), filled + std::string_view(PairCommand::kStoppedText).size());
    EXPECT_TRUE(rest.ends_with(PairCommand::kStoppedText)) << rest.substr(filled);
    EXPECT_EQ(pair.wait(), 130);
}

// What scripts/run starts without a display: the daemon on loopback answers,
// and each of the signals that ask a program to end (a hang-up among them: the
// terminal it was started from closed) ends it with status 0 and its socket
// files gone.
TEST(TolvandProgram, ComesUpOnLoopbackAndStopsCleanlyOnEachStopSignal) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(sig));
        RunningTolvand box("127.0.0.1");
        RemoteClient client("http://127.0.0.1:" + std::to_string(box.port) + "/");
        EXPECT_NO_THROW(client.fetchHealth()) << box.log();

        ASSERT_EQ(::kill(box.daemon->pid(), sig), 0);
        EXPECT_EQ(box.daemon->wait(), 0) << box.log();
        box.daemon.reset();
        EXPECT_FALSE(std::filesystem::exists(box.data / "sock" / "tolvand.sock"));
        EXPECT_FALSE(std::filesystem::exists(box.data / "sock" / "agent.sock"));
    }
}

// Sets an environment variable for the programs started in the object's
// lifetime, then takes it away again.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~ScopedVariable() { ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
};

// A box whose git cannot serve says so once as it starts, and serves on.
TEST(TolvandProgram, SaysAtStartWhenGitIsUnusable) {
    testing::TempDir tools;
    const std::filesystem::path old = tools / "old-git";
    writeFileAtomically(old, "#!/bin/sh\necho 'git version 2.20.1'\n", 0700);
    const struct {
        std::string git;
        std::string said;
    } cases[] = {
        {"/bin/false",
         "tolvand: tolvanbox needs git 2.31 or newer, found none (`git --version` failed), git reads that need it are "
         "refused\n"},
        {old.string(),
         "tolvand: tolvanbox needs git 2.31 or newer, found 2.20.1, git reads that need it are refused\n"},
        {(tools / "no-such-git").string(), "tolvand: TOLVAN_GIT is " + (tools / "no-such-git").string() +
                                               ", which does not exist, so the box runs " +
                                               GitInstall::locate({}).path.value_or("?") + "\n"},
        {"", ""},  // the computer's own git
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.git);
        const ScopedVariable git("TOLVAN_GIT", c.git);
        RunningTolvand box("127.0.0.1");
        RemoteClient client("http://127.0.0.1:" + std::to_string(box.port) + "/");
        EXPECT_NO_THROW(client.fetchHealth()) << box.log();
        // Among the lines of its start, that one alone speaks of git.
        const std::string log = box.log();
        std::string aboutGit;
        for (std::size_t at = 0, end = 0; at < log.size(); at = end + 1) {
            end = std::min(log.find('\n', at), log.size());
            const std::string line = log.substr(at, end - at + 1);
            if (line.find("git") != std::string::npos) aboutGit += line;
        }
        EXPECT_EQ(aboutGit, c.said) << log;
    }
}

// The folders a box makes in its data folder are its own alone, however open
// the umask it was started with.
TEST(TolvandProgram, StartedUnderAnOpenUmaskItMakesEveryFolderPrivate) {
    const mode_t old = ::umask(0);
    std::optional<RunningTolvand> box;
    try {
        box.emplace("127.0.0.1");
    } catch (...) {
        ::umask(old);
        throw;
    }
    ::umask(old);
    ASSERT_TRUE(std::filesystem::is_directory(box->data / "packs"));
    int folders = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(box->data)) {
        if (!entry.is_directory()) continue;
        ++folders;
        struct stat st {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << entry.path();
    }
    EXPECT_GE(folders, 3);
}

// A pack download from a source that drips its bytes would outlast the
// box's stop by days: SIGTERM ends it, and the box with it.
TEST(TolvandProgram, SigtermEndsAPackDownloadInFlight) {
    const auto identity = testing::TestIdentity::make(testing::TestKeyKind::P256);
    auto source = std::make_unique<testing::DrippingServer>(
        identity, testing::DrippingServer::okHead(PackManifest::entry("go")->size),
        testing::DrippingServer::Body::Drip);
    const testing::TrustedIdentity trusted(identity);
    const ScopedVariable packSource("TOLVAN_PACK_SOURCE", "https://localhost:" + std::to_string(source->port()) + "/");
    RunningTolvand box("127.0.0.1");
    auto admin = testing::HttpTestClient::unix(box.data / "sock" / "tolvand.sock");
    EXPECT_EQ(admin.request("POST", "/v1/packs/install", R"({"ids":["go"]})").status, 202) << box.log();
    ASSERT_TRUE(source->waitForHead(std::chrono::milliseconds(kHangMillis))) << box.log();

    ASSERT_EQ(::kill(box.daemon->pid(), SIGTERM), 0);
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, box.daemon->pid(), 0));
    ASSERT_GE(exited, 0);
    // Far more than a stop takes, far less than the download's own bounds.
    pollfd end{exited, POLLIN, 0};
    const bool ended = ::poll(&end, 1, 10'000) == 1;
    ::close(exited);
    EXPECT_TRUE(ended) << "tolvand went on downloading after SIGTERM: " << box.log();
    if (!ended) source.reset();  // the download ends with its connection
    EXPECT_EQ(box.daemon->wait(), 0) << box.log();
    box.daemon.reset();
    if (source) {
        EXPECT_TRUE(source->waitForHangUp(std::chrono::milliseconds(kHangMillis)));
    }
    for (const auto& entry : std::filesystem::directory_iterator(box.data / "packs"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".incoming-")) << entry.path();
}

// Started as `ulimit -f 100` starts it: a workspace save larger than the limit
// fails with EFBIG instead of the signal that would end the box, and is
// answered as a full disk. The old file stays, on disk and in the box's
// memory, no temporary file is left, and the box goes on saving.
TEST(TolvandProgram, ASavePastTheFileSizeLimitIsDiskFullAndTheBoxGoesOn) {
    constexpr std::uint64_t kLimit = 100 * 1024;
    RunningTolvand box("127.0.0.1", kLimit);
    const std::filesystem::path socket = box.data / "sock" / "tolvand.sock";
    const auto client = socketClient(socket.string());
    Investigation saved = client->createInvestigation(NewInvestigation{"Limits", std::nullopt});
    Card note;
    note.id = Uuid::random();
    note.body = CardBody{CardBody::Note{"small"}};
    saved.cards = {note};
    saved = client->saveInvestigation(saved);
    const std::filesystem::path folder = box.data / "investigations";
    const std::filesystem::path file = folder / (saved.id.text() + ".json");
    const std::optional<std::string> before = readFileIfExists(file);
    ASSERT_TRUE(before);

    Investigation large = saved;
    std::get<CardBody::Note>(large.cards[0].body.value).text = std::string(300 * 1024, 'n');
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const testing::HttpAnswer answer = testing::HttpTestClient::unix(socket).request(
            "PUT", "/v1/investigations/" + saved.id.text(), nlohmann::json(large).dump(),
            "Content-Type: application/json\r\n");
        EXPECT_EQ(answer.status, 507) << answer.body << box.log();
        EXPECT_EQ(nlohmann::json::parse(answer.body, nullptr, false)["error"]["code"], "disk_full") << answer.body;
        EXPECT_EQ(readFileIfExists(file), before);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{file.filename().string()});
    }
    EXPECT_EQ(client->investigation(saved.id), saved);

    // Still serving, and a save within the limit goes through.
    std::get<CardBody::Note>(saved.cards[0].body.value).text = "still small";
    EXPECT_EQ(std::get<CardBody::Note>(client->saveInvestigation(saved).cards[0].body.value).text, "still small");
    ASSERT_EQ(::kill(box.daemon->pid(), SIGTERM), 0);
    EXPECT_EQ(box.daemon->wait(), 0) << box.log();
    box.daemon.reset();
}

// The program starts its shell runs under itself as their keeper: a stop
// ends a process the run started in a session of its own, which no signal
// to the run's process group reaches.
TEST(TolvandProgram, AStoppedShellRunEndsWhatItStartedWithSetsid) {
    RunningTolvand box("127.0.0.1");
    const auto client = socketClient((box.data / "sock" / "tolvand.sock").string());
    const std::filesystem::path work = box.dir / "work";
    ensureDirectory(work, 0700);
    client->saveFileRoot(FileRoot{.id = "work", .name = "Work", .path = work.string()});
    const ShellStatus started =
        client->startShellRun(ShellRunRequest{.root = "work",
                                              .command = "setsid sh -c 'echo $$ > away; exec sleep 300' & "
                                                         "while [ ! -s away ]; do sleep 0.01; done; echo ready; wait"});
    ShellPoll poll = client->pollShellRun(started.id, 0, std::chrono::milliseconds(kHangMillis));
    ASSERT_EQ(poll.lines.size(), 1u) << box.log();
    EXPECT_EQ(poll.lines[0].text, "ready");
    const pid_t away = std::stoi(*readFileIfExists(work / "away"));
    client->stopShellRun(started.id);
    do {
        poll = client->pollShellRun(started.id, poll.next, std::chrono::milliseconds(kHangMillis));
    } while (poll.status.isRunning());
    EXPECT_EQ(poll.status.state, ShellState::Cancelled);
    EXPECT_FALSE(::kill(away, 0) == 0 || errno != ESRCH) << "pid " << away << " is still there";
    ::kill(away, SIGKILL);
}

// Whether `pid` has ended: gone, or a zombie nobody collects (an
// orphan's reaper may be a container's init that never waits).
bool ended(pid_t pid) {
    const auto stat = readFileIfExists("/proc/" + std::to_string(pid) + "/stat", 4096);
    if (!stat) return true;
    const std::size_t close = stat->rfind(')');
    return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] == 'Z';
}

// Waits for every one of `pids` to end, at most `within` on the steady clock.
bool allEndWithin(const std::vector<pid_t>& pids, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (true) {
        if (std::all_of(pids.begin(), pids.end(), ended)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A box killed with SIGKILL says nothing to its runs: each keeper sees its box
// gone and ends the whole run: the command, its child, and a process that
// left for a session of its own with its child, both ignoring SIGTERM.
TEST(TolvandProgram, ABoxKilledOutrightTakesItsShellRunsWithIt) {
    RunningTolvand box("127.0.0.1");
    const auto client = socketClient((box.data / "sock" / "tolvand.sock").string());
    const std::filesystem::path work = box.dir / "work";
    ensureDirectory(work, 0700);
    client->saveFileRoot(FileRoot{.id = "work", .name = "Work", .path = work.string()});
    const ShellStatus started = client->startShellRun(
        ShellRunRequest{.root = "work",
                        .command = "echo $$ > shell; sleep 300 & echo $! > child; "
                                   "setsid sh -c 'trap \"\" TERM; echo $$ > away; sleep 300 & echo $! > grand; "
                                   "while :; do sleep 0.05; done' & "
                                   "while [ ! -s grand ]; do sleep 0.01; done; echo ready; wait"});
    const ShellPoll poll = client->pollShellRun(started.id, 0, std::chrono::milliseconds(kHangMillis));
    ASSERT_EQ(poll.lines.size(), 1u) << box.log();
    EXPECT_EQ(poll.lines[0].text, "ready");
    std::vector<pid_t> run;
    for (const char* name : {"shell", "child", "away", "grand"})
        run.push_back(std::stoi(*readFileIfExists(work / name)));

    ASSERT_EQ(::kill(box.daemon->pid(), SIGKILL), 0);
    EXPECT_EQ(box.daemon->wait(), -1);
    box.daemon.reset();
    // TERM at once, KILL three seconds later for what stays.
    EXPECT_TRUE(allEndWithin(run, std::chrono::milliseconds(kHangMillis)))
        << "pids " << run[0] << ", " << run[1] << ", " << run[2] << ", " << run[3];
    for (const pid_t pid : run) ::kill(pid, SIGKILL);
}

// A keeper whose box is not its parent (the box ended while the keeper
// started, and the keeper went to another parent) starts nothing, and so
// does one asked for no box at all.
TEST(TolvandProgram, AKeeperWhoseBoxIsGoneStartsNothing) {
    testing::TempDir dir;
    const std::string marker = (dir / "ran").string();
    const std::string notParent = std::to_string(::getppid());
    for (const std::vector<std::string>& box :
         std::vector<std::vector<std::string>>{{notParent}, {"0"}, {"-1"}, {"12abc"}, {""}, {"99999999999"}}) {
        SCOPED_TRACE(box[0]);
        std::vector<std::string> arguments{"--tolvan-run-keeper"};
        arguments.insert(arguments.end(), box.begin(), box.end());
        arguments.insert(arguments.end(), {"/bin/sh", "-c", "touch \"$0\"", marker});
        Program keeper(TOLVAND_PROGRAM, arguments, dir / "keeper.log");
        EXPECT_EQ(keeper.wait(), 127) << readFileIfExists(dir / "keeper.log", 4096).value_or("");
        EXPECT_FALSE(std::filesystem::exists(marker));
    }
}

}  // namespace
}  // namespace tolvan
