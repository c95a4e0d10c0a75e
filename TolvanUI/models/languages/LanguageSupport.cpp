/*
 * Carries out the window's requests about language packs and symbol indexes and answers the views
 * from the state kept in FilesState. An install marks its packs and starts or extends the watch
 * before the request is sent, so the views can show it while the box has yet to answer.
 * Installing, removing and rebuilding all end by kicking the status loop, whether the box agreed
 * or failed, and a failure goes to the reporter. Coroutines here hold a QPointer to the object and
 * test it after each wait before they touch a member, since the window's model can go while the
 * box is answering.
 */
#include "TolvanUI/models/languages/LanguageSupport.h"

#include <algorithm>
#include <utility>

#include <QPointer>

#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {

LanguageSupport::LanguageSupport(ProjectList& projects, FilesState& files, Reporter& reporter,
                                 std::function<QCoro::Task<>()> loadFileRoots, ClientCalls calls, Clock& clock,
                                 Prefs& prefs, QString boxName)
    : projects_(projects),
      files_(files),
      reporter_(reporter),
      loadFileRoots_(std::move(loadFileRoots)),
      calls_(std::move(calls)),
      clock_(clock),
      prefs_(prefs),
      boxName_(std::move(boxName)),
      polls_(SymbolStatusPolls::process()),
      statusLoop_(
          std::make_unique<LanguageStatusLoop>(*this, projects, files, reporter, loadFileRoots_, calls_, clock)) {
    // Changes of this object, of the window's language state and of the project's scope all end in
    // the one changed signal, so a listener need not know which of them moved.
    connect(this, &LanguageSupport::installWatchChanged, this, &LanguageSupport::changed);
    connect(this, &LanguageSupport::languageSupportOpenChanged, this, &LanguageSupport::changed);
    connect(&files_, &FilesState::languageChanged, this, &LanguageSupport::changed);
    connect(&files_, &FilesState::statusDetailsOpenChanged, this, &LanguageSupport::changed);
    connect(&projects_, &ProjectList::scopeChanged, this, &LanguageSupport::changed);
    // The project's roots changed: the loop asks the box about them at once.
    connect(&projects_, &ProjectList::scopeChanged, this, &LanguageSupport::kickSymbolPoll);
}

// The loop is stopped while the members it works on still exist. Cancelling the token wakes the
// mark expiries, whose sleep then returns false, so they leave without touching the marks.
LanguageSupport::~LanguageSupport() {
    statusLoop_->stop();
    lifetime_.cancel();
}

const std::vector<FileRoot>& LanguageSupport::roots() const { return projects_.roots(); }

const std::map<std::string, SymbolStatus>& LanguageSupport::symbolStatus() const { return files().symbolStatus(); }

std::map<std::string, SymbolStatus> LanguageSupport::currentSymbolStatus() const {
    return files().currentSymbolStatus();
}

const std::vector<LanguagePackInfo>& LanguageSupport::packs() const { return files().packs(); }

// FilesState keeps each id with the time it was requested; only the ids are handed out, as a new
// set.
std::set<std::string> LanguageSupport::installRequested() const {
    std::set<std::string> ids;
    for (const auto& [id, at] : files().installRequested()) ids.insert(id);
    return ids;
}

// Null means that no error is kept for this root. Otherwise the pointer leads to the entry in the
// errors map itself, so read it at once and do not hold it across a wait.
const APIError* LanguageSupport::statusError(const std::string& rootId) const {
    const auto& errors = files().symbolStatusErrors();
    const auto it = errors.find(rootId);
    return it == errors.end() ? nullptr : &it->second;
}

bool LanguageSupport::statusDetailsOpen() const { return files().statusDetailsOpen(); }

void LanguageSupport::setStatusDetailsOpen(bool open) { files().setStatusDetailsOpen(open); }

// Looked up by the box's name on each call instead of being stored, so polls given through
// setPolls are used from the next call on.
std::shared_ptr<SymbolStatusPoll> LanguageSupport::poll() const { return polls_->shared(boxName_); }

void LanguageSupport::setPolls(std::shared_ptr<SymbolStatusPolls> polls) { polls_ = std::move(polls); }

bool LanguageSupport::packsChangedElsewhere() const { return poll()->packsChanges() != packsChangesSeen_; }

void LanguageSupport::setLanguageSupportOpen(bool open) {
    setIfChanged<LanguageControls>(this, languageSupportOpen_, open, &LanguageControls::languageSupportOpenChanged);
}

void LanguageSupport::setInstallWatch(std::optional<InstallWatch> watch) {
    setIfChanged<LanguageControls>(this, installWatch_, std::move(watch), &LanguageControls::installWatchChanged);
}

std::optional<LanguagePackInfo> LanguageSupport::languagePack(const std::string& extension) const {
    return LanguageRules::languagePack(files().packs(), extension);
}

