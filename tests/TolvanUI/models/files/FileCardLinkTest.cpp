/*
 * Resolves a table of links as if each stood in docs/index.md and compares the kind and path that
 * come back, then checks a link from a file at the root's top.
 */
#include "TolvanUI/models/files/FileCardLink.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace tolvan::ui {
namespace {

TEST(FileCardLink, WebLinksGoOutPathsOpenCardsOfTheRootAndClimbingOutGoesNowhere) {
    using K = FileCardLink::Kind;
    // A path link starts from the folder of the file that holds it, or from the root with a
    // leading slash: "../README.md" goes from docs to the root and gives README.md, while
    // "../../etc/passwd" needs one folder more than there is and is discarded.
    const struct Case {
        const char* link;
        K kind;
        const char* path;
    } cases[] = {
        {"https://example.com/a", K::System, ""},
        {"HTTP://example.com", K::System, ""},
        {"mailto:dev@example.com", K::System, ""},
        {"file:///etc/passwd", K::Discarded, ""},
        {"javascript:alert(1)", K::Discarded, ""},
        {"#usage", K::Handled, ""},
        {"guide.md", K::OpenFile, "docs/guide.md"},
        {"./img/../guide.md", K::OpenFile, "docs/guide.md"},
        {"../README.md", K::OpenFile, "README.md"},
        {"/src/main.c", K::OpenFile, "src/main.c"},
        {"my%20notes.md", K::OpenFile, "docs/my notes.md"},
        {"../../etc/passwd", K::Discarded, ""},
        {"/../secret", K::Discarded, ""},
        {"..", K::Discarded, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const FileCardLink link = FileCardLink::resolve(QUrl(QString::fromUtf8(c.link)), "docs/index.md");
        EXPECT_EQ(link.kind, c.kind);
        EXPECT_EQ(link.path, c.path);
    }
    // A file at the root's top resolves beside itself.
    EXPECT_EQ(FileCardLink::resolve(QUrl(QStringLiteral("b.md")), "a.md"), (FileCardLink{K::OpenFile, "b.md"}));
}

}  // namespace
}  // namespace tolvan::ui
