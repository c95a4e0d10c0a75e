/*
 * Keeps the window's symbol statuses current and notices when requested installs are finished.
 * Each pass of runLanguageSupport polls the roots, moves the install watch on, refreshes the pack
 * list if needed and then waits, for a short or long time depending on languageWorkActive. Answers
 * go into FilesState, which the single-root reads also use, so both share one record of when a
 * root was last read. The watch lives in LanguageSupport and can be replaced during an await, so
 * the code checks for that before writing it back.
 */
#include "TolvanUI/models/languages/LanguageStatusLoop.h"

#include <algorithm>
#include <set>
#include <utility>

#include <QPointer>

#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageRules.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/AwaitAll.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {

// The references are stored as they are, so the objects behind them must outlive the loop.
LanguageStatusLoop::LanguageStatusLoop(LanguageSupport& support, ProjectList& projects, FilesState& files,
                                       Reporter& reporter, std::function<QCoro::Task<>()> loadFileRoots,
                                       ClientCalls calls, Clock& clock)
    : support_(support),
      projects_(projects),
      files_(files),
      reporter_(reporter),
      loadFileRoots_(std::move(loadFileRoots)),
      calls_(std::move(calls)),
      clock_(clock) {}

LanguageStatusLoop::~LanguageStatusLoop() { loop_.cancel(); }

bool LanguageStatusLoop::symbolWorkActive() const {
    // A root whose last read failed is unknown: its last busy status must not
    // keep the window polling fast and saying it indexes.
    for (const auto& [root, status] : files_.currentSymbolStatus())
        if (status.phase != SymbolPhase::Idle || !status.installing.empty()) return true;
    return false;
}

// Counts requests as well as reported work. Without the marks and the watch, the time between
// asking for an install and the box's first report would be polled at the idle pace.
bool LanguageStatusLoop::languageWorkActive() const {
    return symbolWorkActive() || support_.installWatch().has_value() || !files_.installRequested().empty();
}

// A failure is stored beside the last good status, which stays in the map; a success clears the
// error. A cancelled read says nothing about the root and changes neither.
void LanguageStatusLoop::noteStatusAnswer(const std::string& rootId,
                                          const std::expected<SymbolStatus, APIError>& answer) {
    if (answer) {
        files_.setSymbolStatus(rootId, *answer);
        files_.setSymbolStatusError(rootId, std::nullopt);
    } else if (!ClientCalls::isCancelled(answer.error())) {
        files_.setSymbolStatusError(rootId, answer.error());
    }
}

void LanguageStatusLoop::start() {
    if (isRunning()) return;
    QPointer<LanguageStatusLoop> self(this);
    // The task holds a QPointer, so it does nothing if this object is gone by the time its body
    // runs.
    loop_ = TaskHandle<>::start([self](CancelToken token) -> QCoro::Task<> {
        if (self) co_await self->runLanguageSupport(token);
    });
}

void LanguageStatusLoop::stop() { loop_.cancel(); }

QCoro::Task<> LanguageStatusLoop::runLanguageSupport(CancelToken token) {
    QPointer<LanguageStatusLoop> self(this);
    Clock& clock = clock_;
    support_.loadDeclinedPacks();
    // The check for a deleted object or a cancelled token follows at the top of the loop.
    co_await support_.refreshPacks();
    bool previous = false;
    while (true) {
        if (!self || token.isCancelled()) co_return;
        // Cleared before the pass, not after it: a kick that comes while the
        // pass waits for the box (an install asked meanwhile) must end the
        // wait that follows, or the window hears of it two minutes later.
        files_.setPollKick(false);
        co_await refreshSymbolStatus(std::nullopt, token);
        if (!self || token.isCancelled()) co_return;
        co_await checkInstallWatch();
        if (!self || token.isCancelled()) co_return;
        if (support_.packsChangedElsewhere()) {
            co_await support_.refreshPacks();
            if (!self || token.isCancelled()) co_return;
        }
        // Taken after the poll and the watch step, since both can change what counts as work.
        // Comparing it with `previous` makes the refresh below run once when work ends, not on
        // every idle pass.
        const bool active = languageWorkActive();
        if (previous && !active) {
            // The box's work just stopped: installs may have changed the list.
            co_await support_.refreshPacks();
            if (!self || token.isCancelled()) co_return;
        }
        const Instant waitStart = clock.continuousNow();
        const Clock::Duration wait = active ? kActiveWait : kIdleWait;
        const Clock::Duration step = active ? kActiveStep : kIdleStep;
        // Sleeps in short steps so that a kick or a pack change is noticed within about 100 ms
        // when active or 250 ms when idle, instead of after the full 500 ms or 120 s. Elapsed time
        // is measured from `waitStart`, so late wake-ups do not add up.
        while (!files_.pollKick() && !support_.packsChangedElsewhere() && clock.continuousNow() - waitStart < wait) {
            if (!co_await clock.sleep(step, token) || !self) co_return;
        }
        previous = active;
    }
}