// Works from the last known statuses, so a root whose latest read failed still counts with what it
// said before. isInstallingPack reads currentSymbolStatus instead.
std::vector<LanguagePackInfo> LanguageSupport::suggestedPacks() const {
    return LanguageRules::suggestedPacks(files().packs(), files().symbolStatus());
}

// Two sources are needed: the window's own mark covers the time between the request and the box's
// first report, and the roots' installing lists cover installs this window did not ask for.
bool LanguageSupport::isInstallingPack(const std::string& id) const {
    if (files().installRequested().contains(id)) return true;
    for (const auto& [root, status] : files().currentSymbolStatus())
        if (std::find(status.installing.begin(), status.installing.end(), id) != status.installing.end()) return true;
    return false;
}

QString LanguageSupport::packNames(const std::vector<std::string>& ids) const {
    return IndexActivity::packNames(files().packs(), ids);
}

// The request time is also the mark's identity. With a lifetime of 5 seconds, a pack marked at 0
// and again at 3 survives the expiry at 5, which finds 3 instead of 0, and goes with the one at 8.
void LanguageSupport::markInstallRequested(const std::vector<std::string>& ids, Instant now, Clock::Duration lifetime) {
    auto marks = files().installRequested();
    for (const std::string& id : ids) marks[id] = now;
    files().setInstallRequested(std::move(marks));
    QPointer<LanguageSupport> self(this);
    Clock* clock = &clock_;
    // The clock is captured on its own because the sleep starts without asking whether the window
    // still lives. The sleep listens to a copy of lifetime_, not to the token the task is handed.
    auto expire = [self, clock, ids, now, lifetime, token = lifetime_](CancelToken) -> QCoro::Task<> {
        if (!co_await clock->sleep(lifetime, token) || !self) co_return;
        // A later request of the same pack left its own time and keeps its mark.
        auto marks = self->files().installRequested();
        for (const std::string& id : ids) {
            const auto mark = marks.find(id);
            if (mark != marks.end() && mark->second == now) marks.erase(mark);
        }
        self->files().setInstallRequested(std::move(marks));
    };
    TaskHandle<>::start(std::move(expire));
}

// Unlike the expiry, this removes a mark whatever its time. Ids without a mark are passed over.
void LanguageSupport::removeInstallMarks(const std::vector<std::string>& ids) {
    auto marks = files().installRequested();
    for (const std::string& id : ids) marks.erase(id);
    files().setInstallRequested(std::move(marks));
}

// Packs already installed are left out first; if none remain, there is no mark, no watch and no
// request.
void LanguageSupport::installLanguagePacks(const std::vector<std::string>& ids) {
    std::vector<std::string> collected;
    for (const std::string& id : ids)
        if (!LanguageRules::isInstalled(files().packs(), id)) collected.push_back(id);
    if (collected.empty()) return;
    const Instant now = clock_.continuousNow();
    markInstallRequested(collected, now, kInstallMarkLifetime);
    // Only the ids of a running watch carry over, each once: a watch of {a} and a request for {a,
    // b} give {a, b}. Start time and progress begin anew, so the new packs get the full time.
    InstallWatch watch;
    if (installWatch_) watch.ids = installWatch_->ids;
    for (const std::string& id : collected)
        if (std::find(watch.ids.begin(), watch.ids.end(), id) == watch.ids.end()) watch.ids.push_back(id);
    watch.started = now;
    setInstallWatch(std::move(watch));

    QPointer<LanguageSupport> self(this);
    // The task owns copies of the calls and the ids, so the request itself does not depend on this
    // object; only the handling of the answer does.
    ClientCalls calls = calls_;
    auto send = [self, calls, collected](CancelToken) -> QCoro::Task<> {
        auto install = [request = InstallPacksRequest{collected}](TolvanSymbolsClient& c) { c.installPack(request); };
        auto answer = co_await calls.run(std::move(install));
        if (!self) co_return;
        if (!answer) {
            // Nothing may keep showing packs as installing that never will.
            self->removeInstallMarks(collected);
            self->setInstallWatch(std::nullopt);
            self->reporter_.report(answer.error());
        }
        self->kickSymbolPoll();
    };
    TaskHandle<>::start(std::move(send));
}

// The id is taken by value because it must outlive the caller's string across the waits. The list
// is read again even after a failure, so it shows what the box really has.
QCoro::Task<> LanguageSupport::removeLanguagePack(std::string id) {
    QPointer<LanguageSupport> self(this);
    auto remove = [id](TolvanSymbolsClient& c) { c.removePack(id); };
    auto answer = co_await calls_.run(std::move(remove));
    if (!self) co_return;
    if (!answer) reporter_.report(answer.error());
    co_await refreshPacks();
    if (!self) co_return;
    kickSymbolPoll();
}

