/*
 * Checks which classes a Python annotation written as text refers to. The fixture parses a
 * three-line module and builds its name table as that of app/views.py; the tests pass annotation
 * strings with this table to annotationTypes and compare the result as one flat string. The
 * splitter for top-level separators is tested by itself, and the last test sets how deep nested
 * wrappers are followed.
 */
#include "TolvanSymbols/lang/python/PythonAnnotations.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/lang/python/PythonNames.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

namespace PA = PythonAnnotations;

// Joins the references as `name@module` with spaces between, for example `User@app/models
// Other@app/models`. A missing module is shown as `*`, and an empty list gives an empty string,
// which is how the cases below write "no types".
std::string names(const std::vector<TypeRef>& refs) {
    std::string out;
    for (const TypeRef& r : refs) out += (out.empty() ? "" : " ") + r.name + "@" + r.module.value_or("*");
    return out;
}

class PythonAnnotationsTest : public ::testing::Test {
protected:
    // Members are initialized before this body runs, so the grammar is registered by the time the
    // parse needs it.
    PythonAnnotationsTest() {
        tree =
            SyntaxTree::parse("from app.models import User, Other, Base\nimport app.models as m\nclass Local: pass\n",
                              *LanguagePacks::pack("python"));
        table = PythonNames::of(*tree, "app/views.py");
    }

    // Declared before the tree, so it is destroyed after it.
    testing::RegisteredGrammars grammars{"python"};
    std::shared_ptr<SyntaxTree> tree;
    PythonNames table;
    TypeRef self{.name = "Child", .module = "app/views", .exact = true, .file = "app/views.py"};
};

// `m.user.User` shows how an alias expands: m is app.models, the middle part is added to the path,
// and the module becomes app/models/user. Annotated keeps only its first argument, Union keeps
// them all, and None is dropped. Self names a class only when the caller supplies one.
TEST_F(PythonAnnotationsTest, StringAnnotationsNameTheirClasses) {
    const struct {
        const char* text;
        bool withSelf;
        const char* types;
    } cases[] = {
        {"Optional[User]", false, "User@app/models"},
        {"User | None", false, "User@app/models"},
        {"Annotated[User, Other]", false, "User@app/models"},
        {"Union[User, Other]", false, "User@app/models Other@app/models"},
        {"typing.Optional[User]", false, "User@app/models"},
        {"t.Optional[User]", false, "User@app/models"},
        {"Optional[list[User]]", false, ""},
        {"Callable[[User], None]", false, ""},
        {"m.user.User", false, "User@app/models/user"},
        {"Local", false, "Local@app/views"},
        {"nowhere.Local", false, ""},
        {"Self", true, "Child@app/views"},
        {"Optional[Self]", true, "Child@app/views"},
        {"Self", false, ""},
        {"Repository[User]", false, ""},  // not a known name: no head
        {"Base[User]", false, "Base@app/models"},
        {"User()", false, ""},
        {"1", false, ""},
        {"A + B", false, ""},
        {"[User]", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(names(PA::annotationTypes(std::string_view(c.text), table,
                                            c.withSelf ? std::optional<TypeRef>(self) : std::nullopt)),
                  c.types);
    }
}

// Pieces keep their spaces, and a trailing separator or an empty input yields an empty piece, so
// callers have to expect both.
TEST_F(PythonAnnotationsTest, SplitsOnlyAtTheTopLevel) {
    EXPECT_EQ(PA::splitTopLevel("Dict[str, int], B", ','), (std::vector<std::string>{"Dict[str, int]", " B"}));
    EXPECT_EQ(PA::splitTopLevel("A|", '|'), (std::vector<std::string>{"A", ""}));
    EXPECT_EQ(PA::splitTopLevel("", '|'), (std::vector<std::string>{""}));
    EXPECT_EQ(PA::splitTopLevel("f(a|b)|C", '|'), (std::vector<std::string>{"f(a|b)", "C"}));
}

// Nested wrappers are unwound on the heap, and only as deep as real
// annotations go, so a string of the largest file size costs neither stack
// nor quadratic time.
TEST_F(PythonAnnotationsTest, DeepStringAnnotationsAreCapped) {
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "Optional[";
        return text + "User" + std::string(depth, ']');
    };
    // The view points into a temporary string that lives until the end of this statement; stored
    // in a variable, it would dangle. Depth 32 must still resolve.
    EXPECT_EQ(names(PA::annotationTypes(std::string_view(nested(32)), table, std::nullopt)), "User@app/models");
    EXPECT_EQ(names(PA::annotationTypes(std::string_view(nested(100'000)), table, std::nullopt)), "");
}

}  // namespace
}  // namespace tolvan
