// `tolvand mcp` as an agent meets it, against a real box on a temporary data
// folder: from starting the program to its initialize answer, a query tool
// call that returns 500 rows of a SQLite table through the agent socket, and
// reading a saved workspace of 50 cards. Each figure is the median of its
// iterations in milliseconds.
//
// Needs the tolvand program of the same build (<build>/daemon-cli/tolvand).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/ChildServer.h"

// POSIX leaves the declaration of environ to the program. Child passes it to posix_spawn, so
// tolvand runs with this process's environment.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The limit for a single poll, not for a whole answer or start: a chunk of output or a new entry
// in the socket folder starts the minute again.
constexpr int kWaitMillis = 60'000;

// One tolvand process with its standard input and output on pipes.
class Child {
public:
    // Starts the program with pipes as its input and output and appends its errors to errorFile.
    // The program path goes in front of the arguments as argv[0].
    Child(const fs::path& program, std::vector<std::string> arguments, const fs::path& errorFile) {
        int in[2], out[2];
        // Close-on-exec keeps the parent's pipe ends out of this child and out of later ones. A
        // stray copy of the write end would stop a child from seeing the end of its input after
        // finish() closes in_.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        in_ = in[1];
        out_ = out[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies that dup2 makes at 0 and 1 do not carry close-on-exec, so these two survive
        // into the program while the originals close.
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        arguments.insert(arguments.begin(), program.string());
        // argv points into the strings of arguments, so the program name has to be inserted before
        // the pointers are taken: the insert moves the strings.
        std::vector<char*> argv;
        for (auto& word : arguments) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int error = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // posix_spawn returns its error number instead of setting errno. The check waits until the
        // file actions and the child's pipe ends are released. Unless the parent drops its copy of
        // out[1], a read would never report that the child has ended.
        if (error != 0) throw std::runtime_error(std::string("cannot start tolvand: ") + std::strerror(error));
    }
    // After finish() both in_ and pid_ are -1, so nothing is closed or reaped twice. The test on
    // pid_ matters for another reason too: kill with -1 signals every process the user may signal.
    // Otherwise the child gets SIGTERM and the destructor blocks until it has exited.
    ~Child() {
        if (in_ >= 0) ::close(in_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    pid_t pid() const { return pid_; }
    // Messages are framed by newlines, so the text itself must hold none. A pipe may take only
    // part of a long message, hence the loop. A reader that is gone shows up as a failed write
    // because main ignores SIGPIPE.
    void send(const std::string& line) {
        const std::string bytes = line + "\n";
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::write(in_, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) throw std::runtime_error("tolvand mcp stopped reading");
            sent += static_cast<std::size_t>(n);
        }
    }
    // Looks in buffer_ before reading, since one read can bring the end of one line and the start
    // of the next; what follows the newline stays for the next call. A read of 0 bytes means the
    // program closed its output, and that throws like a failed read.
    std::string line() {
        for (;;) {
            if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string text = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return text;
            }
            pollfd fd{out_, POLLIN, 0};
            if (::poll(&fd, 1, kWaitMillis) != 1) throw std::runtime_error("no answer for a minute");
            char chunk[65536];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) throw std::runtime_error("tolvand mcp ended");
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Ends the child by closing its input and waits without a signal or a time limit, so it relies
    // on the program stopping at the end of its input. Returns the raw wait status, not an exit
    // code.
    int finish() {
        ::close(in_);
        in_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

tolvan::Card benchCard(tolvan::CardBody body) {
    tolvan::Card card;
    card.id = tolvan::Uuid::random();
    card.createdAt = tolvan::Timestamp::fromMillis(1738315800000);
    card.body = std::move(body);
    return card;
}

// A box with one SQLite connection that allows agents and a saved workspace
// of 50 cards of the kinds people keep most.
struct Box {
    fs::path program;
    fs::path dir;
    fs::path data;
    // Optional so that the process can start after its data folder is filled and be stopped before
    // that folder is removed.
    std::optional<Child> daemon;
    std::string workspace;

    explicit Box(fs::path tolvand) : program(std::move(tolvand)) {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/mcp-bench-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        dir = pattern;
        data = dir / "data";
        tolvan::ensureDirectory(data / "sock", 0700);

        // The table gets 2,000 rows, so the query for 500 is cut by its limit and not by the end
        // of the data. Every third row is 'open': ids 3, 6, up to 1998, which makes 666.
        sqlite3* db = nullptr;
        sqlite3_open((dir / "shop.db").c_str(), &db);
        sqlite3_exec(db,
                     "create table orders (id integer primary key, customer text, status text, total real, note text);"
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                     "insert into orders select i, 'customer ' || (i % 97), case i % 3 when 0 then 'open' else "
                     "'shipped' end, i * 1.25, 'left at the door, ring twice' from n;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        tolvan::DBConnection shop;
        shop.id = "shop";
        shop.name = "Shop";
        shop.kind = tolvan::DBKind::sqlite();
        shop.host = "";
        shop.database = (dir / "shop.db").string();
        shop.agentQueries = true;
        tolvan::writeFileAtomically(data / "connections.json",
                                    nlohmann::json(std::vector<tolvan::DBConnection>{shop}).dump());

        // The watch is in place before the daemon starts, so a socket created between the exists
        // check and the poll still leaves an event waiting. The folder must exist by now for the
        // watch to attach to it.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(watch, (data / "sock").c_str(), IN_CREATE);
        daemon.emplace(program, std::vector<std::string>{"--no-tcp", "--data", data.string()}, dir / "daemon.log");
        // An event only says that something was created in the folder, perhaps another entry, so
        // the name is checked again after each wake. The read empties the queue; otherwise the
        // next poll would return at once.
        while (!fs::exists(data / "sock" / "agent.sock")) {
            pollfd fd{watch, POLLIN, 0};
            if (::poll(&fd, 1, kWaitMillis) != 1) throw std::runtime_error("tolvand did not start");
            char events[4096];
            [[maybe_unused]] const auto got = ::read(watch, events, sizeof events);
        }
        ::close(watch);

        const auto admin = tolvan::socketClient((data / "sock" / "tolvand.sock").string());
        // The project comes first because the workspace created next refers to it by the id
        // "shop".
        admin->saveProject(tolvan::Project::make("shop", "Shop", {}, {}, {"shop"}));
        tolvan::Investigation saved =
            admin->createInvestigation(tolvan::NewInvestigation{"Checkout latency", std::string("shop")});
        tolvan::QueryResult result;
        result.columns = {{"id", "integer", std::nullopt, std::nullopt, std::nullopt},
                          {"status", "text", std::nullopt, std::nullopt, std::nullopt},
                          {"note", "text", std::nullopt, std::nullopt, std::nullopt}};
        for (int r = 0; r < 40; ++r)
            result.rows.push_back(
                {std::to_string(r), std::string("open"), std::string("left at the door, ring twice")});
        result.ranAt = tolvan::Timestamp::fromMillis(1738315800000);
        // The sentence is 60 bytes long with its trailing space, so ten copies bring the note to
        // exactly 600.
        std::string note;
        while (note.size() < 600) note += "p95 went from 180 ms to 900 ms after the deploy on Tuesday. ";
        // Five kinds in turn over 50 cards give ten of each. The ten SQL cards each carry their
        // own copy of the 40-row result, so the saved workspace holds 400 result rows.
        for (int i = 0; i < 50; ++i) {
            switch (i % 5) {
                case 0: saved.cards.push_back(benchCard(tolvan::CardBody{tolvan::CardBody::Note{note}})); break;
                case 1:
                    saved.cards.push_back(benchCard(tolvan::CardBody{tolvan::CardBody::Sql{
                        "shop", "select id, status, note from orders where status = 'open' order by id", result}}));
                    break;
                case 2:
                    saved.cards.push_back(benchCard(tolvan::CardBody{tolvan::CardBody::Table{
                        "shop", "main", "orders", {tolvan::Filter::equals("status", "open")}, std::nullopt}}));
                    break;
                case 3:
                    saved.cards.push_back(
                        benchCard(tolvan::CardBody{tolvan::CardBody::File{"web", "src/checkout.ts", std::nullopt}}));
                    break;
                default:
                    saved.cards.push_back(benchCard(
                        tolvan::CardBody{tolvan::CardBody::Log{"app", "main", std::string("src"), std::nullopt}}));
            }
        }
        workspace = admin->saveInvestigation(saved).id.text();
    }
    // The reset stops the daemon and waits for its exit, so it no longer writes while the folder
    // is deleted. The error_code form keeps a failed removal from throwing out of a destructor.
    ~Box() {
        daemon.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The Child is built directly in the caller's variable, so a single object owns the pipes and
    // the process id. Runs share one log, which is opened for appending.
    Child mcp() const { return Child(program, {"mcp", "--data", data.string()}, dir / "mcp.log"); }
};

// Benchmark functions receive only their state, so the box reaches them through this pointer. It
// is valid only while main's Box is alive.
Box* box = nullptr;
std::map<std::string, std::vector<double>> samples;

// Takes a copy because it sorts. An even count averages the middle two: 4, 1, 3, 2 gives 2.5.
// Without samples, as when a filter leaves a benchmark out, the result is -1.
double medianOf(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_StartToInitialize(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        // Started inside the timed span, so the figure covers spawning the process as well as its
        // answer. The wait for its exit comes after the clock is read.
        Child program = box->mcp();
        program.send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})");
        const std::string answer = program.line();
        const double took = millisSince(start);
        // The library expects seconds while samples holds milliseconds: 42 ms is passed as 0.042.
        state.SetIterationTime(took / 1000);
        samples["start"].push_back(took);
        if (answer.find("\"protocolVersion\":\"2025-06-18\"") == std::string::npos) state.SkipWithError("bad answer");
        program.finish();
    }
}
BENCHMARK(BM_StartToInitialize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Sends the same request over one process for all iterations, one answer read before the next
// request goes out, so the samples leave out the spawn. The first can still include the rest of
// the program's startup, which the median evens out.
void toolCall(benchmark::State& state, const char* key, const std::string& request, const char* expected) {
    Child program = box->mcp();
    for (auto _ : state) {
        const auto start = Clock::now();
        program.send(request);
        const std::string answer = program.line();
        const double took = millisSince(start);
        state.SetIterationTime(took / 1000);
        samples[key].push_back(took);
        if (answer.find(expected) == std::string::npos) state.SkipWithError(answer.substr(0, 300).c_str());
    }
    program.finish();
}

// The space before 500 in the expected text keeps an answer such as "1500 shown" from passing.
void BM_Query500Rows(benchmark::State& state) {
    toolCall(state, "query",
             R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"query","arguments":)"
             R"({"connection":"shop","sql":"select * from orders order by id","limit":500}}})",
             " 500 shown, ");
}
BENCHMARK(BM_Query500Rows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The workspace id is joined into the JSON as it is, without escaping. The request is built when
// the benchmark runs, after main has set box.
void BM_ReadWorkspace50Cards(benchmark::State& state) {
    toolCall(state, "workspace",
             R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"read_workspace","arguments":)"
             R"({"workspace":")" +
                 box->workspace + R"("}}})",
             "50 cards");
}
BENCHMARK(BM_ReadWorkspace50Cards)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    const auto tolvand = tolvan::bench::findTolvand();
    if (!tolvand) {
        std::fprintf(stderr, "MCPServerBench: no tolvand beside this build (build the tolvand target first)\n");
        return 2;
    }
    // Without this, writing to a tolvand that has exited would kill the benchmark; now the write
    // fails and send() throws.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Local to the try block, so an exception from a benchmark also stops the daemon and
        // removes the folder before the message is printed.
        Box made(*tolvand);
        box = &made;
        const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
            char line[256];
            std::snprintf(line, sizeof line,
                          "median ms: start to initialize %.1f, query of 500 rows %.1f, read of a 50-card workspace "
                          "%.1f",
                          medianOf(samples["start"]), medianOf(samples["query"]), medianOf(samples["workspace"]));
            using tolvan::bench::noGoal;
            return tolvan::bench::withGoals(line, {noGoal("start_to_initialize_ms", medianOf(samples["start"])),
                                                   noGoal("query_500_rows_ms", medianOf(samples["query"])),
                                                   noGoal("workspace_read_ms", medianOf(samples["workspace"]))});
        });
        box = nullptr;
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MCPServerBench: %s\n", e.what());
        return 1;
    }
}
