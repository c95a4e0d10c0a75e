#pragma once
// The window's status loop: one long-lived task that polls the symbol index
// status of every root of the project, quickly while the box installs or
// indexes and rarely when it is idle, and follows the install watch of the
// window's language support until the box has been quiet for a moment. Also
// the rate-limited single-root reads of the palette and the missing-pack
// chip. Part of the window's LanguageSupport and reached through it; the
// state it reads and writes is the window's FilesState. GUI thread only;
// coroutines check the object, then the token, after every await.

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/window/IndexActivity.h"

namespace tolvan::ui {

class FilesState;
class LanguageSupport;
class ProjectList;
class Reporter;

class LanguageStatusLoop : public QObject {
    Q_OBJECT
public:
    using Instant = Clock::Instant;

    static constexpr Clock::Duration kActiveMaxAge = std::chrono::milliseconds(400);
    static constexpr Clock::Duration kIdleMaxAge = std::chrono::seconds(115);
    static constexpr Clock::Duration kActiveWait = std::chrono::milliseconds(500);
    static constexpr Clock::Duration kIdleWait = std::chrono::seconds(120);
    static constexpr Clock::Duration kActiveStep = std::chrono::milliseconds(100);
    static constexpr Clock::Duration kIdleStep = std::chrono::milliseconds(250);
    static constexpr Clock::Duration kWatchQuiet = std::chrono::seconds(2);
    static constexpr Clock::Duration kWatchGiveUp = std::chrono::seconds(60);

    // `loadFileRoots` reads the box's folders into the project list.
    LanguageStatusLoop(LanguageSupport& support, ProjectList& projects, FilesState& files, Reporter& reporter,
                       std::function<QCoro::Task<>()> loadFileRoots, ClientCalls calls, Clock& clock);
    ~LanguageStatusLoop() override;
    LanguageStatusLoop(const LanguageStatusLoop&) = delete;
    LanguageStatusLoop& operator=(const LanguageStatusLoop&) = delete;

    // start() runs the loop unless it runs; stop() cancels it.
    void start();
    void stop();
    bool isRunning() const { return loop_.isValid() && !loop_.isDone(); }
    QCoro::Task<> runLanguageSupport(CancelToken token);
    // One poll of the project's roots; without an age, the active or idle one.
    QCoro::Task<> refreshSymbolStatus(std::optional<Clock::Duration> maxAge = std::nullopt,
                                      CancelToken token = CancelToken());
    QCoro::Task<> checkInstallWatch();
    bool symbolWorkActive() const;
    bool languageWorkActive() const;

    // Rate-limited status of one root, for the palette and the missing-pack chip.
    QCoro::Task<> loadSymbolStatus(std::string rootId, double maxAgeSeconds);
    QCoro::Task<> refreshSymbolStatuses();

private:
    void noteStatusAnswer(const std::string& rootId, const std::expected<SymbolStatus, APIError>& answer);
    QCoro::Task<> finishWatch(InstallWatch watch);

    LanguageSupport& support_;
    ProjectList& projects_;
    FilesState& files_;
    Reporter& reporter_;
    std::function<QCoro::Task<>()> loadFileRoots_;
    ClientCalls calls_;
    Clock& clock_;
    TaskHandle<> loop_;
};

}  // namespace tolvan::ui
