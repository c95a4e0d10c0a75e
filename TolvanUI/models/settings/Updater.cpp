/*
 * Runs the update checks, asked for or scheduled, and keeps the last outcome as a notice. Both
 * kinds go through check(), which fetches the feed, stores the time of the check and then decides
 * on the notice; checking_ lets only one wait for the feed at a time. The settings are read from
 * the preferences on each use, and a change signalled there redraws the state or restarts the
 * schedule. The coroutines can outlive the Updater, so they hold a QPointer to it and test that
 * after a wait before they touch a member.
 */
#include "TolvanUI/models/settings/Updater.h"

#include <algorithm>

#include <QLocale>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/settings/UpdateFeed.h"

namespace tolvan::ui {
namespace {

QString updaterKey(const char* key) { return QString::fromLatin1(key); }

QString orQuestionMark(const QString& part) { return part.isEmpty() ? QStringLiteral("?") : part; }

}  // namespace

Updater::Updater(UpdateFeed* feed, Prefs& prefs, Clock& clock, QString version, QString build, QObject* parent)
    : QObject(parent),
      feed_(feed),
      prefs_(prefs),
      clock_(clock),
      version_(std::move(version)),
      build_(std::move(build)) {
    connect(&prefs_, &Prefs::changed, this, [this](const QString& key) {
        // These two settings decide whether a schedule runs at all, so the loop is rebuilt with
        // them. The last check must not do the same: check() stores it from inside the scheduled
        // task, and a restart would cancel that very task.
        if (key == updaterKey(UpdateCheck::kFeedKey) || key == updaterKey(UpdateCheck::kAutomaticKey)) {
            Q_EMIT stateChanged();
            restartSchedule();
        } else if (key == updaterKey(UpdateCheck::kBetaKey) || key == updaterKey(UpdateCheck::kLastCheckKey)) {
            Q_EMIT stateChanged();
        }
    });
    restartSchedule();
}

// A coroutine that resumes after this finds its token cancelled or its QPointer null, and ends.
Updater::~Updater() {
    schedule_.cancel();
    running_.cancel();
}

QUrl Updater::feedUrl() const {
    // Spaces around a pasted address are dropped. Strict mode leaves a malformed address invalid
    // instead of repairing it, and isUsableFeed then refuses it.
    return QUrl(prefs_.stringValue(updaterKey(UpdateCheck::kFeedKey), QString()).trimmed(), QUrl::StrictMode);
}

// Worked out anew on each call, so a changed address counts at once; an empty setting has no host
// and means off.
bool Updater::isOn() const { return feed_ && UpdateCheck::isUsableFeed(feedUrl()); }

QString Updater::versionText() const { return versionText(version_, build_); }

QString Updater::versionText(const QString& version, const QString& build) {
    return QStringLiteral("%1 (%2)").arg(orQuestionMark(version), orQuestionMark(build));
}

QString Updater::offToolTip() {
    return QStringLiteral(
               "No update feed is set. Set %1 in ~/.config/tolvanbox/tolvanbox.conf to the feed's https "
               "address to check for new releases.")
        .arg(QString::fromLatin1(UpdateCheck::kFeedKey));
}

std::optional<QDateTime> Updater::lastCheck() const {
    const auto millis = prefs_.intValue(updaterKey(UpdateCheck::kLastCheckKey));
    if (!millis) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*millis, Qt::UTC);
}

QString Updater::lastCheckText() const {
    const auto at = lastCheck();
    if (!at) return QStringLiteral("Never");
    return QLocale().toString(at->toLocalTime(), QLocale::ShortFormat);
}

bool Updater::checksAutomatically() const { return prefs_.boolValue(updaterKey(UpdateCheck::kAutomaticKey), false); }

// The schedule is not restarted here: the handler of Prefs::changed does that for this key.
void Updater::setChecksAutomatically(bool on) {
    if (on == checksAutomatically()) return;
    prefs_.setBool(updaterKey(UpdateCheck::kAutomaticKey), on);
}

bool Updater::beta() const { return prefs_.boolValue(updaterKey(UpdateCheck::kBetaKey), false); }

void Updater::setBeta(bool on) {
    if (on == beta()) return;
    prefs_.setBool(updaterKey(UpdateCheck::kBetaKey), on);
    // Another channel may have a newer build: the daily cycle starts again.
    restartSchedule();
}

UpdateSwitchLook Updater::downloadSwitch() const {
    return {false, allowsAutomaticUpdates(),
            QStringLiteral("Tolvanbox does not install updates itself. A newer release is offered with a link to its "
                           "page.")};
}

void Updater::checkForUpdates() {
    // An automatic check that waits for the feed also makes canCheck false, so asking then does
    // nothing.
    if (!canCheck()) return;
    QPointer<Updater> self(this);
    running_ = TaskHandle<>::start([self](CancelToken token) -> QCoro::Task<> {
        if (self) co_await self->check(true, token);
    });
}

void Updater::clearNotice() { setNotice(std::nullopt); }

