// The window's status loop: polling the project's roots, the install watch,
// and the rate-limited single-root reads.

#include "TolvanUI/models/languages/LanguageSupport.h"

#include <algorithm>
#include <set>
#include <utility>

#include <QPointer>

#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/AwaitAll.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {

bool LanguageSupport::symbolWorkActive() const {
    // A root whose last read failed is unknown: its last busy status must not
    // keep the window polling fast and saying it indexes.
    for (const auto& [root, status] : files().currentSymbolStatus())
        if (status.phase != SymbolPhase::Idle || !status.installing.empty()) return true;
    return false;
}

bool LanguageSupport::languageWorkActive() const {
    return symbolWorkActive() || installWatch_.has_value() || !files().installRequested().empty();
}

void LanguageSupport::noteStatusAnswer(const std::string& rootId, const std::expected<SymbolStatus, APIError>& answer) {
    if (answer) {
        files().setSymbolStatus(rootId, *answer);
        files().setSymbolStatusError(rootId, std::nullopt);
    } else if (!ClientCalls::isCancelled(answer.error())) {
        files().setSymbolStatusError(rootId, answer.error());
    }
}

void LanguageSupport::start() {
    if (isRunning()) return;
    QPointer<LanguageSupport> self(this);
    loop_ = TaskHandle<>::start([self](CancelToken token) -> QCoro::Task<> {
        if (self) co_await self->runLanguageSupport(token);
    });
}

void LanguageSupport::stop() { loop_.cancel(); }

QCoro::Task<> LanguageSupport::runLanguageSupport(CancelToken token) {
    QPointer<LanguageSupport> self(this);
    Clock& clock = clock_;
    loadDeclinedPacks();
    co_await refreshPacks();
    bool previous = false;
    while (true) {
        if (!self || token.isCancelled()) co_return;
        // Cleared before the pass, not after it: a kick that comes while the
        // pass waits for the box (an install asked meanwhile) must end the
        // wait that follows, or the window hears of it two minutes later.
        files().setPollKick(false);
        co_await refreshSymbolStatus(std::nullopt, token);
        if (!self || token.isCancelled()) co_return;
        co_await checkInstallWatch();
        if (!self || token.isCancelled()) co_return;
        const bool active = languageWorkActive();
        if (previous && !active) {
            // The box's work just stopped: installs may have changed the list.
            co_await refreshPacks();
            if (!self || token.isCancelled()) co_return;
        }
        const Instant waitStart = clock.continuousNow();
        const Clock::Duration wait = active ? kActiveWait : kIdleWait;
        const Clock::Duration step = active ? kActiveStep : kIdleStep;
        while (!files().pollKick() && clock.continuousNow() - waitStart < wait) {
            if (!co_await clock.sleep(step, token) || !self) co_return;
        }
        previous = active;
    }
}

QCoro::Task<> LanguageSupport::refreshSymbolStatus(std::optional<Clock::Duration> maxAge, CancelToken token) {
    QPointer<LanguageSupport> self(this);
    if (projects_.allRoots().empty()) {
        auto read = [](TolvanClient& c) { return c.fileRoots(); };
        auto roots = co_await calls_.run(std::move(read));
        if (!self) co_return;
        // A failure is tried again by the next pass; the pass polls what it has.
        if (roots && *roots != projects_.allRoots()) projects_.setAllRoots(std::move(*roots));
    }
    std::vector<std::string> ids;
    for (const FileRoot& root : projects_.roots()) ids.push_back(root.id);
    const Clock::Duration age = maxAge.value_or(languageWorkActive() ? kActiveMaxAge : kIdleMaxAge);
    const auto shared = poll();
    std::vector<QCoro::Task<SymbolStatusPoll::Answer>> asks;
    for (const std::string& id : ids) asks.push_back(shared->status(calls_, clock_, id, age));
    auto answers = co_await awaitAll(std::move(asks));
    if (!self || token.isCancelled()) co_return;

    const Instant now = clock_.continuousNow();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        noteStatusAnswer(ids[i], answers[i]);
        if (answers[i]) files().symbolStatusAt()[ids[i]] = now;
    }
    // From here the box's own report shows these installs.
    std::set<std::string> installing;
    for (const auto& [root, status] : files().symbolStatus())
        installing.insert(status.installing.begin(), status.installing.end());
    auto marks = files().installRequested();
    std::erase_if(marks, [&installing](const auto& mark) { return installing.contains(mark.first); });
    files().setInstallRequested(std::move(marks));
}

