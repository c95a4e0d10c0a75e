// The real tolvand program killed with SIGKILL at random moments while a
// client saves every kind of state file over the admin socket, then started
// again on the same data folder. Every save the box answered before the kill
// must be there whole, and every state file must still parse. The seed is
// printed; TOLVAN_CRASH_SEED=<seed> repeats a run. A root's symbol index,
// stopped or killed right after the first answer, is read at the next start.

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/Health.h"
#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/workspace/InvestigationStore.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Only a hang reaches this: every wait ends on an event of the program.
constexpr int kCrashHangMillis = 60'000;
constexpr int kCrashKills = 50;
constexpr const char* kCrashProject = "crash";

// The restarted box's lists, each asked for once per restart.
struct CrashView {
    RemoteClient& client;
    std::optional<std::vector<Snippet>> snippets;
    std::optional<std::vector<DBConnection>> connections;
    std::optional<std::vector<GitRepo>> repos;
    std::optional<std::vector<FileRoot>> roots;
    std::optional<std::vector<Project>> projects;

    template <typename T, typename Fetch>
    const std::vector<T>& list(std::optional<std::vector<T>>& held, Fetch fetch) {
        if (!held) held = fetch(client);
        return *held;
    }
};

// One save the client asked for, and how to find it again after a restart.
struct CrashSave {
    std::string what;  // "snippet 12", for messages
    // True when the restarted box holds this save whole.
    std::function<bool(CrashView&)> found;
};

// Saves that replace one value (a recent list, a device's name): after a
// restart the value is the last answered one, or the one in flight.
struct CrashSlot {
    std::string what;
    std::function<std::optional<std::string>(RemoteClient&)> current;
    std::optional<std::string> answered;
    std::optional<std::string> inFlight;
};

std::string crashRecentValue(const std::vector<RecentItem>& items) {
    std::string out;
    for (const RecentItem& item : items) out += item.id + ";";
    return out;
}

// The daemon on one data folder, started again after each kill.
class CrashBox {
public:
    explicit CrashBox(const std::filesystem::path& dir) : dir_(dir), data(dir / "data") {
        ensureDirectory(data / "sock", 0700);
    }

    // Starts tolvand and waits until its admin socket answers. A socket file
    // the killed run left behind is replaced by the new one.
    void start() {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(watch, (data / "sock").c_str(), IN_CREATE | IN_MOVED_TO);
        program_.emplace(TOLVAND_PROGRAM, std::vector<std::string>{"serve", "--no-tcp", "--data", data.string()},
                         dir_ / "daemon.log");
        client = socketClient((data / "sock" / "tolvand.sock").string());
        for (;;) {
            // The agent socket comes last: the admin socket listens by then.
            if (std::filesystem::exists(data / "sock" / "agent.sock") && answers()) break;
            pollfd fd{watch, POLLIN, 0};
            if (::poll(&fd, 1, kCrashHangMillis) != 1) {
                ::close(watch);
                throw std::runtime_error("tolvand did not start: " + log());
            }
            char events[4096];
            [[maybe_unused]] const auto got = ::read(watch, events, sizeof events);
        }
        ::close(watch);
    }

    void kill() {
        ::kill(program_->pid(), SIGKILL);
        program_->wait();
        program_.reset();
    }

    void stop() {
        if (!program_) return;
        ::kill(program_->pid(), SIGTERM);
        program_->wait();
        program_.reset();
    }

    ~CrashBox() { stop(); }

    std::string log() const { return readFileIfExists(dir_ / "daemon.log", 1 << 20).value_or(""); }

    std::filesystem::path dir_;
    std::filesystem::path data;
    std::unique_ptr<RemoteClient> client;

private:
    // A stale socket file from the killed run exists before the new one
    // listens: only an answer tells them apart.
    bool answers() {
        try {
            client->fetchHealth();
            return true;
        } catch (const APIError&) {
            return false;
        }
    }

    std::optional<testing::ChildProgram> program_;
};

// Every state file in the data folder parses: JSON files whole, JSON-lines
// files line by line. A file a store moved aside as damaged counts too.
std::vector<std::string> corruptStateFiles(const std::filesystem::path& data, std::size_t& checked) {
    std::vector<std::string> corrupt;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path& path = entry.path();
        const std::string name = path.filename().string();
        const std::string relative = std::filesystem::relative(path, data).string();
        if (name.find(".corrupt") != std::string::npos) {
            corrupt.push_back(relative + " (moved aside as damaged)");
            continue;
        }
        const bool lines = path.extension() == ".jsonl";
        if (path.extension() != ".json" && !lines) continue;
        if (name.starts_with(".")) continue;  // a temporary file of a save the kill cut off
        ++checked;
        const std::string text = readFileIfExists(path).value_or("");
        bool parses = true;
        if (lines) {
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && !nlohmann::json::accept(line)) parses = false;
        } else {
            parses = nlohmann::json::accept(text);
        }
        if (!parses) corrupt.push_back(relative);
    }
    return corrupt;
}

