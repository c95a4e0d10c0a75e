/*
 * Runs a throwaway PostgreSQL server from a cluster initialised once per user. shared() calls
 * start(), which chooses the user to run as, copies the template, reads its password and has
 * pg_ctl bring the server up on a reserved port; the destructor stops it and removes the folder.
 * Failures travel as strings, with empty meaning success, and shared() keeps the text in `reason`.
 * Programs go through run(), which switches to nobody when the test is root, so what they use must
 * be handed over or made by them.
 */
#include "tests/support/PostgresServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>

#include "tests/support/LoopbackPorts.h"

extern char** environ;

namespace tolvan::testing {
namespace {

namespace fs = std::filesystem;

// Filled in only while shared() makes its one attempt, so it says nothing before the first call of
// shared().
std::string reason;

// Two digits for each byte: 0xa7 becomes "a7", and 16 bytes give 32 characters.
std::string randomHex(std::size_t bytes) {
    std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned value = device() & 0xff;
        out += kDigits[value >> 4];
        out += kDigits[value & 0xf];
    }
    return out;
}

}  // namespace

PostgresServer* PostgresServer::shared() {
    // The initialiser runs once, and other threads wait for it. A null result is kept too, so a
    // failed start is not tried again.
    static std::unique_ptr<PostgresServer> server = [] {
        // The constructor is private, which std::make_unique could not reach.
        std::unique_ptr<PostgresServer> s(new PostgresServer());
        if (!fs::exists(fs::path(kBinaries) / "initdb") || !fs::exists(fs::path(kBinaries) / "postgres")) {
            reason = std::string("PostgreSQL 15 is not installed (no initdb and postgres in ") + kBinaries + ")";
            return std::unique_ptr<PostgresServer>();
        }
        if (std::string failure = s->start(); !failure.empty()) {
            reason = "the test PostgreSQL server did not start: " + failure;
            return std::unique_ptr<PostgresServer>();
        }
        return s;
    }();
    return server.get();
}

const std::string& PostgresServer::unavailableReason() { return reason; }

PostgresServer::~PostgresServer() { stop(); }

// Waits for the program and gives its exit code, or -1 when it could not be started or a signal
// ended it.
int PostgresServer::run(std::vector<std::string> argv) const {
    if (asNobody_) {
        // The supplementary groups are cleared as well, otherwise the program would keep root's.
        argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                                   "--clear-groups"});
    }
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (folder_ / "tools.log").string();
    // The actions run in this order, so errors follow output into the log. Appending keeps what
    // earlier tools wrote.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The variant that searches PATH is needed because setpriv and cp are named without a folder.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Hands a path to the user the server runs as.
bool PostgresServer::handOver(const fs::path& path) const {
    // Changes the owner of this one path, not of what lies below it. Without the switch to nobody
    // there is nothing to do.
    return !asNobody_ || ::chown(path.c_str(), uid_, gid_) == 0;
}

std::string PostgresServer::makeTemplate(const fs::path& where) {
    // initdb takes seconds; every test process would pay for it. One
    // initialised cluster is kept per user and copied for each server.
    char pattern[] = "/tmp/tolvan-pg-initdb-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return "no temporary folder";
    const fs::path scratch = pattern;
    std::error_code ignored;
    // mkdtemp makes a folder only its owner may enter, so initdb running as nobody could not use
    // it otherwise.
    if (!handOver(scratch)) return "could not hand a folder to the server's user";
    // The password stays in the template beside the data: the cluster itself keeps only a scram
    // verifier, and later processes need the plain text to log in.
    const fs::path passwordFile = scratch / "password";
    {
        std::ofstream out(passwordFile);
        out << randomHex(16) << "\n";
    }
    ::chmod(passwordFile.c_str(), 0600);
    if (!handOver(passwordFile)) return "could not hand the password to the server's user";
    const int rc = run({std::string(kBinaries) + "/initdb", "-D", (scratch / "data").string(), "-U", superuser_,
                        "--pwfile=" + passwordFile.string(), "--auth-host=scram-sha-256", "--auth-local=trust", "-E",
                        "UTF8", "--no-locale", "--no-sync", "--no-instructions"});
    if (rc != 0) {
        fs::remove_all(scratch, ignored);
        return "initdb failed";
    }
    // Another process may have won the race; its template is as good.
    if (::rename(scratch.c_str(), where.c_str()) != 0) fs::remove_all(scratch, ignored);
    return {};
}

