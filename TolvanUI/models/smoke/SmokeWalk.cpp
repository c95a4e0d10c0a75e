/*
 * Runs the walk from the environment check to the end of the process. Starting it arms an optional
 * deadline thread, then launches a task that takes the table's steps in order, stops at the first
 * failure and ends the program with the result. Steps call back into the walk to let the windows
 * settle and to poll for state, and both throw Failure when the window has closed. Two limits
 * apply: the step's own, tested while polling, and the overall one, which does not depend on the
 * event loop.
 */
#include "TolvanUI/models/smoke/SmokeWalk.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <thread>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/smoke/SmokeLateSteps.h"
#include "TolvanUI/models/smoke/SmokeSteps.h"
#include "TolvanUI/models/window/WindowPanels.h"

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;

// Set once and never reset, which keeps it to one walk per process.
std::atomic<bool> smokeStarted = false;

// Longer than any timer of the standard library sleeps reliably for.
constexpr double kSmokeLongestTimeout = 1e9;

// The line of an overall timeout, then the end: from the deadline's own
// thread, so nothing but the write and _exit runs there.
[[noreturn]] void smokeOverallTimeout(double seconds) {
    // The cast drops the fraction: a limit of 2.5 is printed as "2 s".
    SmokeWalk::say("smoke: FAILED overall timeout after " + std::to_string(static_cast<long long>(seconds)) + " s");
    ::_exit(1);
}

std::string smokeSystemText() {
    struct utsname name {};
    if (::uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release;
}

}  // namespace

// The order matters: adding the folder finds the root that following steps need. The limits add up
// to 95 s, below the default overall limit of 120 s. The table is static, so references to its
// steps stay valid across waits.
const std::vector<SmokeWalk::Step>& SmokeWalk::steps() {
    static const std::vector<Step> table = {
        {"add-folder-files-tab", 20, [](SmokeWalk& w) { return w.firstSteps_->addFolderStep(); }},
        {"expand-subfolder", 10, [](SmokeWalk& w) { return w.firstSteps_->expandSubfolderStep(); }},
        {"file-card", 10, [](SmokeWalk& w) { return w.firstSteps_->fileCardStep(); }},
        {"git-changes", 15, [](SmokeWalk& w) { return w.firstSteps_->gitChangesStep(); }},
        {"git-log", 10, [](SmokeWalk& w) { return w.lateSteps_->gitLogStep(); }},
        {"sqlite-query", 15, [](SmokeWalk& w) { return w.lateSteps_->sqliteQueryStep(); }},
        {"palette", 5, [](SmokeWalk& w) { return w.lateSteps_->paletteStep(); }},
        {"settings", 10, [](SmokeWalk& w) { return w.lateSteps_->settingsStep(); }},
    };
    return table;
}

std::optional<double> SmokeWalk::timeoutFrom(const char* text) {
    if (text == nullptr || *text == '\0') return kDefaultTimeoutSeconds;
    const std::string_view value(text);
    double seconds = 0;
    // from_chars reads the C locale's form and skips no blank.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // The whole text must be a number: "30" gives 30, while "30s" and " 30" give 120. Zero and
    // negative numbers are accepted and make the deadline fire at once.
    if (error != std::errc() || end != value.data() + value.size()) return kDefaultTimeoutSeconds;
    if (!std::isfinite(seconds) || seconds > kSmokeLongestTimeout) return std::nullopt;
    return seconds;
}

// A relative path is taken from the current directory, and links are not resolved. "/a/b/../c/"
// becomes "/a/c"; the root "/" keeps its slash.
std::filesystem::path SmokeWalk::standardFolder(std::string_view text) {
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(text)).lexically_normal();
    std::string out = path.string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

void SmokeWalk::say(std::string_view line) {
    std::string out(line);
    out += '\n';
    // One write: the deadline's line never mixes into another.
    const ssize_t ignored = ::write(STDERR_FILENO, out.data(), out.size());
    (void)ignored;
}

