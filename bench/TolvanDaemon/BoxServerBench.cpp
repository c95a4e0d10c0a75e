// The box's HTTP rate next to nginx's on this machine: the real `tolvand`
// serves a fresh data folder (one paired device, a few projects, a folder
// root with a 1 KiB, a 64 KiB and a 1 MiB file) on loopback plain HTTP, nginx serves
// the same answers and files as static files (sendfile and its open file
// cache on, as a tuned nginx runs), and wrk drives each for the
// same time with keep-alive (2 threads, 8 connections). Both get the device's
// key, as the app sends it on every request. Rounds alternate box and nginx;
// each path's figure is the median over the rounds of the box's rate as a
// share of nginx's in the same round (the goal of the 1 KiB and 64 KiB raw
// files is 0.8), and the line leads with the lowest.
//
// Needs wrk and nginx (Debian packages wrk and nginx-light) and the tolvand
// program of the same build. TOLVAN_BENCH_SECONDS sets the length of one wrk
// run (5 by default), TOLVAN_BENCH_ROUNDS the rounds per side (5 by default).

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/util/JSONListFile.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/ChildServer.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using bench::ChildProcess;
using bench::httpGet;
using bench::ScratchFolder;
using bench::waitUntilServing;

// A folder root of the data folder, with the files its raw rows serve.
constexpr const char* kRawRoot = "project-1-docs";
struct RawFile {
    const char* name;
    std::size_t bytes;
};
constexpr RawFile kRawFiles[] = {{"one.bin", 1024}, {"sixty-four.bin", 64 * 1024}, {"one-mib.bin", 1024 * 1024}};

// The paths both servers answer: the box from memory, then a file's bytes to
// a paired device (its key checked, the root and the path resolved, the file
// read), which nginx serves from a copy of the same file.
const char* const kPaths[] = {"/health", "/v1/projects", "/v1/files/project-1-docs/raw?path=one.bin",
                              "/v1/files/project-1-docs/raw?path=sixty-four.bin",
                              "/v1/files/project-1-docs/raw?path=one-mib.bin"};
bool isRawPath(const std::string& path) { return path.find("/raw?path=") != std::string::npos; }
// The share of nginx's rate the 1 KiB and 64 KiB raw rows must reach; the
// 1 MiB row is shown beside them, without a goal.
constexpr double kRawGoal = 0.8;
bool hasRawGoal(const std::string& path) { return isRawPath(path) && path.find("one-mib") == std::string::npos; }
constexpr const char* kDeviceID = "00000000000000b1";

// CPU seconds (user and system) a process and its direct children (nginx's
// workers) have used so far: what a request costs the server, whatever the
// other load on the machine does to the rate.
double cpuSeconds(pid_t root) {
    double ticks = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::stringstream fields(stat.substr(close + 2));
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        // After the name: state(0) ppid(1) ... utime(11) stime(12).
        if (f.size() < 13) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid != root && std::stol(f[1]) != root) continue;
        ticks += std::stod(f[11]) + std::stod(f[12]);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A data folder as a box that has been used a while leaves it: one paired
