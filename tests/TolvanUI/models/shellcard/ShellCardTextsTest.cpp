#include "TolvanUI/models/shellcard/ShellCardTexts.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace tolvan::ui {
namespace {

TEST(ShellCardTexts, Titles) {
    struct Case {
        std::string command;
        QString title;
    };
    const std::string sixty(60, 'a');
    const Case cases[] = {
        {"", QStringLiteral("Shell")},
        {" \n\r\n ", QStringLiteral("Shell")},
        {"make test", QStringLiteral("$ make test")},
        {"  make test \n", QStringLiteral("$ make test")},
        {"make\r\nmake install", QStringLiteral("$ make \u2026")},
        {"\n\nmake\u2028more", QStringLiteral("$ make \u2026")},
        {sixty, QStringLiteral("$ ") + QString::fromStdString(sixty)},
        {sixty + "b", QStringLiteral("$ ") + QString::fromStdString(sixty) + QStringLiteral(" \u2026")},
        // Sixty user-perceived characters, each two code points.
        {[] {
             std::string s;
             for (int i = 0; i < 61; ++i) s += "e\xCC\x81";
             return s;
         }(),
         [] {
             QString s = QStringLiteral("$ ");
             for (int i = 0; i < 60; ++i) s += QStringLiteral("e\u0301");
             return s + QStringLiteral(" \u2026");
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(ShellCardTexts::title(c.command), c.title);
    }
}

TEST(ShellCardTexts, RunsMenuItemsNameTheirCommand) {
    ShellStatus status;
    status.command = "pytest -q tests/\n--lf";
    status.state = ShellState::Exited;
    status.exitCode = 0;
    EXPECT_EQ(ShellCardTexts::runsMenuItem(QStringLiteral("3:04:05 PM"), status),
              QStringLiteral("3:04:05 PM  ") + ShellCardTexts::statusWord(status) +
                  QStringLiteral("  $ pytest -q tests/ \u2026"));
    status.command = "make lint";
    status.state = ShellState::Running;
    EXPECT_EQ(ShellCardTexts::runsMenuItem(QStringLiteral("9:00:00 AM"), status),
              QStringLiteral("9:00:00 AM  Running  $ make lint"));
}

TEST(ShellCardTexts, StartTimesKeepTheirSecondsInTheUsersLocale) {
    const struct Case {
        const char* locale;
        const char* text;
    } cases[] = {
        {"en_US", "3:04:05 PM"},
        {"de_DE", "15:04:05"},
        {"fi_FI", "15.04.05"},
    };
    const QLocale before;
    const Timestamp at{1767020645000};  // 2025-12-29 15:04:05 UTC; tests run in UTC
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(ShellCardTexts::startTime(at), QString::fromUtf8(c.text));
    }
    QLocale::setDefault(before);
}

TEST(ShellCardTexts, Durations) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    const Case cases[] = {{-1, "-1 ms"},        {0, "0 ms"},          {999, "999 ms"},
                          {1000, "1.0 s"},      {12345, "12.3 s"},    {59999, "60.0 s"},
                          {60000, "1 min 0 s"}, {61999, "1 min 1 s"}, {3600000, "60 min 0 s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(ShellCardTexts::durationText(c.ms), QString::fromLatin1(c.text));
    }
}

TEST(ShellCardTexts, OutputTextMarksTheCutBetweenHeadAndTail) {
    ShellOutput output;
    output.head = {ShellLine{"first", false}, ShellLine{"", true}};
    output.tailStore = {ShellLine{"last", false}};
    output.cutLines = 1;
    output.cutBytes = 10;
    output.count = 4;
    EXPECT_EQ(ShellCardTexts::outputText(output), QStringLiteral("first\n\n\u2026 1 lines cut \u2026\nlast"));
    EXPECT_EQ(ShellCardTexts::outputText(ShellOutput{}), QString());
}

TEST(ShellCardTexts, TimeoutTips) {
    EXPECT_EQ(ShellCardTexts::timeoutTip(std::nullopt), QStringLiteral("Stopped after 10 min."));
    EXPECT_EQ(ShellCardTexts::timeoutTip(3600), QStringLiteral("Stopped after 1 hour."));
    EXPECT_EQ(ShellCardTexts::timeoutTip(45), QStringLiteral("Stopped after 45 s."));
}

}  // namespace
}  // namespace tolvan::ui
