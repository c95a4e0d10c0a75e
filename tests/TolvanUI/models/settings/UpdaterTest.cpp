/*
 * Runs an Updater through whole checks on a manual clock, with scripted answers in place of the
 * network and preferences kept in memory. A check, started by the user or by the daily schedule,
 * enters ScriptedFeed::fetch, which takes its answer and then sleeps on the clock. The test calls
 * settle to move time past that sleep and run the resumed work, and reads the notice afterwards.
 * Answers must be queued before the check starts, because fetch picks its answer before it sleeps.
 */
#include "TolvanUI/models/settings/Updater.h"

#include <deque>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/settings/UpdateFeed.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;

// Answers each fetch with the next scripted answer, after the scripted
// latency on the manual clock.
class ScriptedFeed final : public UpdateFeed {
public:
    explicit ScriptedFeed(ManualClock& clock) : clock_(clock) {}
    // The address is recorded and the answer taken before the first suspension, so asked counts
    // fetches begun, not finished. With nothing scripted the fetch ends as a failure, so an
    // unexpected check shows up as a notice or a count instead of hanging the test.
    QCoro::Task<FeedReply> fetch(QUrl feed) override {
        asked.push_back(feed);
        FeedReply answer = FeedReply::failure(QStringLiteral("nothing scripted"));
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        // Keeps the check open until the test advances the clock; without it there would be no
        // moment in which isChecking can be seen as true.
        co_await clock_.sleep(latency);
        co_return answer;
    }

    std::deque<FeedReply> answers;
    std::vector<QUrl> asked;
    Clock::Duration latency{100};

private:
    ManualClock& clock_;
};

// Takes entries already joined by commas. An empty string makes a valid feed without releases,
// which is the "nothing newer" answer and not a failed one.
QByteArray feedOf(const char* releases) { return QByteArray("{\"releases\": [") + releases + "]}"; }

const char* const kRelease140 = R"({"version": "1.4.0", "channel": "release", "page": "https://tolvanbox.dev/1.4"})";
const char* const kBeta150 = R"({"version": "1.5.0", "channel": "beta", "page": "https://tolvanbox.dev/1.5b"})";

struct UpdaterTest : ::testing::Test {
    // Has to stay ahead of feed, which keeps a reference to it: members are built in this order
    // and destroyed in reverse.
    ManualClock clock;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    ScriptedFeed feed{clock};
    testing::RecordingSystemActions system;

    void setFeed(const QString& url) { prefs->setString(QString::fromLatin1(UpdateCheck::kFeedKey), url); }
    // Advancing wakes the sleeping fetch, and draining then runs what follows it up to the notice.
    // Both steps are needed before a result can be checked.
    void settle() {
        clock.advance(feed.latency);
        ManualClock::drain();
    }
};

TEST_F(UpdaterTest, OffUntilAUsableFeedIsSet) {
    const struct {
        const char* name;
        QString feed;
        bool on;
    } cases[] = {
        {"nothing set", "", false},
        {"https", "https://tolvanbox.dev/feed.json", true},
        {"http elsewhere", "http://tolvanbox.dev/feed.json", false},
        {"http on this computer", "http://127.0.0.1:8000/feed.json", true},
        {"not an address", "feed", false},
    };
    // One updater serves all rows, so the address is followed while it lives and not just read at
    // construction.
    Updater updater(&feed, *prefs, clock, "1.3.0", "12");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setFeed(c.feed);
        EXPECT_EQ(updater.isOn(), c.on);
        EXPECT_EQ(updater.canCheck(), c.on);
    }
    // Without a way to read a feed, updates stay off whatever the setting.
    Updater noFeed(nullptr, *prefs, clock, "1.3.0", "12");
    setFeed("https://tolvanbox.dev/feed.json");
    EXPECT_FALSE(noFeed.isOn());
    noFeed.checkForUpdates();
    // Covers the first updater too: setting a usable address does not start a check by itself.
    EXPECT_TRUE(feed.asked.empty());
    EXPECT_TRUE(Updater::offToolTip().contains(QLatin1String(UpdateCheck::kFeedKey)));
}

