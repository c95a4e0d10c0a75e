/*
 * Pins the decisions behind an update check: how two versions are ordered, which release of a feed
 * is offered, which feed entries survive parsing and which feed addresses may be used. The
 * functions are called directly on literal input, so no network or clock takes part. An optional
 * result keeps "no answer" apart from a real one, such as versions that cannot be compared from
 * versions that are equal.
 */
#include "TolvanUI/models/settings/UpdateCheck.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(UpdateCheck, ComparesDottedVersionsByNumber) {
    // Parts are compared as numbers, so 1.10 is above 1.9 and 010 equals 10. A missing part counts
    // as 0, which makes 1.2 equal to 1.2.0. Up to four parts are read; a fifth, an empty one, a
    // sign or a letter gives nullopt.
    const struct Case {
        const char* a;
        const char* b;
        std::optional<int> order;
    } cases[] = {
        {"1.10", "1.9", 1},
        {"1.2", "1.2.0", 0},
        {"0.1.0", "0.1.1", -1},
        {"2", "1.99.99", 1},
        {"1.2.3.4", "1.2.3.5", -1},
        {"010.0", "10", 0},
        {"1.2.3.4.5", "1", std::nullopt},
        {"v1.2", "1.2", std::nullopt},
        {"1.2-beta", "1.2", std::nullopt},
        {"1..2", "1.2", std::nullopt},
        {"", "1", std::nullopt},
        {"1.-2", "1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(UpdateCheck::compareVersions(c.a, c.b), c.order);
    }
}

TEST(UpdateCheck, OffersTheNewestReleaseTheUserMayHave) {
    // The feed is out of order, so taking the first or last entry would fail. The empty channel of
    // 0.2.5 counts as a release: it is what the user without betas gets.
    const std::vector<UpdateRelease> feed = {
        {"0.2.0", "release", QUrl("https://tolvanbox.example/0.2.0")},
        {"0.3.0", "beta", QUrl("https://tolvanbox.example/0.3.0")},
        {"0.2.5", "", QUrl("https://tolvanbox.example/0.2.5")},
        {"0.1.0", "release", QUrl("https://tolvanbox.example/0.1.0")},
    };
    const struct Case {
        const char* name;
        const char* current;
        bool beta;
        std::optional<QString> offered;
    } cases[] = {
        {"release user", "0.1.0", false, QString("0.2.5")},  {"beta user", "0.1.0", true, QString("0.3.0")},
        {"up to date", "0.2.5", false, std::nullopt},        {"ahead of the feed", "1.0", true, std::nullopt},
        {"equal is not newer", "0.3.0", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto offered = UpdateCheck::newerRelease(feed, c.current, c.beta);
        // Once both sides agree on having a value, reading c.offered inside the branch is valid.
        ASSERT_EQ(offered.has_value(), c.offered.has_value());
        if (offered) {
            EXPECT_EQ(offered->version, *c.offered);
        }
    }
}

TEST(UpdateCheck, ReadsOnlyWellFormedReleasesWithWebPages) {
    // A bad entry is dropped alone and the feed stays usable. Of the seven entries two remain,
    // 1.0.0 and 1.3; the others fail on a page that is not https, a version that is not dotted
    // numbers, or the wrong JSON type.
    const auto feed = UpdateCheck::parseFeed(R"({"releases": [
        {"version": "1.0.0", "channel": "release", "page": "https://tolvanbox.example/1.0.0"},
        {"version": "1.1.0", "channel": "release", "page": "http://tolvanbox.example/1.1.0"},
        {"version": "1.2.0", "channel": "release", "page": "file:///usr/bin/xterm"},
        {"version": "latest", "channel": "release", "page": "https://tolvanbox.example/latest"},
        {"version": 2, "page": "https://tolvanbox.example/2"},
        "not an entry",
        {"version": "1.3", "channel": "beta", "page": "https://tolvanbox.example/1.3"}
    ]})");
    ASSERT_TRUE(feed.has_value());
    ASSERT_EQ(feed->size(), 2u);
    EXPECT_EQ(feed->at(0).version, QString("1.0.0"));
    EXPECT_EQ(feed->at(1).channel, QString("beta"));

    // Here the frame itself is broken, which fails the whole feed. An empty releases array,
    // checked below, is a valid feed with nothing in it.
    for (const char* bad : {"", "[]", "{\"releases\": {}}", "{\"releases\": [", "<html>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(UpdateCheck::parseFeed(bad).has_value());
    }
    EXPECT_EQ(UpdateCheck::parseFeed(R"({"releases": []})"), std::vector<UpdateRelease>{});
}

TEST(UpdateCheck, FetchesOverHttpsOrFromThisComputer) {
    const struct Case {
        const char* feed;
        bool usable;
    } cases[] = {
        {"https://tolvanbox.example/feed.json", true},
        {"http://127.0.0.1:8080/feed.json", true},
        {"http://localhost/feed.json", true},
        {"http://[::1]/feed.json", true},
        {"http://tolvanbox.example/feed.json", false},
        {"http://127.0.0.1.example/feed.json", false},
        {"ftp://tolvanbox.example/feed.json", false},
        {"https:///feed.json", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        EXPECT_EQ(UpdateCheck::isUsableFeed(QUrl(c.feed)), c.usable);
    }
}

}  // namespace
}  // namespace tolvan::ui
