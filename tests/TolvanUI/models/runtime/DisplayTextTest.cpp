/*
 * Checks the cleaning of text for display: device names lose control and reordering characters and
 * are cut to forty visible characters, and runs of white space shrink to one space.
 */
#include "TolvanUI/models/runtime/DisplayText.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(DisplayText, DeviceNamesLoseControlsAndReorderingAndAreCut) {
    const QString family = QString::fromUtf8("👨‍👩‍👧");  // one cluster of five code points
    // The limit counts clusters, not code units: 38 letters and two families make 40 and stay,
    // while a third family makes 41, so 39 are kept and the ellipsis takes the last place. Of an
    // escape sequence only the control character goes; "[31m" is printable and stays.
    const struct Case {
        const char* name;
        QString in;
        QString out;
    } cases[] = {
        {"plain", QStringLiteral("Studio iPad"), QStringLiteral("Studio iPad")},
        {"right-to-left override hides a fake extension", QString::fromUtf8("Ann\u202Egnp.exe"),
         QString::fromUtf8("Anngnp.exe")},
        {"isolates and marks", QString::fromUtf8("\u2066Ann\u2069\u200F"), QStringLiteral("Ann")},
        {"line breaks and escapes", QString::fromUtf8("Ann\n\x1b[31mred\t"), QStringLiteral("Ann[31mred")},
        {"exactly forty stay", QString(40, u'x'), QString(40, u'x')},
        {"forty-one are cut", QString(41, u'x'), QString(39, u'x') + QStringLiteral("…")},
        {"clusters count once", QString(38, u'x') + family + family, QString(38, u'x') + family + family},
        {"a cut never splits a cluster", QString(38, u'x') + family + family + family,
         QString(38, u'x') + family + QStringLiteral("…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayText::deviceName(c.in), c.out);
    }
}

TEST(DisplayText, CollapsesWhiteSpaceRuns) {
    EXPECT_EQ(DisplayText::collapsed(QStringLiteral("  select *\n\n  from\tt  ")), QStringLiteral("select * from t"));
    // White space at the ends is dropped, not reduced to one space, so nothing is left here.
    EXPECT_EQ(DisplayText::collapsed(QStringLiteral("\n\t ")), QString());
}

}  // namespace
}  // namespace tolvan::ui