// device, a handful of projects with members, starred branches and settings.
void prepareDataFolder(const fs::path& data, const fs::path& rawFolder, const std::string& key) {
    DeviceStore::FileContent devices;
    devices.devices.push_back({.id = kDeviceID,
                               .name = "Bench Pad",
                               .kind = DeviceKind::Ipad,
                               .keyHash = DeviceStore::keyHash(key),
                               .pairedAt = Timestamp{1'700'000'000'000}});
    writeFileAtomically(data / "devices.json", encodeJson(devices, true));

    const char* const names[] = {"Shop", "Billing", "Warehouse", "Mobile app", "Infrastructure", "Data science"};
    JSONListFile<Project>::Map projects;
    int n = 0;
    for (const char* name : names) {
        const std::string slug = "project-" + std::to_string(++n);
        Project p = Project::make(slug, name, {slug + "-api", slug + "-web", slug + "-infra"},
                                  {slug + "-docs", slug + "-assets"}, {slug + "-pg", slug + "-redis"}, n % 2 == 0,
                                  n % 2 == 0, n % 3 == 0);
        p.setComposeDefault("docker-compose.yml", slug + "-infra");
        p.agentWorktrees = std::vector<std::string>{"~/src/" + slug + "-*", "/srv/agents/" + slug + "/*"};
        p.setStarred({"main", "develop", "release/2024." + std::to_string(n)}, slug + "-api");
        projects.emplace(slug, std::move(p));
    }
    JSONListFile<Project>(data, "projects.json").save(projects);

    // The first project's documents folder, as a folder root with the files
    // the raw rows read; text-like bytes, so no encoding is spared.
    ensureDirectory(rawFolder, 0755);
    JSONListFile<FileRoot>::Map roots;
    roots.emplace(kRawRoot, FileRoot{.id = kRawRoot, .name = "Shop docs", .path = rawFolder.string()});
    JSONListFile<FileRoot>(data, "files.json").save(roots);
    std::uint32_t seed = 20241228;
    for (const RawFile& file : kRawFiles) {
        std::string bytes;
        bytes.reserve(file.bytes);
        while (bytes.size() < file.bytes) {
            seed = seed * 1664525u + 1013904223u;
            bytes.push_back(static_cast<char>(bytes.size() % 64 == 63 ? '\n' : 'a' + (seed >> 24) % 26));
        }
        std::ofstream(rawFolder / file.name, std::ios::binary) << bytes;
    }
}

void writeNginxConfig(const fs::path& prefix, std::uint16_t port) {
    std::string user;
    // Run as root, nginx hands its workers to "nobody"; they stay this user.
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwuid(::geteuid());
        const group* gr = ::getgrgid(::getegid());
        if (pw && gr) user = std::string("user ") + pw->pw_name + " " + gr->gr_name + ";\n";
    }
    const std::string p = prefix.string();
    std::ofstream conf(prefix / "nginx.conf");
    conf << user << "daemon off;\n"
         << "worker_processes auto;\n"  // as Debian's own nginx.conf
         << "pid " << p << "/nginx.pid;\n"
         << "error_log " << p << "/error.log warn;\n"
         << "events { worker_connections 1024; }\n"
         << "http {\n"
         << "  access_log off;\n"
         // Tuned as a user serving static files runs it: files go out by
         // sendfile, and their descriptors and status stay cached.
         << "  sendfile on;\n"
         << "  tcp_nopush on;\n"
         << "  open_file_cache max=1000 inactive=60s;\n"
         << "  open_file_cache_valid 60s;\n"
         << "  open_file_cache_errors on;\n"
         << "  client_body_temp_path " << p << "/body;\n"
         << "  proxy_temp_path " << p << "/proxy;\n"
         << "  fastcgi_temp_path " << p << "/fastcgi;\n"
         << "  uwsgi_temp_path " << p << "/uwsgi;\n"
         << "  scgi_temp_path " << p << "/scgi;\n"
         << "  types { application/json json; }\n"
         << "  default_type application/json;\n"
         // Both servers keep every connection for the whole run.
         << "  keepalive_requests 100000000;\n"
         << "  keepalive_timeout 120s;\n"
         << "  server {\n"
         << "    listen 127.0.0.1:" << port << ";\n"
         << "    root " << p << "/www;\n"
         << "    location = /health { try_files /health.json =404; }\n"
         << "    location = /v1/projects { try_files /projects.json =404; }\n"
         // The raw rows' files, named by the same query as the box's route.
         << "    location = /v1/files/" << kRawRoot << "/raw {\n"
         << "      default_type application/octet-stream;\n"
         << "      try_files /raw/$arg_path =404;\n"
         << "    }\n"
         << "  }\n"
         << "}\n";
    if (!conf) throw std::runtime_error("cannot write the nginx configuration");
}

struct WrkResult {
    double rate = -1;
    double requests = 0;
    long non2xx = 0;
    std::string socketErrors;
    std::string latency;  // "p50 .. p99 .."
};