bool Updater::openNoticePage(SystemActions& system) const {
    // Notices of the kinds UpToDate and Failed carry no page, so they end here with false.
    if (!notice_ || !notice_->page || !UpdateCheck::isUsablePage(*notice_->page)) return false;
    return system.openUrl(*notice_->page);
}

void Updater::setChecking(bool on) {
    if (checking_ == on) return;
    checking_ = on;
    Q_EMIT stateChanged();
}

void Updater::setNotice(std::optional<UpdateNotice> notice) {
    // Every outcome is news, also one equal to the last.
    notice_ = std::move(notice);
    Q_EMIT noticeChanged();
}

QCoro::Task<> Updater::check(bool userAsked, CancelToken token) {
    QPointer<Updater> self(this);
    const QUrl url = feedUrl();
    // This test and setChecking run before the first co_await, so on the GUI thread no second
    // check can slip in between them.
    if (!isOn() || checking_) co_return;
    setChecking(true);
    auto answer = co_await feed_->fetch(url);
    // The Updater may have been destroyed during the fetch; no member may be touched before this
    // test.
    if (!self) co_return;
    // Reset before the cancellation test below, or a cancelled check would leave checking_ set and
    // block all later ones.
    setChecking(false);
    // A failed check counts too, so a feed that is down is asked once a day,
    // not on every wake.
    prefs_.setInt(updaterKey(UpdateCheck::kLastCheckKey),
                  std::chrono::duration_cast<std::chrono::milliseconds>(clock_.wallNow().time_since_epoch()).count());
    // A cancelled check has still stored its time, but its answer is dropped without a notice.
    if (token.isCancelled()) co_return;
    if (!answer.body) {
        // An automatic check fails silently and leaves the notice as it was.
        if (userAsked)
            setNotice(UpdateNotice{UpdateNotice::Kind::Failed,
                                   QStringLiteral("The update check failed: %1.").arg(answer.error), std::nullopt});
        co_return;
    }
    const auto releases = UpdateCheck::parseFeed(*answer.body);
    if (!releases) {
        if (userAsked)
            setNotice(UpdateNotice{UpdateNotice::Kind::Failed,
                                   QStringLiteral("The update check failed: the feed is not a list of releases."),
                                   std::nullopt});
        co_return;
    }
    // This outcome is shown for both kinds of check. An automatic one that finds nothing newer
    // leaves an earlier notice standing.
    if (const auto newer = UpdateCheck::newerRelease(*releases, version_, beta())) {
        setNotice(UpdateNotice{
            UpdateNotice::Kind::Newer,
            QStringLiteral("Tolvanbox %1 is available. This is %2.").arg(newer->version, orQuestionMark(version_)),
            newer->page});
    } else if (userAsked) {
        setNotice(UpdateNotice{UpdateNotice::Kind::UpToDate,
                               QStringLiteral("Tolvanbox %1 is the newest release.").arg(orQuestionMark(version_)),
                               std::nullopt});
    }
}

void Updater::restartSchedule() {
    // The old loop is cancelled before the settings are read, so turning checks off ends it too,
    // and turning them on never leaves two loops.
    schedule_.cancel();
    schedule_ = TaskHandle<>();
    if (!isOn() || !checksAutomatically()) return;
    QPointer<Updater> self(this);
    // The clock is handed over on its own, so the loop can sleep on it without going through
    // `self`.
    Clock* clock = &clock_;
    schedule_ = TaskHandle<>::start([self, clock](CancelToken token) { return runSchedule(self, clock, token); });
}

QCoro::Task<> Updater::runSchedule(QPointer<Updater> self, Clock* clock, CancelToken token) {
    for (;;) {
        // Tested on each round, because the Updater may have gone or the settings may have changed
        // during a sleep.
        if (!self || token.isCancelled() || !self->isOn() || !self->checksAutomatically()) co_return;
        // Without a stored last check the wait stays 0 and the first check starts at once.
        Clock::Duration wait{0};
        if (const auto last = self->lastCheck()) {
            const auto now = std::chrono::duration_cast<Clock::Duration>(clock->wallNow().time_since_epoch());
            // Last checked 23 hours ago leaves 1 hour; 30 hours ago gives -6 hours, raised to 0. A
            // last check 5 hours in the future, after the system clock was set back, gives 29
            // hours, cut to 24, so a wrong clock delays a check by a day at most per round.
            wait = std::clamp(Clock::Duration(last->toMSecsSinceEpoch()) + kCheckInterval - now, Clock::Duration(0),
                              kCheckInterval);
        }
        if (wait.count() > 0) {
            // A check meanwhile moves the last check: the wait is worked out again.
            if (!co_await clock->sleep(wait, token)) co_return;
            continue;
        }
        // A check that ran has stored its time, so after the minute below the next round finds
        // about 23 hours 59 minutes left.
        co_await self->check(false, token);
        if (!self || token.isCancelled()) co_return;
        // A check that could not start (one runs already) must not spin.
        if (!co_await clock->sleep(Clock::Duration(60'000), token)) co_return;
    }
}

}  // namespace tolvan::ui