QCoro::Task<> LanguageStatusLoop::refreshSymbolStatus(std::optional<Clock::Duration> maxAge, CancelToken token) {
    QPointer<LanguageStatusLoop> self(this);
    if (projects_.allRoots().empty()) {
        auto read = [](TolvanFilesClient& c) { return c.fileRoots(); };
        auto roots = co_await calls_.run(std::move(read));
        if (!self) co_return;
        // A failure is tried again by the next pass; the pass polls what it has.
        if (roots && *roots != projects_.allRoots()) projects_.setAllRoots(std::move(*roots));
    }
    // Copied before the awaits: the project's roots may change meanwhile, and answers are matched
    // to ids by position.
    std::vector<std::string> ids;
    for (const FileRoot& root : projects_.roots()) ids.push_back(root.id);
    // Both ages lie just under the loop's waits, 400 ms against 500 ms and 115 s against 120 s, so
    // an answer from the pass before is too old by the next regular pass.
    const Clock::Duration age = maxAge.value_or(languageWorkActive() ? kActiveMaxAge : kIdleMaxAge);
    const auto shared = support_.poll();
    std::vector<QCoro::Task<SymbolStatusPoll::Answer>> asks;
    for (const std::string& id : ids) asks.push_back(shared->status(calls_, clock_, id, age));
    auto answers = co_await awaitAll(std::move(asks));
    if (!self || token.isCancelled()) co_return;

    const Instant now = clock_.continuousNow();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        noteStatusAnswer(ids[i], answers[i]);
        // Only successes are stamped. loadSymbolStatus reads the same times and so skips a root
        // polled here a moment ago.
        if (answers[i]) files_.symbolStatusAt()[ids[i]] = now;
    }
    // From here the box's own report shows these installs.
    std::set<std::string> installing;
    for (const auto& [root, status] : files_.symbolStatus())
        installing.insert(status.installing.begin(), status.installing.end());
    auto marks = files_.installRequested();
    // A mark bridges the time until a status names the pack as installing; after that the status
    // speaks for it.
    std::erase_if(marks, [&installing](const auto& mark) { return installing.contains(mark.first); });
    files_.setInstallRequested(std::move(marks));
}