void SmokeWalk::start(Areas areas, WindowPanels& panels, const std::function<std::unique_ptr<SmokeHost>()>& host) {
    if (smokeStarted.load()) return;
    const char* folder = std::getenv("TOLVAN_SMOKE");
    if (folder == nullptr || *folder == '\0') return;
    // The exchange decides which call starts the walk; the load above is only a shortcut. It comes
    // after the folder test, so a call without TOLVAN_SMOKE does not use up the one start.
    if (smokeStarted.exchange(true)) return;
    if (const std::optional<double> seconds = timeoutFrom(std::getenv("TOLVAN_SMOKE_TIMEOUT"))) {
        // Never cancelled: it ends the program whatever the walk is doing.
        std::thread([limit = *seconds] {
            if (limit > 0) std::this_thread::sleep_for(std::chrono::duration<double>(limit));
            smokeOverallTimeout(limit);
        }).detach();
    }
    // The walk lives until it has ended the program; it goes with the
    // program's last turns of the loop.
    auto* walk = new SmokeWalk(areas, panels, host(), standardFolder(folder));
    TaskHandle<>::start([walk](CancelToken) -> QCoro::Task<> {
        const bool passed = co_await walk->walk();
        walk->finish(passed);
        walk->deleteLater();
    });
}

// host_ binds to the object ownHost_ holds, and the late steps keep a reference to the first ones,
// so the header must go on declaring these members in this order.
SmokeWalk::SmokeWalk(Areas areas, WindowPanels& panels, std::unique_ptr<SmokeHost> host, std::filesystem::path folder,
                     QObject* parent)
    : QObject(parent),
      areas_(areas),
      window_(&areas.cards.workspace()),
      banners_(&areas.banners),
      panels_(&panels),
      ownHost_(std::move(host)),
      host_(*ownHost_),
      folder_(std::move(folder)),
      firstSteps_(std::make_unique<SmokeSteps>(*this)),
      lateSteps_(std::make_unique<SmokeLateSteps>(*this, *firstSteps_)) {}

// Defined here because the step classes are only forward declared in the header, and unique_ptr
// needs the complete types to delete them.
SmokeWalk::~SmokeWalk() = default;

QCoro::Task<bool> SmokeWalk::walk() {
    say("smoke: start " + folder_.string() + " on " + smokeSystemText());
    co_await settle(3);
    for (const Step& step : steps()) {
        if (!banners_) co_return false;
        // Each step gets a fresh deadline, counted from its own start; waitUntil compares against
        // it.
        deadline_ = areas_.clock.continuousNow() +
                    std::chrono::duration_cast<Clock::Instant>(std::chrono::duration<double>(step.limitSeconds));
        // Clears what an earlier step left, so a banner found by report() appeared during this
        // step.
        banners_->dismissErrorBanner();
        std::optional<std::string> why;
        try {
            co_await step.action(*this);
        } catch (const Failure& failure) {
            // Failure does not derive from std::exception, so it needs this handler of its own.
            why = failure.why;
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (why) {
            say(std::string("smoke: ") + step.name + " FAILED " + *why);
            co_return false;
        }
        if (!co_await report(step)) co_return false;
    }
    co_return true;
}

// A step that returned can still fail here: the settle passes give a late error time to reach the
// banner.
QCoro::Task<bool> SmokeWalk::report(const Step& step) {
    co_await settle(3);
    if (banners_ && banners_->errorBanner()) {
        say(std::string("smoke: ") + step.name + " FAILED error banner: " + banners_->errorBanner()->sentence);
        co_return false;
    }
    say(std::string("smoke: ") + step.name + " ok");
    co_return true;
}

void SmokeWalk::finish(bool passed) {
    say(passed ? "smoke: all ok" : "smoke: FAILED");
    host_.endProcess(passed ? 0 : 1);
}

QCoro::Task<> SmokeWalk::settle(int times) {
    for (int i = 0; i < times; ++i) {
        // The walked window went: nothing the walk looks at is left.
        if (!windowOpen()) throw Failure{"the window closed"};
        host_.settleWindows();
        co_await areas_.clock.sleep(20ms);
    }
    // Tested once more because the window may have closed during the last sleep.
    if (!windowOpen()) throw Failure{"the window closed"};
}

QCoro::Task<> SmokeWalk::waitUntil(std::string what, std::function<bool()> condition) {
    while (true) {
        // The condition is tried before the window and the deadline, so state that arrived during
        // the last 50 ms sleep still counts, and one that already holds returns without sleeping.
        if (condition()) co_return;
        if (!windowOpen()) throw Failure{"the window closed"};
        if (areas_.clock.continuousNow() > deadline_) throw Failure{"timed out waiting for " + what};
        co_await areas_.clock.sleep(50ms);
    }
}

WindowPanels* SmokeWalk::panels() const { return panels_.data(); }

void SmokeWalk::focus(const Uuid& id) {
    if (window_) window_->setFocusedId(id);
}

}  // namespace tolvan::ui
