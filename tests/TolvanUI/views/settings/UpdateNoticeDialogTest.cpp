/*
 * Runs the dialog on a real Updater with in-memory preferences and a canned feed, so a check needs
 * no network. Each test stores a feed address, builds the dialog on the updater, calls
 * checkForUpdates() and drains the queue before it looks. Results are read from three places: the
 * dialog's buttons and text, the recorded system actions and the updater's notice.
 */
#include "TolvanUI/views/settings/UpdateNoticeDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/settings/UpdateFeed.h"
#include "TolvanUI/models/settings/Updater.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui {
namespace {

// Answers every fetch at once with the same feed.
class FixedFeed final : public UpdateFeed {
public:
    explicit FixedFeed(FeedReply reply) : reply_(std::move(reply)) {}
    // The address is ignored, and reply_ stays in place after each answer, so one feed can serve
    // the two checks of the replacement test.
    QCoro::Task<FeedReply> fetch(QUrl) override { co_return reply_; }

private:
    FeedReply reply_;
};

// Matches the whole text and gives null when no button has it. The first test relies on that null
// to prove that "Open Page" is absent.
QAbstractButton* buttonNamed(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text) return button;
    return nullptr;
}

TEST(UpdateNoticeDialog, ANewerReleaseOpensItsPageOnlyWhenAskedAndEveryDialogClearsTheNotice) {
    const QByteArray feed =
        R"({"releases": [{"version": "2.0", "channel": "release", "page": "https://tolvanbox.dev/2.0"}]})";
    const struct {
        const char* name;
        QString current;
        QString press;  // the button pressed
        bool hasOpenPage;
        std::vector<QUrl> opened;
    } cases[] = {
        {"newer, opened", "1.0", "Open Page", true, {QUrl("https://tolvanbox.dev/2.0")}},
        {"newer, later", "1.0", "Later", true, {}},
        {"up to date", "2.0", "OK", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        auto prefs = Prefs::inMemory();
        prefs->setString(QString::fromLatin1(UpdateCheck::kFeedKey), QStringLiteral("https://tolvanbox.dev/feed"));
        FixedFeed source(FeedReply::of(feed));
        // The updater is built on the feed, preferences and clock, and the dialog on the updater.
        // Declared in this order, they are destroyed in reverse, so nothing outlives what it was
        // built on.
        Updater updater(&source, *prefs, clock, c.current, QStringLiteral("1"));
        testing::RecordingSystemActions system;
        UpdateNoticeDialog notice(updater, system, [] { return nullptr; });

        updater.checkForUpdates();
        ManualClock::drain();
        ASSERT_NE(notice.dialog(), nullptr);
        // The feed offers 2.0: from 1.0 that is newer and the button must exist, while from 2.0 it
        // is the same version and must bring none.
        EXPECT_EQ(buttonNamed(*notice.dialog(), QStringLiteral("Open Page")) != nullptr, c.hasOpenPage);
        QAbstractButton* press = buttonNamed(*notice.dialog(), c.press);
        ASSERT_NE(press, nullptr);
        press->click();
        ManualClock::drain();
        EXPECT_EQ(system.opened, c.opened);
        EXPECT_FALSE(updater.notice().has_value());
        EXPECT_EQ(notice.dialog(), nullptr);
    }
}

TEST(UpdateNoticeDialog, ANewNoticeReplacesAnOpenDialogWithoutClearingItself) {
    ManualClock clock;
    auto prefs = Prefs::inMemory();
    prefs->setString(QString::fromLatin1(UpdateCheck::kFeedKey), QStringLiteral("https://tolvanbox.dev/feed"));
    FixedFeed source(FeedReply::failure(QStringLiteral("cannot reach tolvanbox.dev")));
    Updater updater(&source, *prefs, clock, QStringLiteral("1.0"), QStringLiteral("1"));
    testing::RecordingSystemActions system;
    UpdateNoticeDialog notice(updater, system, [] { return nullptr; });
    updater.checkForUpdates();
    ManualClock::drain();
    // A QPointer turns null when its object is deleted, so the later check on the first dialog
    // never touches freed memory.
    QPointer<QMessageBox> first = notice.dialog();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), QStringLiteral("The update check failed: cannot reach tolvanbox.dev."));
    updater.checkForUpdates();
    ManualClock::drain();
    EXPECT_FALSE(first);  // closed without acting
    ASSERT_NE(notice.dialog(), nullptr);
    // A button press clears the notice. If closing the replaced dialog did the same, the second
    // notice would vanish under the dialog that shows it.
    EXPECT_TRUE(updater.notice().has_value());
}

}  // namespace
}  // namespace tolvan::ui