// Moves the watch through three stages: no work seen yet, work seen, and quiet since `idleSince`.
// It ends with a banner after two quiet seconds, or silently if nothing happens for over a minute.
// While it exists, languageWorkActive stays true and the passes keep coming quickly.
QCoro::Task<> LanguageStatusLoop::checkInstallWatch() {
    if (!support_.installWatch()) co_return;
    QPointer<LanguageStatusLoop> self(this);
    // The untouched copy shows, after the await below, whether the watch is still the same one.
    const InstallWatch copy = *support_.installWatch();
    InstallWatch watch = copy;
    const Instant now = clock_.continuousNow();
    // Reads `watch` by reference, so it sees changes made to `idleSince` further down.
    auto quietLongEnough = [&watch, now] { return watch.idleSince && now - *watch.idleSince >= kWatchQuiet; };

    if (symbolWorkActive()) {
        watch.sawWork = true;
        // Work that resumes, such as indexing after an install, starts the quiet time over.
        watch.idleSince.reset();
    } else if (!watch.sawWork) {
        // A quick install can begin and end between two polls, so the pack list is asked before
        // deciding that nothing happened.
        co_await support_.refreshPacks();
        if (!self || support_.installWatch() != copy) co_return;  // ended or replaced meanwhile
        const bool allInstalled = std::all_of(watch.ids.begin(), watch.ids.end(), [this](const std::string& id) {
            return LanguageRules::isInstalled(files_.packs(), id);
        });
        if (allInstalled) {
            // Treated as work that has just ended. If this happens at 5 s, `idleSince` is 5 and
            // the check below sees 0 s of quiet; a pass at 7 s or later finishes the watch.
            watch.sawWork = true;
            watch.idleSince = now;
        }
        if (quietLongEnough()) {
            co_await finishWatch(std::move(watch));
            co_return;
        }
        if (!allInstalled && now - watch.started > kWatchGiveUp) {
            // Nothing happened: drop it silently; the marks run out on their own.
            support_.setInstallWatch(std::nullopt);
            co_return;
        }
        support_.setInstallWatch(std::move(watch));
        co_return;
    } else if (!watch.idleSince) {
        // First pass without work after some was seen; the quiet time counts from here.
        watch.idleSince = now;
    }
    if (quietLongEnough()) {
        co_await finishWatch(std::move(watch));
        co_return;
    }
    support_.setInstallWatch(std::move(watch));
}

QCoro::Task<> LanguageStatusLoop::finishWatch(InstallWatch watch) {
    QPointer<LanguageStatusLoop> self(this);
    // Cleared before the await, so a new watch set during the refresh is not wiped out.
    support_.setInstallWatch(std::nullopt);
    support_.removeInstallMarks(watch.ids);
    // The banner must rest on a fresh list; packs it shows as not installed are left out, and if
    // none remain no banner appears.
    co_await support_.refreshPacks();
    if (!self) co_return;
    std::vector<std::string> done;
    for (const std::string& id : watch.ids) {
        const auto& packs = files_.packs();
        const auto pack = std::find_if(packs.begin(), packs.end(), [&id](const auto& p) { return p.id == id; });
        if (pack == packs.end() || pack->installed) done.push_back(id);
    }
    if (done.empty()) co_return;
    reporter_.setBanner(support_.packNames(done) +
                        QStringLiteral(" installed and indexed. Go to Definition works in those files now."));
}

// With a maximum age of 60 s and a last read at 100 s, a call at 130 s returns at once and one at
// 165 s asks the box. The id is taken by value so that it lasts through the await.
QCoro::Task<> LanguageStatusLoop::loadSymbolStatus(std::string rootId, double maxAgeSeconds) {
    QPointer<LanguageStatusLoop> self(this);
    const Instant now = clock_.continuousNow();
    const auto maxAge = std::chrono::duration_cast<Instant>(std::chrono::duration<double>(maxAgeSeconds));
    auto& at = files_.symbolStatusAt();
    // A time in the future (a clock change) counts as fresh too.
    if (const auto last = at.find(rootId); last != at.end() && now - last->second < maxAge) co_return;
    // Noted before asking, so a failure or a second caller waits the full age.
    at[rootId] = now;
    auto read = [rootId](TolvanSymbolsClient& c) { return c.symbolStatus(rootId); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    noteStatusAnswer(rootId, answer);
}

QCoro::Task<> LanguageStatusLoop::refreshSymbolStatuses() {
    QPointer<LanguageStatusLoop> self(this);
    if (projects_.roots().empty()) {
        co_await loadFileRoots_();
        if (!self) co_return;
    }
    // Copied because the roots may change while a read is awaited. The reads run one after
    // another, and a root read within the last 60 s is skipped.
    std::vector<std::string> ids;
    for (const FileRoot& root : projects_.roots()) ids.push_back(root.id);
    for (const std::string& id : ids) {
        co_await loadSymbolStatus(id, 60);
        if (!self) co_return;
    }
}

}  // namespace tolvan::ui
