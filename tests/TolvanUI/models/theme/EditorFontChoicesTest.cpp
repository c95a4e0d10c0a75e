/*
 * Checks how the editor font is read from the preferences and how the font picker gets its lists.
 * Stored values are corrected when read, not when written, so each case writes raw values to a
 * fresh store and compares the resulting choice. The other tests cover derived sizes, filtering of
 * installed families, grouping and display names.
 */
#include "TolvanUI/models/theme/EditorFontChoices.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "TolvanUI/models/runtime/Prefs.h"

namespace tolvan::ui {
namespace {

// A size that is zero, negative or not a number falls back to 13, while a positive one outside the
// range moves to the nearest limit: 5 becomes 9 and 30 becomes 24.
TEST(EditorFontChoices, StoredValuesAreNormalisedOnEveryRead) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::optional<QString> family;
        std::optional<double> size;
        EditorFontChoices expected;
    } cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, {QStringLiteral("JetBrains Mono"), 13}},
        {"empty family", QString(), 14, {QStringLiteral("JetBrains Mono"), 14}},
        {"family kept as typed", QStringLiteral(" Fira Code"), 13, {QStringLiteral(" Fira Code"), 13}},
        {"zero size", QStringLiteral("Menlo"), 0, {QStringLiteral("Menlo"), 13}},
        {"negative size", QStringLiteral("Menlo"), -2, {QStringLiteral("Menlo"), 13}},
        {"not a number", QStringLiteral("Menlo"), nan, {QStringLiteral("Menlo"), 13}},
        {"too small", QStringLiteral("Menlo"), 5, {QStringLiteral("Menlo"), 9}},
        {"too large", QStringLiteral("Menlo"), 30, {QStringLiteral("Menlo"), 24}},
        {"in range", QStringLiteral("Menlo"), 9.5, {QStringLiteral("Menlo"), 9.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = Prefs::inMemory();
        // A missing value leaves its key unwritten, which is a different case from storing an
        // empty family.
        if (c.family) prefs->setString(QStringLiteral("editor.font"), *c.family);
        if (c.size) prefs->setDouble(QStringLiteral("editor.fontSize"), *c.size);
        EXPECT_EQ(EditorFontChoices::current(*prefs), c.expected);
        // Reading corrects the result only; the stored size must still be there afterwards.
        if (c.size) {
            EXPECT_TRUE(prefs->doubleValue(QStringLiteral("editor.fontSize")).has_value());
        }
    }
}

TEST(EditorFontChoices, DerivedSizesNeverFallBelowEightPoints) {
    // 9 - 3.5 is 5.5, which is raised to 8. This floor is lower than the 9 that applies to a
    // stored size.
    EXPECT_EQ(EditorFontChoices({QStringLiteral("X"), 9}).adjusted(-3.5).size, 8);
    EXPECT_EQ(EditorFontChoices({QStringLiteral("X"), 13}).adjusted(-1.5).size, 11.5);
}

TEST(EditorFontChoices, InstalledFamiliesLeaveOutBuiltInAndHiddenOnes) {
    const QStringList found = {QStringLiteral("monofur"),          QStringLiteral("JetBrains Mono"),
                               QStringLiteral(".Hidden Mono"),     QStringLiteral("Source Code Pro"),
                               QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Menlo"),
                               QStringLiteral("Source Code Pro"),  QStringLiteral("Fira Code")};
    // Eight names shrink to three: the repeated one counts once and the one with a leading dot is
    // hidden. Capitals sort before small letters, so "monofur" comes last.
    EXPECT_EQ(EditorFontChoices::installedFamilies(found),
              (QStringList{QStringLiteral("Fira Code"), QStringLiteral("Source Code Pro"), QStringLiteral("monofur")}));
}

TEST(EditorFontChoices, ThePickerLeavesOutAnEmptyInstalledGroup) {
    // With no installed families the built-in group stands alone, not followed by an empty one.
    EXPECT_EQ(EditorFontChoices::familyGroups({}).size(), 1);
    const auto groups = EditorFontChoices::familyGroups({QStringLiteral("Fira Code")});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0], (QStringList{QStringLiteral("JetBrains Mono"), QStringLiteral("SF Mono"),
                                      QStringLiteral("DejaVu Sans Mono")}));
    EXPECT_EQ(groups[1], QStringList{QStringLiteral("Fira Code")});
}

TEST(EditorFontChoices, TheSystemTokenIsNamedForThisDesktop) {
    // Only the shown name changes; the groups above still carry "SF Mono" itself.
    EXPECT_EQ(EditorFontChoices::displayName(QStringLiteral("SF Mono")), QStringLiteral("System Monospace"));
    EXPECT_EQ(EditorFontChoices::displayName(QStringLiteral("Fira Code")), QStringLiteral("Fira Code"));
}

}  // namespace
}  // namespace tolvan::ui
