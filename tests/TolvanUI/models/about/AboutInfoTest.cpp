#include "TolvanUI/models/about/AboutInfo.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace tolvan::ui {
namespace {

// PRETTY_NAME wins even when NAME comes first, as in the Debian row. Without it NAME and
// VERSION_ID are joined by a space, and NAME alone stands by itself. Keys must match whole, so
// XPRETTY_NAME is passed over and the result is "Yes".
TEST(AboutInfo, ReadsTheSystemNameFromOsRelease) {
    const struct {
        const char* name;
        QByteArray text;
        QString expected;
    } cases[] = {
        {"pretty name in double quotes", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"escapes inside double quotes", "PRETTY_NAME=\"Say \\\"hi\\\" \\\\ there\"", "Say \"hi\" \\ there"},
        {"single quotes keep backslashes", "PRETTY_NAME='A\\B'", "A\\B"},
        {"bare value, comments and blank lines", "# comment\n\nPRETTY_NAME=Arch\n", "Arch"},
        {"no pretty name: name and version", "NAME=Fedora\nVERSION_ID=40\n", "Fedora 40"},
        {"a key that only ends in PRETTY_NAME", "XPRETTY_NAME=No\nNAME=Yes", "Yes"},
        {"nothing readable", "", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AboutInfo::systemName(c.text), c.expected);
    }
}

// The explicit lengths matter: built from the literal alone, a QByteArray would stop at the first
// NUL and the rows would test nothing. "Model\0junk" is 5 + 1 + 4 = 10 bytes. A leading NUL gives
// an empty text, while empty input gives the question mark.
TEST(AboutInfo, ReadsTheHardwareModelUpToItsFirstNul) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"with a line end", "ThinkPad X1 Carbon Gen 11\n", "ThinkPad X1 Carbon Gen 11"},
        {"cut at a NUL", QByteArray("Model\0junk", 10), "Model"},
        {"a NUL first", QByteArray("\0x", 2), ""},
        {"unreadable", QByteArray(), "?"},
        {"invalid UTF-8 replaced", "Caf\xe9", QString("Caf") + QChar(0xFFFD)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AboutInfo::hardwareModel(c.bytes), c.expected);
    }
}

// The build gives every program a build number (its commit count, or its
// build date without a history), so neither About nor the Updates pane shows
// a question mark for it.
TEST(AboutInfo, TheRunningProgramHasABuildNumber) {
    const AboutInfo info = AboutInfo::current();
    EXPECT_FALSE(info.build.isEmpty());
    // toLongLong returns 0 and clears the flag for text that is not a number, so both the value
    // and the flag are checked.
    bool digits = false;
    EXPECT_GT(info.build.toLongLong(&digits), 0);
    EXPECT_TRUE(digits) << info.build.toStdString();
    EXPECT_FALSE(info.versionText().contains(u'?')) << info.versionText().toStdString();
}

TEST(AboutInfo, VersionTextAndFeedbackMail) {
    const AboutInfo known{"1.2+beta", "345", {}};
    EXPECT_EQ(known.versionText(), "Version 1.2+beta (345)");
    EXPECT_EQ(AboutInfo{}.versionText(), "Version ? (?)");

    const QUrl mail = known.feedbackMail("Debian GNU/Linux 12 (bookworm)", "ThinkPad");
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), AboutInfo::kFeedbackAddress);
    // The plus sign reaches the mail program as itself, never as a space.
    EXPECT_TRUE(mail.toString(QUrl::FullyEncoded).contains("1.2%2Bbeta"));
    EXPECT_FALSE(mail.toString(QUrl::FullyEncoded).contains("1.2+beta"));
    // FullyDecoded turns %2B back into a plus, so subject and body compare as plain text here.
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Tolvanbox 1.2+beta (345) feedback");
    const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith("\r\n\r\n\r\n\r\n----\r\nTolvanbox 1.2+beta (345)\r\n"));
    EXPECT_TRUE(body.contains("\r\nSystem Debian GNU/Linux 12 (bookworm)\r\nModel ThinkPad\r\n"));
    EXPECT_FALSE(body.endsWith("\r\n"));
}

}  // namespace
}  // namespace tolvan::ui