std::string PostgresServer::start() {
    char pattern[] = "/tmp/tolvan-pg-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return "no temporary folder";
    folder_ = pattern;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) return "running as root and there is no user nobody to run the server as";
        asNobody_ = true;
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
    }
    if (!handOver(folder_)) return "could not hand the folder to the server's user";

    const fs::path cluster = "/tmp/tolvan-pg15-template-" + std::to_string(::geteuid());
    // The template appears by a rename once complete, so this file's presence means a finished
    // cluster.
    if (!fs::exists(cluster / "data" / "PG_VERSION")) {
        if (std::string failure = makeTemplate(cluster); !failure.empty()) return failure;
    }
    {
        std::ifstream in(cluster / "password");
        std::getline(in, password_);
    }
    if (password_.empty()) return "the cluster template at " + cluster.string() + " has no password";
    const fs::path data = folder_ / "data";
    // Copying through run() makes the files belong to the server's user, and -a keeps the folder's
    // mode, which PostgreSQL checks before it starts.
    if (run({"cp", "-a", (cluster / "data").string(), data.string()}) != 0)
        return "could not copy the cluster template (see " + (folder_ / "tools.log").string() + ")";

    const std::string bin = kBinaries;
    const fs::path serverLog = folder_ / "server.log";
    // A postmaster that finds its port taken says so in its log and ends;
    // it is started again on another port.
    try {
        reservation_ = startOnReservedPort([&](std::uint16_t port) {
            port_ = port;
            std::error_code ignored;
            // pg_ctl appends to the log, so its length before this try is noted and only newer
            // text is searched. If a first try left 300 bytes, the second search begins at 300,
            // and an old "Address already in use" cannot pass for a new one.
            const auto logged = fs::exists(serverLog) ? fs::file_size(serverLog, ignored) : 0;
            // The settings give up crash safety for speed, which suits data that is thrown away.
            const std::string options = "-p " + std::to_string(port_) + " -k " + folder_.string() +
                                        " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
                                        " -c full_page_writes=off -c max_connections=50";
            // With -w, pg_ctl returns only once the server is ready or 60 seconds have passed, so
            // exit code 0 means it can be used.
            started_ = run({bin + "/pg_ctl", "-D", data.string(), "-o", options, "-l", serverLog.string(), "-w", "-t",
                            "60", "start"}) == 0;
            if (started_) return ServerStart::Started;
            std::ifstream in(serverLog);
            in.seekg(static_cast<std::streamoff>(logged));
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (text.find("Address already in use") != std::string::npos) return ServerStart::PortTaken;
            throw std::runtime_error("pg_ctl start failed (see " + serverLog.string() + ")");
        });
    } catch (const std::exception& error) {
        return error.what();
    }
    if (!started_) return "pg_ctl start failed (see " + (folder_ / "server.log").string() + ")";
    return {};
}

void PostgresServer::stop() {
    // Immediate mode skips the final checkpoint, since the data is deleted next; -w keeps that
    // deletion from starting under a running server.
    if (started_)
        run({std::string(kBinaries) + "/pg_ctl", "-D", (folder_ / "data").string(), "-m", "immediate", "-w", "stop"});
    started_ = false;
    std::error_code ignored;
    // The path is still empty when start() was not called or could not make its folder.
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

int PostgresServer::postmasterPid() const {
    std::ifstream file(folder_ / "data" / "postmaster.pid");
    int pid = 0;
    // The process id is the first thing in the file; a missing or unreadable file gives 0.
    return file >> pid ? pid : 0;
}

DBTarget PostgresServer::target(const std::string& user, const std::optional<std::string>& password,
                                const std::string& database) const {
    DBTarget target;
    target.connection.id = "pg-test";
    target.connection.kind = DBKind::postgres();
    target.connection.host = host_;
    target.connection.port = port_;
    target.connection.database = database;
    target.connection.user = user;
    target.connection.sslmode = "disable";
    target.password = password;
    return target;
}

DBTarget PostgresServer::superTarget(const std::string& database) const {
    // The password is needed here because the cluster asks for scram over TCP and trusts only the
    // socket.
    return target(superuser_, password_, database);
}

}  // namespace tolvan::testing