TEST(CrashSafetyProgram, EveryAnsweredSaveSurvivesAKill) {
    std::uint64_t seed = std::random_device{}();
    if (const char* fixed = std::getenv("TOLVAN_CRASH_SEED")) seed = std::strtoull(fixed, nullptr, 10);
    std::cout << "crash seed " << seed << " (TOLVAN_CRASH_SEED=" << seed << " repeats it)" << std::endl;
    SCOPED_TRACE("TOLVAN_CRASH_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);

    testing::TempDir dir;
    CrashBox box(dir.path());
    const std::filesystem::path repo = dir.path() / "repo";
    testing::initRepo(repo);
    const std::filesystem::path folder = dir.path() / "folder";
    ensureDirectory(folder);
    const std::filesystem::path sqlite = dir.path() / "rows.sqlite";
    testing::execSQLite(sqlite, "CREATE TABLE t(x INTEGER)");
    // One paired device, whose name the client changes.
    std::string deviceId;
    {
        auto devices = DeviceStore::open(box.data, "crash box");
        deviceId = devices->admit("Pad", DeviceKind::Ipad, "127.0.0.1", std::nullopt, Timestamp::now()).device.id;
    }

    box.start();
    box.client->saveProject(Project::make(kCrashProject, "Crash", {}, {}, {}));
    DBConnection rows;
    rows.id = "rows";
    rows.name = "Rows";
    rows.kind = DBKind::sqlite();
    rows.host = "";
    rows.database = sqlite.string();
    box.client->saveConnection(SaveConnection{rows, std::nullopt});

    std::vector<CrashSave> answered;
    CrashSlot recent{"recent list", [](RemoteClient& c) -> std::optional<std::string> {
                         return crashRecentValue(c.recent(kCrashProject));
                     }};
    CrashSlot device{"device name", [deviceId](RemoteClient& c) -> std::optional<std::string> {
                         for (const PairedDevice& d : c.adminDevices().devices)
                             if (d.id == deviceId) return d.name;
                         return std::nullopt;
                     }};
    std::vector<RecentItem> recentItems;
    std::size_t next = 0;

    // Each save makes something new (or replaces a slot), so a save in
    // flight at the kill may be there or not, while an answered one must be.
    using Save = std::function<CrashSave(RemoteClient&, std::size_t)>;
    const std::vector<Save> saves = {
        [](RemoteClient& c, std::size_t i) {
            const Snippet sent{"s-" + std::to_string(i), "Snippet " + std::to_string(i), std::nullopt,
                               "select " + std::to_string(i)};
            const Snippet stored = c.saveSnippet(sent);
            return CrashSave{
                "snippet " + sent.id, [stored](CrashView& again) {
                    for (const Snippet& s : again.list(again.snippets, [](RemoteClient& c) { return c.snippets(); }))
                        if (s == stored) return true;
                    return false;
                }};
        },
        [](RemoteClient& c, std::size_t i) {
            DBConnection sent;
            sent.id = "c-" + std::to_string(i);
            sent.name = "Connection " + std::to_string(i);
            sent.kind = DBKind::postgres();
            sent.database = "db" + std::to_string(i);
            const DBConnection stored = c.saveConnection(SaveConnection{sent, std::nullopt});
            return CrashSave{"connection " + sent.id, [stored](CrashView& again) {
                                 for (const DBConnection& s :
                                      again.list(again.connections, [](RemoteClient& c) { return c.connections(); }))
                                     if (s == stored) return true;
                                 return false;
                             }};
        },
        [&repo](RemoteClient& c, std::size_t i) {
            const GitRepo stored =
                c.saveRepo(GitRepo{"r-" + std::to_string(i), "Repo " + std::to_string(i), repo.string(), {}, {}});
            return CrashSave{
                "repository " + stored.id, [stored](CrashView& again) {
                    for (const GitRepo& s : again.list(again.repos, [](RemoteClient& c) { return c.repos(); }))
                        if (s == stored) return true;
                    return false;
                }};
        },
        [&folder](RemoteClient& c, std::size_t i) {
            const FileRoot stored =
                c.saveFileRoot(FileRoot{"f-" + std::to_string(i), "Folder " + std::to_string(i), folder.string()});
            return CrashSave{
                "file root " + stored.id, [stored](CrashView& again) {
                    for (const FileRoot& s : again.list(again.roots, [](RemoteClient& c) { return c.fileRoots(); }))
                        if (s.id == stored.id && s.name == stored.name && s.path == stored.path) return true;
                    return false;
                }};
        },
        [](RemoteClient& c, std::size_t i) {
            const Project stored =
                c.saveProject(Project::make("p-" + std::to_string(i), "Project " + std::to_string(i), {}, {}, {}));
            return CrashSave{
                "project " + stored.id, [stored](CrashView& again) {
                    for (const Project& s : again.list(again.projects, [](RemoteClient& c) { return c.projects(); }))
                        if (s == stored) return true;
                    return false;
                }};
        },
        [](RemoteClient& c, std::size_t i) {
            const Investigation stored =
                c.createInvestigation(NewInvestigation{"Workspace " + std::to_string(i), std::string(kCrashProject)});
            return CrashSave{"workspace " + stored.title, [stored](CrashView& again) {
                                 try {
                                     const Investigation found = again.client.investigation(stored.id);
                                     return found.title == stored.title && found.project == stored.project;
                                 } catch (const APIError&) {
                                     return false;
                                 }
                             }};
        },
        [&recent, &recentItems](RemoteClient& c, std::size_t i) {
            RecentItem item;
            item.id = "item-" + std::to_string(i);
            item.kind = RecentItem::Kind::Sql;
            item.title = "Item " + std::to_string(i);
            item.openedAt = Timestamp::fromMillis(1'700'000'000'000 + static_cast<std::int64_t>(i));
            std::vector<RecentItem> list = RecentItem::bump(item, recentItems, InvestigationStore::kRecentLimit);
            recent.inFlight = crashRecentValue(RecentItem::trimmed(list, InvestigationStore::kRecentLimit));
            const std::vector<RecentItem> stored = c.setRecent(list, kCrashProject);
            recentItems = stored;
            recent.answered = crashRecentValue(stored);
            recent.inFlight.reset();
            return CrashSave{"recent list", [](CrashView&) { return true; }};  // checked as a slot
        },
        [&device, deviceId](RemoteClient& c, std::size_t i) {
            const std::string name = "Pad " + std::to_string(i);
            device.inFlight = name;
            const PairedDevice stored = c.renameDevice(deviceId, name);
            device.answered = stored.name;
            device.inFlight.reset();
            return CrashSave{"device name", [](CrashView&) { return true; }};  // checked as a slot
        },
        [](RemoteClient& c, std::size_t i) {
            // A run's history entry is written when the run ends, which may be
            // after its first page is answered: the entry counts as saved
            // once the box lists it.
            // Longer than a page: a kill can cut the write of such a line.
            const std::string sql = "SELECT " + std::to_string(i) + " AS n /* " + std::string(9000, 'x') + " */";
            c.query("rows", QueryRequest{.sql = sql});
            auto listed = [sql](RemoteClient& again) {
                for (const HistoryEntry& e : again.history(std::string("rows"), sql, 50))
                    if (e.sql == sql && e.connection == "rows") return true;
                return false;
            };
            while (!listed(c)) std::this_thread::yield();
            return CrashSave{"history entry " + std::to_string(i),
                             [listed](CrashView& again) { return listed(again.client); }};
        },
    };

    std::size_t kills = 0, found = 0, corrupt = 0, checkedFiles = 0;
    for (int round = 0; round < kCrashKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The kill comes once `target` saves have started, then after a
        // random pause, so it lands before, inside or after a save.
        const std::size_t target = std::uniform_int_distribution<std::size_t>(1, saves.size() + 3)(random);
        const auto pause = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random));
        std::mutex mutex;
        std::condition_variable started;
        std::size_t begun = 0;
        bool stopped = false;  // the writer met a refusal and ended
        std::atomic<bool> killing = false;
        std::vector<std::string> failures;
        std::thread writer([&] {
            // A writer that ends before the kill wakes the wait below, so a
            // refused save fails the round instead of hanging it.
            const auto stop = [&] {
                {
                    std::lock_guard lock(mutex);
                    stopped = true;
                }
                started.notify_all();
            };
            for (;;) {
                const std::size_t i = next++;
                {
                    std::lock_guard lock(mutex);
                    ++begun;
                }
                started.notify_all();
                try {
                    answered.push_back(saves[i % saves.size()](*box.client, i));
                } catch (const std::exception& error) {
                    // A refusal before the kill is a fault of its own; after
                    // it the box is gone and the save is just unanswered.
                    if (!killing) failures.push_back(std::to_string(i) + ": " + error.what());
                    stop();
                    return;
                }
            }
        });
        {
            std::unique_lock lock(mutex);
            started.wait(lock, [&] { return begun >= target || stopped; });
        }
        std::this_thread::sleep_for(pause);
        killing = true;
        box.kill();
        writer.join();
        ++kills;
        for (const std::string& failure : failures) ADD_FAILURE() << "a save failed before the kill: " << failure;

        // The restarted box has read every file and mended what it may.
        box.start();
        const std::vector<std::string> damaged = corruptStateFiles(box.data, checkedFiles);
        corrupt += damaged.size();
        for (const std::string& file : damaged) ADD_FAILURE() << "corrupt state file after the kill: " << file;
        found = 0;
        CrashView view{*box.client};
        for (const CrashSave& save : answered) {
            if (save.found(view)) ++found;
            else ADD_FAILURE() << "an answered save is lost: " << save.what;
        }
        for (CrashSlot* slot : {&recent, &device}) {
            const std::optional<std::string> now = slot->current(*box.client);
            if (slot->answered && now != slot->answered && now != slot->inFlight)
                ADD_FAILURE() << slot->what << " is " << now.value_or("<none>") << ", answered " << *slot->answered;
            // What the box holds now is what the next save builds on.
            slot->answered = now;
            slot->inFlight.reset();
        }
        recentItems = box.client->recent(kCrashProject);
        if (::testing::Test::HasFailure()) break;
    }
    box.stop();

    std::cout << "kills " << kills << ", acknowledged saves " << answered.size() << ", saves found " << found
              << ", state files checked " << checkedFiles << ", corrupt files " << corrupt << std::endl;
    EXPECT_EQ(found, answered.size());
    EXPECT_EQ(corrupt, 0u);
    // A failing round ends the run early; otherwise every kill happened.
    if (!::testing::Test::HasFailure()) {
        EXPECT_EQ(kills, static_cast<std::size_t>(kCrashKills));
    }
}