WrkResult runWrk(const fs::path& wrk, std::uint16_t port, const std::string& path, const std::string& header,
                 int seconds) {
    // The pieces are ours: an absolute path, a number, a literal path and a key
    // of letters, digits and underscores, so single quotes are enough.
    std::string command = "'";
    command += wrk.string();
    command += "' -t2 -c8 -d" + std::to_string(seconds) + "s --latency -H '" + header;
    command += "' 'http://127.0.0.1:" + std::to_string(port) + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run wrk");
    std::string output;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
    const int status = ::pclose(pipe);

    WrkResult result;
    std::map<std::string, std::string> percentiles;
    std::stringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::stringstream words(line);
        std::string first;
        words >> first;
        if (first == "Requests/sec:") words >> result.rate;
        if (line.find(" requests in ") != std::string::npos) result.requests = std::atof(first.c_str());
        if (first == "Non-2xx") result.non2xx = std::atol(line.substr(line.find(':') + 1).c_str());
        if (first == "Socket") result.socketErrors = line.substr(line.find(':') + 2);
        if (first == "50%" || first == "99%") words >> percentiles[first];
    }
    if (status != 0 || result.rate < 0)
        throw std::runtime_error("wrk failed on " + path + " (status " + std::to_string(status) + "):\n" + output);
    result.latency = "p50 " + percentiles["50%"] + " p99 " + percentiles["99%"];
    return result;
}

struct Setup {
    fs::path wrk;
    fs::path nginx;
    fs::path tolvand;
};

// What the run found; main turns a failure into a non-zero exit.
bool failed = false;

class Servers {
public:
    explicit Servers(const Setup& setup)
        : key_(DeviceKey::make(kDeviceID)), boxPort_(bench::freeLoopbackPort()), nginxPort_(bench::freeLoopbackPort()) {
        const fs::path data = scratch_.path() / "data";
        ensureDirectory(data, 0700);
        prepareDataFolder(data, scratch_.path() / "docs", key_);
        box_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{setup.tolvand.string(), "serve", "--host", "127.0.0.1", "--port",
                                     std::to_string(boxPort_), "--data", data.string()},
            scratch_.path() / "tolvand.log");
        waitUntilServing(*box_, boxPort_, "tolvand");

        const fs::path prefix = scratch_.path() / "nginx";
        ensureDirectory(prefix / "www", 0755);
        ensureDirectory(prefix / "www" / "raw", 0755);
        // Workers that run as this user read the files; the folder must let them in.
        fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        for (const char* path : kPaths) {
            const auto answer = httpGet(boxPort_, path, authorization() + "\r\n");
            if (!answer || answer->status != 200)
                throw std::runtime_error(std::string("tolvand did not answer GET ") + path + " with 200");
            bodies_[path] = answer->body;
            const std::string pathText = path;
            const fs::path file = isRawPath(pathText)
                                      ? prefix / "www" / "raw" / pathText.substr(pathText.find("?path=") + 6)
                                      : prefix / "www" / (fs::path(pathText).filename().string() + ".json");
            std::ofstream(file, std::ios::binary) << answer->body;
        }
        writeNginxConfig(prefix, nginxPort_);
        nginx_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{setup.nginx.string(), "-p", prefix.string(), "-c",
                                     (prefix / "nginx.conf").string(), "-e", (prefix / "error.log").string()},
            scratch_.path() / "nginx.log");
        waitUntilServing(*nginx_, nginxPort_, "nginx");
        for (const char* path : kPaths) {
            const auto answer = httpGet(nginxPort_, path, {});
            if (!answer || answer->status != 200 || answer->body != bodies_[path])
                throw std::runtime_error(std::string("nginx does not serve the box's answer for ") + path + ":\n" +
                                         nginx_->logTail());
        }
    }

    std::string authorization() const { return "Authorization: Bearer " + key_; }
    std::uint16_t boxPort() const { return boxPort_; }
    std::uint16_t nginxPort() const { return nginxPort_; }
    pid_t boxPid() const { return box_->pid(); }
    pid_t nginxPid() const { return nginx_->pid(); }
    std::size_t bodySize(const std::string& path) const { return bodies_.at(path).size(); }

private:
    ScratchFolder scratch_;
    std::string key_;
    std::uint16_t boxPort_;
    std::uint16_t nginxPort_;
    std::map<std::string, std::string> bodies_;
    std::unique_ptr<ChildProcess> box_;  // after scratch_: stopped before the folder goes
    std::unique_ptr<ChildProcess> nginx_;
};