QCoro::Task<> LanguageSupport::checkInstallWatch() {
    if (!installWatch_) co_return;
    QPointer<LanguageSupport> self(this);
    const InstallWatch copy = *installWatch_;
    InstallWatch watch = copy;
    const Instant now = clock_.continuousNow();
    auto quietLongEnough = [&watch, now] { return watch.idleSince && now - *watch.idleSince >= kWatchQuiet; };

    if (symbolWorkActive()) {
        watch.sawWork = true;
        watch.idleSince.reset();
    } else if (!watch.sawWork) {
        co_await refreshPacks();
        if (!self || installWatch_ != copy) co_return;  // ended or replaced meanwhile
        const bool allInstalled = std::all_of(watch.ids.begin(), watch.ids.end(), [this](const std::string& id) {
            return LanguageRules::isInstalled(files().packs(), id);
        });
        if (allInstalled) {
            watch.sawWork = true;
            watch.idleSince = now;
        }
        if (quietLongEnough()) {
            co_await finishWatch(std::move(watch));
            co_return;
        }
        if (!allInstalled && now - watch.started > kWatchGiveUp) {
            // Nothing happened: drop it silently; the marks run out on their own.
            setInstallWatch(std::nullopt);
            co_return;
        }
        setInstallWatch(std::move(watch));
        co_return;
    } else if (!watch.idleSince) {
        watch.idleSince = now;
    }
    if (quietLongEnough()) {
        co_await finishWatch(std::move(watch));
        co_return;
    }
    setInstallWatch(std::move(watch));
}

QCoro::Task<> LanguageSupport::finishWatch(InstallWatch watch) {
    QPointer<LanguageSupport> self(this);
    setInstallWatch(std::nullopt);
    removeInstallMarks(watch.ids);
    co_await refreshPacks();
    if (!self) co_return;
    std::vector<std::string> done;
    for (const std::string& id : watch.ids) {
        const auto& packs = files().packs();
        const auto pack = std::find_if(packs.begin(), packs.end(), [&id](const auto& p) { return p.id == id; });
        if (pack == packs.end() || pack->installed) done.push_back(id);
    }
    if (done.empty()) co_return;
    reporter_.setBanner(packNames(done) +
                        QStringLiteral(" installed and indexed. Go to Definition works in those files now."));
}

QCoro::Task<> LanguageSupport::loadSymbolStatus(std::string rootId, double maxAgeSeconds) {
    QPointer<LanguageSupport> self(this);
    const Instant now = clock_.continuousNow();
    const auto maxAge = std::chrono::duration_cast<Instant>(std::chrono::duration<double>(maxAgeSeconds));
    auto& at = files().symbolStatusAt();
    // A time in the future (a clock change) counts as fresh too.
    if (const auto last = at.find(rootId); last != at.end() && now - last->second < maxAge) co_return;
    // Noted before asking, so a failure or a second caller waits the full age.
    at[rootId] = now;
    auto read = [rootId](TolvanClient& c) { return c.symbolStatus(rootId); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    noteStatusAnswer(rootId, answer);
}

QCoro::Task<> LanguageSupport::refreshSymbolStatuses() {
    QPointer<LanguageSupport> self(this);
    if (projects_.roots().empty()) {
        co_await loadFileRoots_();
        if (!self) co_return;
    }
    std::vector<std::string> ids;
    for (const FileRoot& root : projects_.roots()) ids.push_back(root.id);
    for (const std::string& id : ids) {
        co_await loadSymbolStatus(id, 60);
        if (!self) co_return;
    }
}

std::optional<std::string> LanguageSupport::missingPackExtension(const std::string& rootId,
                                                                 const std::string& path) const {
    return LanguageRules::missingPackExtension(files().symbolStatus(), rootId, path);
}

std::optional<QString> LanguageSupport::symbolStatusText() const {
    return LanguageRules::symbolStatusText(files().symbolStatus());
}

}  // namespace tolvan::ui