TEST_F(UpdaterTest, ACheckTheUserAskedForAlwaysEndsInANotice) {
    setFeed("https://tolvanbox.dev/feed.json");
    Updater updater(&feed, *prefs, clock, "1.3.0", "12");
    // The rows run in sequence on one updater. A beta alone leads to UpToDate since betas were not
    // asked for, while an unreachable feed and an unreadable one both end as Failed, so the user
    // hears something in each case.
    const struct {
        const char* name;
        FeedReply answer;
        UpdateNotice::Kind kind;
        std::optional<QUrl> page;
    } cases[] = {
        {"newer release", FeedReply::of(feedOf(kRelease140)), UpdateNotice::Kind::Newer,
         QUrl("https://tolvanbox.dev/1.4")},
        {"only a beta, not asked for", FeedReply::of(feedOf(kBeta150)), UpdateNotice::Kind::UpToDate, std::nullopt},
        {"unreachable", FeedReply::failure(QStringLiteral("cannot reach tolvanbox.dev")), UpdateNotice::Kind::Failed,
         std::nullopt},
        {"not a feed", FeedReply::of(QByteArray("<html>")), UpdateNotice::Kind::Failed, std::nullopt},
    };
    EXPECT_EQ(updater.lastCheckText(), QStringLiteral("Never"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feed.answers.push_back(c.answer);
        updater.checkForUpdates();
        EXPECT_TRUE(updater.isChecking());
        EXPECT_FALSE(updater.canCheck());  // one check at a time
        settle();
        EXPECT_FALSE(updater.isChecking());
        ASSERT_TRUE(updater.notice().has_value());
        EXPECT_EQ(updater.notice()->kind, c.kind);
        EXPECT_EQ(updater.notice()->page, c.page);
        // The time of the last check moves on failed checks as well, and matches the manual clock
        // after the answer came in.
        EXPECT_EQ(updater.lastCheck()->toMSecsSinceEpoch(),
                  std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count());
        // Without this, the next row could pass on the notice left by the one before.
        updater.clearNotice();
    }
    EXPECT_EQ(feed.asked.size(), 4u);
    EXPECT_NE(updater.lastCheckText(), QStringLiteral("Never"));
}

TEST_F(UpdaterTest, BetaBuildsAreOfferedOnceAskedFor) {
    setFeed("https://tolvanbox.dev/feed.json");
    Updater updater(&feed, *prefs, clock, "1.4.0", "20");
    updater.setBeta(true);
    EXPECT_EQ(prefs->boolValue(QString::fromLatin1(UpdateCheck::kBetaKey)), true);
    // Release 1.4.0 equals the running version and is not newer, so the beta 1.5.0 is the one
    // candidate, and the notice has to carry its page for openNoticePage.
    feed.answers.push_back(FeedReply::of(feedOf((std::string(kRelease140) + "," + kBeta150).c_str())));
    updater.checkForUpdates();
    settle();
    ASSERT_TRUE(updater.notice().has_value());
    EXPECT_EQ(updater.notice()->kind, UpdateNotice::Kind::Newer);
    EXPECT_TRUE(updater.notice()->text.contains(QStringLiteral("1.5.0")));
    EXPECT_TRUE(updater.openNoticePage(system));
    EXPECT_EQ(system.opened, (std::vector<QUrl>{QUrl("https://tolvanbox.dev/1.5b")}));
}

TEST_F(UpdaterTest, AutomaticChecksRunDailyAndTellOnlyOfANewerRelease) {
    setFeed("https://tolvanbox.dev/feed.json");
    Updater updater(&feed, *prefs, clock, "1.3.0", "12");
    QSignalSpy notices(&updater, &Updater::noticeChanged);
    // Never checked before: the first check runs as soon as the switch is on.
    feed.answers.push_back(FeedReply::of(feedOf("")));
    // Starts the schedule. The check that follows finds an empty feed, and unlike a check by the
    // user it then stays silent.
    updater.setChecksAutomatically(true);
    settle();
    EXPECT_EQ(feed.asked.size(), 1u);
    EXPECT_EQ(notices.count(), 0);  // nothing newer: nothing to tell

    clock.advance(23h);
    ManualClock::drain();
    EXPECT_EQ(feed.asked.size(), 1u);
    feed.answers.push_back(FeedReply::of(feedOf(kRelease140)));
    // Completes 24 hours since the first check, after 23 were not enough. The fetch that starts
    // now still needs settle to be answered.
    clock.advance(1h);
    settle();
    EXPECT_EQ(feed.asked.size(), 2u);
    ASSERT_TRUE(updater.notice().has_value());
    EXPECT_EQ(updater.notice()->kind, UpdateNotice::Kind::Newer);

    // A check the user makes moves the next daily one.
    clock.advance(12h);
    feed.answers.push_back(FeedReply::of(feedOf("")));
    // Made 12 hours after the second check. The 13 hours that follow would bring the old schedule
    // to 25 hours and a fourth fetch; counted from this check they are too few, so the total stays
    // at 3.
    updater.checkForUpdates();
    settle();
    clock.advance(13h);
    ManualClock::drain();
    EXPECT_EQ(feed.asked.size(), 3u);

    updater.setChecksAutomatically(false);
    clock.advance(48h);
    ManualClock::drain();
    EXPECT_EQ(feed.asked.size(), 3u);
    // Switching off must also leave no timer behind on the clock, beyond making no further fetches
    // in 48 hours.
    EXPECT_EQ(clock.pendingSleeps(), 0u);
}

TEST_F(UpdaterTest, NeverInstallsAndSaysSo) {
    // The updater is a temporary that ends with this statement; the look is a value of its own and
    // can be read afterwards.
    const UpdateSwitchLook look = Updater(&feed, *prefs, clock, "1.3.0", "12").downloadSwitch();
    EXPECT_FALSE(look.checked);
    EXPECT_FALSE(look.enabled);
    EXPECT_TRUE(look.toolTip.contains(QStringLiteral("does not install updates itself")));
    // An empty version or build is shown as "?", each on its own, so the text keeps its shape.
    EXPECT_EQ(Updater::versionText("1.3.0", ""), QStringLiteral("1.3.0 (?)"));
    EXPECT_EQ(Updater::versionText("", ""), QStringLiteral("? (?)"));
}

}  // namespace
}  // namespace tolvan::ui