// Rounds alternate box and nginx, and which of them goes first, so a burst
// of other load on the machine falls on both sides alike.
void registerRuns(Servers& servers, const Setup& setup, int seconds, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (const char* path : kPaths) {
            for (const bool box : {round % 2 == 0, round % 2 != 0}) {
                const std::string name =
                    std::string(box ? "BM_Box" : "BM_Nginx") + path + "/round:" + std::to_string(round + 1);
                benchmark::RegisterBenchmark(
                    name.c_str(),
                    [&servers, &setup, seconds, box, path](benchmark::State& state) {
                        for (auto _ : state) {
                            try {
                                const pid_t server = box ? servers.boxPid() : servers.nginxPid();
                                const double cpuBefore = cpuSeconds(server);
                                const WrkResult r = runWrk(setup.wrk, box ? servers.boxPort() : servers.nginxPort(),
                                                           path, servers.authorization(), seconds);
                                const double cpu = cpuSeconds(server) - cpuBefore;
                                state.SetIterationTime(seconds);
                                if (r.non2xx != 0) {
                                    failed = true;
                                    state.SkipWithError((std::to_string(r.non2xx) + " answers were not 2xx").c_str());
                                    return;
                                }
                                state.counters["req/s"] = r.rate;
                                state.counters["body_bytes"] = static_cast<double>(servers.bodySize(path));
                                if (r.requests > 0) state.counters["cpu_us/req"] = cpu * 1e6 / r.requests;
                                state.SetLabel(r.latency +
                                               (r.socketErrors.empty() ? "" : "; socket errors " + r.socketErrors));
                            } catch (const std::exception& e) {
                                failed = true;
                                std::fprintf(stderr, "%s\n", e.what());
                                state.SkipWithError("wrk run failed");
                                return;
                            }
                        }
                    })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
            }
        }
    }
}

// The median of a counter (the request rate by default) over the rounds of
// one side and path; negative when no round of it finished.
double medianCounter(const bench::Runs& runs, const std::string& prefix, const std::string& counter = "req/s") {
    std::vector<double> rates;
    for (const auto& r : runs) {
        if (r.benchmark_name().rfind(prefix, 0) != 0) continue;
        if (const auto it = r.counters.find(counter); it != r.counters.end()) rates.push_back(it->second.value);
    }
    if (rates.empty()) return -1;
    std::sort(rates.begin(), rates.end());
    const std::size_t mid = rates.size() / 2;
    return rates.size() % 2 == 1 ? rates[mid] : (rates[mid - 1] + rates[mid]) / 2;
}

// The median over the rounds of the box's rate as a share of nginx's in the
// same round: the two run back to back, so they share the machine's load,
// which moved both rates by up to half between rounds of one run; a ratio of
// each side's median could set a good round of one against a bad one of the
// other. Negative when no round has both.
double medianRoundRatio(const bench::Runs& runs, const std::string& path) {
    std::map<int, double> box, nginx;
    for (const auto& r : runs) {
        const std::string name = r.benchmark_name();
        const bool isBox = name.rfind("BM_Box" + path + "/round:", 0) == 0;
        if (!isBox && name.rfind("BM_Nginx" + path + "/round:", 0) != 0) continue;
        const auto it = r.counters.find("req/s");
        if (it == r.counters.end()) continue;
        const int round = std::atoi(name.c_str() + name.find("/round:", name.find(path) + path.size()) + 7);
        (isBox ? box : nginx)[round] = it->second.value;
    }
    std::vector<double> ratios;
    for (const auto& [round, rate] : box)
        if (const auto other = nginx.find(round); other != nginx.end() && other->second > 0)
            ratios.push_back(rate / other->second);
    if (ratios.empty()) return -1;
    std::sort(ratios.begin(), ratios.end());
    const std::size_t mid = ratios.size() / 2;
    return ratios.size() % 2 == 1 ? ratios[mid] : (ratios[mid - 1] + ratios[mid]) / 2;
}

