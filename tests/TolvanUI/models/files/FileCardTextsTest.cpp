#include "TolvanUI/models/files/FileCardTexts.h"

#include <gtest/gtest.h>

#include "tests/TolvanUI/models/files/FileCardFixture.h"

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

// A `.h` header is C by its name; its status names C++ where its text
// declares what only C++ declares, as the box reads it.
TEST(FileCardTexts, AHeaderOfCppTextIsNamedCpp) {
    const struct Case {
        const char* path;
        const char* text;
        SyntaxLanguage language;
        const char* name;
    } cases[] = {
        {"include/geo.h", "#pragma once\nnamespace geo {\nclass Shape {};\n}\n", SyntaxLanguage::Cpp, "C++"},
        {"include/box.h", "template <typename T>\nstruct Box { T v; };\n", SyntaxLanguage::Cpp, "C++"},
        {"include/api.h", "#ifdef __cplusplus\nextern \"C\" {\n#endif\nint f(void);\n", SyntaxLanguage::Cpp, "C++"},
        {"include/point.h", "struct point { int x; };\n/* a class of points */\nint area(int w);\n", SyntaxLanguage::C,
         "C"},
        {"src/geo.c", "namespace geo {\n}\n", SyntaxLanguage::C, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::FileCard card(c.path);
        card.open(c.text, "e1");
        EXPECT_EQ(card.model->language(), c.language);
        EXPECT_TRUE(FileCardTexts::status(*card.model, std::nullopt).endsWith(QString::fromLatin1(c.name)))
            << FileCardTexts::status(*card.model, std::nullopt).toStdString();
    }
}

// In a root the box reads as C++, a `.h` header is C++ whatever its text;
// a C source stays C there, and a header of a C root goes by its text.
TEST(FileCardTexts, AHeaderOfARootReadAsCppIsNamedCpp) {
    const struct Case {
        const char* path;
        bool cppRoot;
        const char* name;
    } cases[] = {
        {"include/point.h", true, "C++"},
        {"include/point.h", false, "C"},
        {"src/point.c", true, "C"},
        {"include/point.hpp", false, "C++"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.cppRoot ? " in a C++ root" : " in a C root"));
        testing::FileCard card(c.path);
        card.open("struct point { int x; };\nint area(int w);\n", "e1");
        card.model->setRootHeadersCpp(c.cppRoot);
        const QString status = FileCardTexts::status(*card.model, std::nullopt);
        EXPECT_TRUE(status.endsWith(QStringLiteral(" \u00B7 ") + QString::fromLatin1(c.name))) << status.toStdString();
    }
}

}  // namespace
}  // namespace tolvan::ui