// The symbol index of a root survives the box: stopped right after its first
// answer, before the index file's quiet delay ran out, the box writes the
// file as it stops, and the next start answers from it at once (its status
// loading or ready, never walking with nothing to show). Killed instead, the
// box leaves the file it had, starts again and answers right after its walk.
TEST(CrashSafetyProgram, TheSymbolIndexOfAStoppedBoxIsReadAtTheNextStart) {
    testing::useGitSandbox();
    const struct {
        const char* what;
        bool repository;
    } cases[] = {{"a plain folder", false}, {"a git repository", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        const std::filesystem::path root = dir / "root";
        std::filesystem::create_directories(root / "app");
        testing::writeText(root / "app/models.py", "class Model:\n    pass\n\n\ndef make():\n    return Model()\n");
        testing::writeText(root / "main.py", "from app.models import make\n\nmake()\n");
        if (c.repository) {
            testing::git(root, {"init", "-q", "-b", "main"});
            testing::git(root, {"add", "-A"});
            testing::git(root, {"commit", "-q", "-m", "app"});
        }
        CrashBox box(dir / "box");
        testing::ChildProgram install(TOLVAND_PROGRAM, {"packs", "install", "python", "--data", box.data.string()},
                                      dir / "install.log");
        ASSERT_EQ(install.wait(), 0) << readFileIfExists(dir / "install.log").value_or("");
        const SymbolContext call{.path = "main.py", .line = 3, .column = 0};
        const auto answers = [&] {
            const std::vector<SymbolHit> hits = box.client->definitions("app", "make", call);
            return hits.size() == 1 && hits[0].path == "app/models.py" && hits[0].line == 5;
        };

        box.start();
        if (c.repository) box.client->saveRepo(GitRepo{"app", "App", root.string(), {}, {}});
        else box.client->saveFileRoot(FileRoot{"app", "App", root.string()});
        EXPECT_TRUE(answers()) << box.log();
        box.stop();
        EXPECT_TRUE(std::filesystem::exists(box.data / "index/app.bin"));

        box.start();
        const SymbolStatus first = box.client->symbolStatus("app");
        EXPECT_TRUE(first.ready || first.phase == SymbolStatus::Phase::Loading)
            << nlohmann::json(first).dump() << " after the restart";
        EXPECT_TRUE(answers()) << box.log();

        box.kill();
        EXPECT_TRUE(std::filesystem::exists(box.data / "index/app.bin"));
        box.start();
        EXPECT_TRUE(answers()) << box.log();
        box.stop();
    }
}

}  // namespace
}  // namespace tolvan
