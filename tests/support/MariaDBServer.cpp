/*
 * Runs a private mariadbd process for tests. The constructor copies a data folder installed once
 * per user, starts the server on a reserved loopback port, reads its log through a pipe until it
 * reports ready, gives that pipe to a draining thread, and then creates the database and logins
 * with the command-line client over the unix socket. Installer, server and client are all started
 * by spawnProgram and collected by waitFor. On the way down the server must end before the drain
 * thread is joined, because that thread stops only when the pipe's write end closes.
 */
#include "tests/support/MariaDBServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/LoopbackPorts.h"

namespace tolvan::testing {
namespace {

namespace fs = std::filesystem;

// The order of the candidates is the order of preference: the first one this process may execute
// wins.
std::optional<std::string> findProgram(const std::vector<std::string>& candidates) {
    for (const auto& path : candidates)
        if (::access(path.c_str(), X_OK) == 0) return path;
    return std::nullopt;
}

std::optional<std::string> serverProgram() { return findProgram({"/usr/sbin/mariadbd", "/usr/bin/mariadbd"}); }
std::optional<std::string> installProgram() {
    return findProgram({"/usr/bin/mariadb-install-db", "/usr/sbin/mariadb-install-db"});
}
std::optional<std::string> clientProgram() { return findProgram({"/usr/bin/mariadb"}); }

// Gives the exit code, or -1 when a signal ended the child. A program that could not be executed
// shows up as 127, so callers need only test for non-zero.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool runningAsRoot() { return ::geteuid() == 0; }

// mariadb-install-db takes seconds and every test process would pay for it:
// one installed data folder is kept per user and copied for each server. It
// is made in a scratch folder and renamed into place, so a process that loses
// the race to make it still finds a whole one.
fs::path installedTemplate() {
    const fs::path where = "/tmp/tolvan-mariadb-template-" + std::to_string(::geteuid());
    // The rename below puts the whole folder in place at once, so finding this one entry means the
    // installation had finished.
    if (fs::exists(where / "data" / "mysql")) return where;
    // The scratch folder sits in /tmp like the target, since rename cannot move a folder to
    // another file system.
    char pattern[] = "/tmp/tolvan-mariadb-install-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    const fs::path scratch = pattern;
    const fs::path installLog = scratch / "install.log";
    const fs::path tmp = scratch / "tmp";
    fs::create_directories(tmp);
    // The "normal" method gives root an empty password, which is what lets rootSQL log in with
    // -uroot alone.
    std::vector<std::string> argv{*installProgram(),
                                  "--no-defaults",
                                  "--datadir=" + (scratch / "data").string(),
                                  "--tmpdir=" + tmp.string(),
                                  "--auth-root-authentication-method=normal",
                                  "--skip-test-db"};
    // MariaDB's server refuses to run as root unless it is told to by name.
    if (runningAsRoot()) argv.push_back("--user=root");
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(installLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = MariaDBServer::spawnProgram(argv, in, out, tmp.string());
    ::close(in);
    ::close(out);
    std::error_code ignored;
    if (waitFor(pid) != 0) {
        // The log lies inside the scratch folder, so it is read before the folder is removed.
        const std::string log = readAll(installLog);
        fs::remove_all(scratch, ignored);
        throw std::runtime_error("mariadb-install-db failed: " + log);
    }
    fs::remove_all(tmp, ignored);
    // Renaming onto a folder that already has content fails. The process that came second then
    // drops its own copy and uses the one in place.
    if (::rename(scratch.c_str(), where.c_str()) != 0) fs::remove_all(scratch, ignored);
    return where;
}

}  // namespace

// argv[0] must be a full path, since execve does not search PATH. The caller keeps `in` and `out`
// and closes its own copies afterwards.
int MariaDBServer::spawnProgram(const std::vector<std::string>& argv, int in, int out, const std::string& tmpdir) {
    // Built before the fork: the child only calls what is safe there.
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const std::string tmpEntry = "TMPDIR=" + tmpdir;
    std::vector<char*> env;
    // An inherited TMPDIR is left out when a new one is given: with two entries in the
    // environment, a lookup would normally find the older one first.
    for (char** at = environ; *at != nullptr; ++at)
        if (tmpdir.empty() || std::strncmp(*at, "TMPDIR=", 7) != 0) env.push_back(*at);
    if (!tmpdir.empty()) env.push_back(const_cast<char*>(tmpEntry.c_str()));
    env.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A session of its own, away from the test's job control: when the
        // test's process group is orphaned (the shell that started it in the
        // background ends), the kernel sends SIGHUP and SIGCONT to every
        // stopped process of the group, and a frozen server would go on.
        ::setsid();
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
    // The child may not have reached execve yet, so a program that fails to start is noticed only
    // through its exit status.
    return pid;
}

// Reads the server's log from its pipe for as long as it runs, so the
// server never blocks on a full pipe.
struct MariaDBServer::Drain {
    int fd = -1;
    std::thread thread;
    // Join first, close second: a descriptor closed while the thread still reads could be reused,
    // and the thread would then swallow another file's data. The join returns only after the
    // server has let go of the pipe.
    ~Drain() {
        if (thread.joinable()) thread.join();
        if (fd >= 0) ::close(fd);
    }
};

std::optional<std::string> MariaDBServer::unavailable() {
    if (!serverProgram()) return "mariadbd is not installed (apt-get install mariadb-server)";
    if (!installProgram()) return "mariadb-install-db is not installed (apt-get install mariadb-server)";
    if (!clientProgram()) return "the mariadb client is not installed (apt-get install mariadb-client)";
    return std::nullopt;
}

MariaDBServer* MariaDBServer::shared() {
    static std::once_flag once;
    static std::unique_ptr<MariaDBServer> server;
    static std::string failure;
    if (unavailable()) return nullptr;
    // The failure is stored, not thrown out of call_once, because an exception would leave the
    // flag unset and the next caller would start all over. Later calls throw again with the stored
    // text.
    std::call_once(once, [] {
        try {
            server = std::make_unique<MariaDBServer>();
        } catch (const std::exception& error) {
            failure = error.what();
        }
    });
    if (!server) throw std::runtime_error("the test MariaDB server did not start: " + failure);
    return server.get();
}

MariaDBServer::MariaDBServer(const std::vector<std::string>& serverOptions) {
    const fs::path data = dir_ / "data";
    const fs::path tmp = dir_ / "tmp";
    fs::create_directories(tmp);
    fs::copy(installedTemplate() / "data", data, fs::copy_options::recursive);

    // A server that finds its port taken says so in its log and ends before
    // it is ready; it is started again on another port.
    int logPipe = -1;
    reservation_ = startOnReservedPort([&](std::uint16_t port) {
        std::vector<std::string> argv{*serverProgram(),
                                      "--no-defaults",
                                      "--datadir=" + data.string(),
                                      "--socket=" + socketPath(),
                                      "--port=" + std::to_string(port),
                                      "--bind-address=127.0.0.1",
                                      "--pid-file=" + (dir_ / "mariadbd.pid").string(),
                                      "--tmpdir=" + tmp.string(),
                                      "--skip-name-resolve",
                                      "--innodb-buffer-pool-size=64M",
                                      "--max-connections=200"};
        if (runningAsRoot()) argv.push_back("--user=root");
        // The caller's options come last, and the server lets a later option override an earlier
        // one.
        argv.insert(argv.end(), serverOptions.begin(), serverOptions.end());
        int pipe[2];
        // The close-on-exec flag is not carried over to descriptors 1 and 2 by dup2, so the server
        // holds the pipe only as its output. Its exit then ends the reading below, once this
        // process has closed its own write end.
        if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        const int in = ::open("/dev/null", O_RDONLY);
        pid_ = spawnProgram(argv, in, pipe[1], tmp.string());
        ::close(in);
        ::close(pipe[1]);

        // The server says when it takes connections; reading its log
        // blocks until then, or ends when the server dies.
        std::string log;
        char buffer[4096];
        bool ready = false;
        while (!ready) {
            const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            log.append(buffer, static_cast<std::size_t>(n));
            // The search covers all text so far, not just the last piece, because the phrase may
            // be split: one read can end in "ready for conn" and the next begin with "ections".
            ready = log.find("ready for connections") != std::string::npos;
        }
        if (ready) {
            logPipe = pipe[0];
            return ServerStart::Started;
        }
        ::close(pipe[0]);
        // Reading has ended, so the child is collected here and its id forgotten before another
        // port is tried.
        waitFor(pid_);
        pid_ = -1;
        if (log.find("Address already in use") != std::string::npos) return ServerStart::PortTaken;
        throw std::runtime_error("mariadbd did not start: " + log);
    });
    port_ = reservation_.port();
    drain_ = std::make_unique<Drain>();
    drain_->fd = logPipe;
    // The thread gets the descriptor by value and touches nothing else of the object. It ends when
    // read reports the end of the pipe.
    drain_->thread = std::thread([fd = logPipe] {
        char sink[4096];
        while (::read(fd, sink, sizeof sink) > 0) {}
    });

    // This works only now that the server takes connections. The host '%' lets the logins come in
    // over TCP from 127.0.0.1.
    rootSQL(std::string("create database ") + kDatabase + ";\n" +  //
            "create user '" + kAppUser + "'@'%' identified by '" + kAppPassword + "';\n" + "grant all on " + kDatabase +
            ".* to '" + kAppUser + "'@'%';\n" + "create user '" + kReaderUser + "'@'%' identified by '" +
            kReaderPassword + "';\n" + "grant select on " + kDatabase + ".* to '" + kReaderUser + "'@'%';\n" +
            "create user '" + kPowerUser + "'@'%' identified by '" + kPowerPassword + "';\n" +
            "grant all privileges on *.* to '" + kPowerUser + "'@'%' with grant option;\n");
}

MariaDBServer::~MariaDBServer() {
    // The test matters: kill with -1 would signal every process this user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        waitFor(pid_);
    }
    // The server is gone and its end of the pipe closed, so the join inside returns. In the
    // opposite order it would wait forever.
    drain_.reset();
}

// A unix socket address holds only about a hundred characters on Linux, so the folder's path has
// to stay short.
std::string MariaDBServer::socketPath() const { return (dir_ / "mariadbd.sock").string(); }

DBTarget MariaDBServer::appTarget() const {
    DBTarget target;
    target.connection.id = "maria-test";
    target.connection.kind = DBKind::mariadb();
    // MariaDB client libraries take "localhost" to mean the unix socket; the numeric address keeps
    // the connection on TCP.
    target.connection.host = "127.0.0.1";
    target.connection.port = port_;
    target.connection.database = kDatabase;
    target.connection.user = kAppUser;
    target.connection.sslmode = "disable";
    target.password = kAppPassword;
    return target;
}

// The script and its output have fixed names and are overwritten by each call, so calls on one
// server must not overlap.
void MariaDBServer::rootSQL(const std::string& sql) const {
    const fs::path script = dir_ / "script.sql";
    const fs::path output = dir_ / "script.log";
    {
        // The inner scope closes the stream, so the whole script is on file before the client
        // opens it.
        std::ofstream out(script);
        out << sql;
    }
    const int in = ::open(script.c_str(), O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Reading from a file, the client stops at the first statement that fails and exits non-zero;
    // the statements before it stay applied.
    const pid_t pid = spawnProgram({*clientProgram(), "--no-defaults", "--socket=" + socketPath(), "-uroot"}, in, out);
    ::close(in);
    ::close(out);
    if (waitFor(pid) != 0) throw std::runtime_error("mariadb client failed: " + readAll(output));
}

}  // namespace tolvan::testing