// A rebuild leaves the pack list alone, so only the statuses are asked for again.
QCoro::Task<> LanguageSupport::rebuildIndex(std::string rootId) {
    QPointer<LanguageSupport> self(this);
    auto rebuild = [rootId](TolvanSymbolsClient& c) { c.rebuildIndex(rootId); };
    auto answer = co_await calls_.run(std::move(rebuild));
    if (!self) co_return;
    if (!answer) reporter_.report(answer.error());
    kickSymbolPoll();
}

QCoro::Task<> LanguageSupport::refreshPacks() {
    QPointer<LanguageSupport> self(this);
    // Noted before the read: a change counted meanwhile is read again.
    const std::uint64_t changes = poll()->packsChanges();
    auto read = [](TolvanSymbolsClient& c) { return c.languagePacks(); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    // Also when the read failed: the change is not asked after again and
    // again, the next one or the loop's own reads bring the list.
    packsChangesSeen_ = changes;
    if (answer) {
        // A first read is news to nobody; a changed list is to the box's
        // other windows.
        const bool news = !files().packs().empty() && *answer != files().packs();
        files().setPacks(std::move(*answer));
        files().setPacksError(std::nullopt);
        if (news) {
            poll()->notePacksChanged();
            // Takes this window's own note as seen, so it does not read its own change again. If
            // the count was 4 before the read and is 5 now, 5 is seen; if another window's change
            // made it 6, 4 stays and packsChangedElsewhere remains true.
            if (packsChangesSeen_ + 1 == poll()->packsChanges()) packsChangesSeen_ = poll()->packsChanges();
        }
    } else if (!ClientCalls::isCancelled(answer.error())) {
        // The last list stays: an unreachable box is not a box without packs.
        files().setPacksError(answer.error());
    }
}

// The box's name is part of the key, so declined prompts are remembered by box.
QString LanguageSupport::declinedKey() const {
    return QString::fromLatin1(kDeclinedKeyPrefix) + Prefs::keyPart(boxName_);
}

// Replaces the set in memory; with nothing stored it becomes empty.
void LanguageSupport::loadDeclinedPacks() {
    std::set<std::string> ids;
    if (const auto stored = prefs_.stringListValue(declinedKey()))
        for (const QString& id : *stored) ids.insert(id.toStdString());
    files().setPacksDeclined(std::move(ids));
}

// Saves the whole set, not just the new id, and declining the same prompt twice leaves one entry.
// The stored list is filled before the set is moved from.
void LanguageSupport::declinePackPrompt(const PackPrompt& prompt) {
    auto ids = files().packsDeclined();
    ids.insert(prompt.id());
    QStringList stored;
    for (const std::string& id : ids) stored << QString::fromStdString(id);  // the set is sorted
    files().setPacksDeclined(std::move(ids));
    prefs_.setStringList(declinedKey(), stored);
}

// Both steps are needed: the flag ends the loop's wait, and forgetting the known statuses keeps
// the pass from being served a recent cached answer. Several kicks before the next pass merge into
// one, as the flag is merely set again.
void LanguageSupport::kickSymbolPoll() {
    poll()->forgetKnown();
    files().setPollKick(true);
}

std::optional<PackPrompt> LanguageSupport::packPrompt(const FileRoot& root) const {
    return LanguageRules::packPrompt(root, files().symbolStatus(), files().packs(), files().packsDeclined());
}

// Prompts come in the order of the project's roots; a root without one adds nothing.
std::vector<PackPrompt> LanguageSupport::packPrompts() const {
    std::vector<PackPrompt> out;
    for (const FileRoot& root : projects_.roots())
        if (auto prompt = packPrompt(root)) out.push_back(std::move(*prompt));
    return out;
}

// If the roots are still empty after loading, no rebuild is started.
void LanguageSupport::rebuildAllIndexes() {
    QPointer<LanguageSupport> self(this);
    auto all = [self](CancelToken) -> QCoro::Task<> {
        if (!self) co_return;
        if (self->projects_.roots().empty()) {
            co_await self->loadFileRoots_();
            if (!self) co_return;
        }
        // Side by side: each reports its own failure and kicks the poll.
        for (const FileRoot& root : self->projects_.roots()) {
            // The id is copied because the task may outlive this pass over the list, and a
            // reference to the root would not survive a change of the roots.
            std::string id = root.id;
            TaskHandle<>::start([self, id](CancelToken) -> QCoro::Task<> {
                if (self) co_await self->rebuildIndex(id);
            });
        }
    };
    TaskHandle<>::start(std::move(all));
}

std::optional<std::string> LanguageSupport::missingPackExtension(const std::string& rootId,
                                                                 const std::string& path) const {
    return LanguageRules::missingPackExtension(files().symbolStatus(), rootId, path);
}

std::optional<QString> LanguageSupport::symbolStatusText() const {
    return LanguageRules::symbolStatusText(files().symbolStatus());
}

}  // namespace tolvan::ui
