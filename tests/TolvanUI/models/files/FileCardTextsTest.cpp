#include "TolvanUI/models/files/FileCardTexts.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(FileCardTexts, TheStatusNamesTheFilesKind) {
    const struct Case {
        const char* path;
        SyntaxLanguage language;
        const char* name;
    } cases[] = {
        {"README.md", SyntaxLanguage::Plain, "Markdown"}, {"docs/Guide.MARKDOWN", SyntaxLanguage::Plain, "Markdown"},
        {"logo.svg", SyntaxLanguage::Html, "SVG"},        {"pom.xml", SyntaxLanguage::Html, "XML"},
        {"index.html", SyntaxLanguage::Html, "HTML"},     {"setup.py", SyntaxLanguage::Python, "Python"},
        {"notes.txt", SyntaxLanguage::Plain, "Text"},     {"Makefile", SyntaxLanguage::Plain, "Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileCardTexts::kindName(c.language, c.path), QString::fromLatin1(c.name));
    }
}

}  // namespace
}  // namespace tolvan::ui