// "/v1/projects" -> "v1_projects_over_nginx", a raw file's row "raw_one_bin_over_nginx":
// names the report can read.
std::string figureName(const std::string& path) {
    const std::string shown = isRawPath(path) ? "/raw_" + path.substr(path.find("?path=") + 6) : path;
    std::string name;
    for (char c : shown.substr(1)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_over_nginx";
}

std::string summary(const bench::Runs& runs) {
    double worst = -1;
    std::string detail;
    std::vector<bench::Goal> goals;
    for (const char* path : kPaths) {
        const double box = medianCounter(runs, std::string("BM_Box") + path + "/round:");
        const double nginx = medianCounter(runs, std::string("BM_Nginx") + path + "/round:");
        if (box <= 0 || nginx <= 0) {
            failed = true;
            return std::string("ratio unavailable (no figure for GET ") + path + ")";
        }
        const double ratio = medianRoundRatio(runs, path);
        char line[200];
        std::snprintf(line, sizeof line,
                      "GET %s: box %.0f req/s, nginx %.0f req/s (medians), ratio %.2f (median of rounds)", path, box,
                      nginx, ratio);
        std::printf("%s\n", line);
        std::snprintf(line, sizeof line, "%sGET %s %.2f, %.0f vs %.0f req/s", detail.empty() ? "" : "; ", path, ratio,
                      box, nginx);
        detail += line;
        if (worst < 0 || ratio < worst) worst = ratio;
        goals.push_back(hasRawGoal(path) ? bench::atLeast(figureName(path), ratio, kRawGoal)
                                         : bench::noGoal(figureName(path), ratio));
        // What a request costs each server in processor time, beside the
        // rates: it moves far less with the machine's other load than they do.
        if (hasRawGoal(path)) {
            const double boxCpu = medianCounter(runs, std::string("BM_Box") + path + "/round:", "cpu_us/req");
            const double nginxCpu = medianCounter(runs, std::string("BM_Nginx") + path + "/round:", "cpu_us/req");
            std::printf("GET %s: box %.1f us of processor time a request, nginx %.1f\n", path, boxCpu, nginxCpu);
            std::string name = figureName(path);  // raw_one_bin_cpu_over_nginx
            name.replace(name.find("_over_"), 6, "_cpu_over_");
            goals.push_back(bench::noGoal(name, boxCpu > 0 && nginxCpu > 0 ? boxCpu / nginxCpu : -1));
        }
    }
    // The keyed read of the smallest file, the row whose goal is watched
    // most, prints last.
    const auto smallest = std::find_if(goals.begin(), goals.end(),
                                       [](const bench::Goal& goal) { return goal.name == "raw_one_bin_over_nginx"; });
    if (smallest != goals.end()) std::rotate(smallest, smallest + 1, goals.end());
    char head[64];
    std::snprintf(head, sizeof head, "ratio %.2f of nginx (", worst);
    return head + detail + ")\n" + bench::goalLine(goals);
}

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    using namespace tolvan;
    Setup setup;
    const auto wrk = bench::findProgram("wrk");
    const auto nginx = bench::findProgram("nginx", {"/usr/sbin", "/sbin"});
    const auto tolvand = bench::findTolvand();
    if (!wrk || !nginx || !tolvand) {
        if (!wrk) std::fprintf(stderr, "BoxServerBench: wrk not found on PATH (Debian package wrk)\n");
        if (!nginx) std::fprintf(stderr, "BoxServerBench: nginx not found (Debian package nginx-light)\n");
        if (!tolvand)
            std::fprintf(stderr, "BoxServerBench: no tolvand beside this build (build the tolvand target first)\n");
        return 2;
    }
    setup = Setup{*wrk, *nginx, *tolvand};

    int seconds = 5;
    if (const char* text = std::getenv("TOLVAN_BENCH_SECONDS"); text && std::atoi(text) > 0) seconds = std::atoi(text);
    int rounds = 5;
    if (const char* text = std::getenv("TOLVAN_BENCH_ROUNDS"); text && std::atoi(text) > 0) rounds = std::atoi(text);

    std::unique_ptr<Servers> servers;
    try {
        servers = std::make_unique<Servers>(setup);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "BoxServerBench: %s\n", e.what());
        return 1;
    }
    registerRuns(*servers, setup, seconds, rounds);
    const int status = bench::runWithSummary(argc, argv, summary);
    servers.reset();
    return failed ? 1 : status;
}
