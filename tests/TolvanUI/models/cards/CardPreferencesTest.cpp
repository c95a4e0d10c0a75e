/*
 * Reads preferences back through the functions that interpret them, and checks the font choice
 * made from a list of installed families. Theme and default checks use a Prefs in memory; the file
 * checks use an INI file in a temporary directory. Every case builds its own store, so no value
 * carries over from one to the next. The font check needs no store, because the installed families
 * are passed in.
 */
#include "TolvanUI/models/cards/CardPreferences.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/theme/AppTheme.h"
#include "TolvanUI/models/theme/FontFamilyFallback.h"

namespace tolvan::ui {
namespace {

// Case and surrounding spaces count: "dark" gives Dark, while "Dark" and " dark" both give System,
// the same as nothing stored.
TEST(AppTheme, OnlyTheThreeExactTextsChooseATheme) {
    const struct {
        const char* stored;  // null: nothing stored
        AppTheme theme;
    } cases[] = {
        {nullptr, AppTheme::System},  {"light", AppTheme::Light}, {"dark", AppTheme::Dark},
        {"system", AppTheme::System}, {"Dark", AppTheme::System}, {" dark", AppTheme::System},
        {"", AppTheme::System},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        auto prefs = Prefs::inMemory();
        if (c.stored) prefs->setString(QString::fromLatin1(kAppThemeKey), QString::fromUtf8(c.stored));
        EXPECT_EQ(currentAppTheme(*prefs), c.theme);
    }
    // Guards the pair of conversions: a theme whose raw text did not parse back would be lost when
    // stored.
    for (const AppTheme theme : kAllAppThemes) EXPECT_EQ(appThemeFromRaw(rawText(theme)), theme);
}

TEST(CardPreferences, NothingStoredGivesTheDefaults) {
    auto prefs = Prefs::inMemory();
    EXPECT_TRUE(CardPreferences::rounded(*prefs));
    EXPECT_FALSE(CardPreferences::startsInFocus(*prefs));
    EXPECT_TRUE(CardPreferences::reuseOpen(*prefs));
    EXPECT_EQ(currentAppTheme(*prefs), AppTheme::System);
}

// The settings file holds Booleans as text; "false" written by this program
// or by hand must turn the preference off, while text that is no Boolean
// keeps the default.
TEST(CardPreferences, BooleansInTheSettingsFileReadBackAsBooleans) {
    // Each line sets one key, so the other two columns must keep their defaults. The rejected
    // texts are picked to differ from the default if they were accepted: "no" and "0" would turn
    // reuseOpen off, "yes" would turn startsInFocus on.
    const struct {
        const char* line;
        bool rounded;
        bool startsInFocus;
        bool reuseOpen;
    } cases[] = {
        {"cards.reuseOpen=false", true, false, false},      {"cards.reuseOpen=true", true, false, true},
        {"cards.reuseOpen=no", true, false, true},          {"cards.reuseOpen=0", true, false, true},
        {"cards.rounded=false", false, false, true},        {"workspace.startsInFocus=true", true, true, true},
        {"workspace.startsInFocus=yes", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tolvanbox.conf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[General]\n") + c.line + "\n");
        // Closing flushes the QFile's buffer; the Prefs below opens the path on its own and could
        // otherwise miss the line.
        file.close();
        auto prefs = Prefs::openIniFile(path);
        EXPECT_EQ(CardPreferences::rounded(*prefs), c.rounded);
        EXPECT_EQ(CardPreferences::startsInFocus(*prefs), c.startsInFocus);
        EXPECT_EQ(CardPreferences::reuseOpen(*prefs), c.reuseOpen);
    }
}

TEST(CardPreferences, AWrittenFalseSurvivesTheRoundTripThroughTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tolvanbox.conf"));
    {
        // The block ends this Prefs before the path is opened again. Both keys default to true, so
        // a lost write would show up as true below.
        auto prefs = Prefs::openIniFile(path);
        prefs->setBool(QString::fromLatin1(CardPreferences::kReuseOpenKey), false);
        prefs->setBool(QString::fromLatin1(CardPreferences::kRoundedKey), false);
    }
    auto reread = Prefs::openIniFile(path);
    EXPECT_FALSE(CardPreferences::reuseOpen(*reread));
    EXPECT_FALSE(CardPreferences::rounded(*reread));
}

// A family that matches without regard to case keeps the requested spelling. "Menlo" gets "DejaVu
// Sans Mono" where that is installed; "Fira Code" gets no such substitute and yields an empty
// family with the flag set, as "Menlo" does on the bare list.
TEST(FontFamilyFallback, FamiliesMissingHereFallBackToTheFixedFont) {
    const QStringList withJetBrains{"DejaVu Sans Mono", "JetBrains Mono", "Noto Sans"};
    const QStringList bare{"Noto Sans"};
    const struct {
        const char* requested;
        QStringList installed;
        FontFamilyFallback::Choice choice;
    } cases[] = {
        {"SF Mono", withJetBrains, {{}, true}},
        {"", withJetBrains, {{}, true}},
        {"Noto Sans", withJetBrains, {"Noto Sans", false}},
        {"jetbrains mono", withJetBrains, {"jetbrains mono", false}},
        {"Menlo", withJetBrains, {"DejaVu Sans Mono", false}},
        {"Menlo", bare, {{}, true}},
        {"Fira Code", withJetBrains, {{}, true}},
        {"Fira Code", bare, {{}, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(FontFamilyFallback::resolve(QString::fromUtf8(c.requested), c.installed), c.choice);
    }
}

}  // namespace
}  // namespace tolvan::ui
