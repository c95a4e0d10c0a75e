#include "TolvanSymbols/index/CallOverloads.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// "text:type" of each argument, "?" for a type the text does not show.
std::string shown(const std::optional<std::vector<CallOverloads::Argument>>& arguments) {
    if (!arguments) return "none";
    std::string out;
    for (const auto& a : *arguments) out += (out.empty() ? "" : " ") + a.text + ":" + a.type.value_or("?");
    return out;
}

TEST(CallOverloads, ArgumentsShowTheirTypesWhereTheTextDoes) {
    const struct {
        const char* text;
        const char* name;
        const char* arguments;
    } cases[] = {
        {"x = get(1, 2L, 3.5, 'c', \"s, t\", true)", "get",
         "1:int 2L:long 3.5:double 'c':char \"s, t\":String true:boolean"},
        {"f()", "f", ""},
        {"f ( a(b, c), new java.util.ArrayList<>() )", "f", "a(b, c):? new java.util.ArrayList<>():ArrayList"},
        {"void m(final Integer id, List<String> names) {\n  use(id, names);\n}", "use", "id:Integer names:List"},
        {"void m(const std::string& label, Widget* w) { draw(label, w); }", "draw", "label:string w:Widget"},
        {"var item = make();\nput(item, unknown)", "put", "item:? unknown:?"},
        {"return value;\nsend(value)", "send", "value:?"},
        {"f", "f", "none"},
        {"f(a, (b", "f", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string_view text = c.text;
        EXPECT_EQ(shown(CallOverloads::argumentsAt(text, text.rfind(c.name) + std::string_view(c.name).size())),
                  c.arguments);
    }
}

TEST(CallOverloads, ParametersAreReadFromTheSignatureLine) {
    const struct {
        const char* signature;
        const char* name;
        std::optional<std::vector<std::string>> types;
    } cases[] = {
        {"public Pet getPet(String name, boolean ignoreNew) {", "getPet",
         std::vector<std::string>{"String", "boolean"}},
        {"Page<Owner> findAll(@Param(\"p\") Pageable pageable);", "findAll", std::vector<std::string>{"Pageable"}},
        {"List<Owner> findAll();", "findAll", std::vector<std::string>{}},
        {"static void log(String format, Object... args)", "log", std::vector<std::string>{"String", "Object..."}},
        {"void set(const std::map<int, int>& m, int n = 3) const", "set", std::vector<std::string>{"map", "int"}},
        {"int area(void);", "area", std::vector<std::string>{}},
        {"Widget(int w, int h)", "Widget", std::vector<std::string>{"int", "int"}},
        {"void resetAll(int)", "reset", std::nullopt},
        {"void draw(int x,", "draw", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        EXPECT_EQ(CallOverloads::parameterTypes(c.signature, c.name), c.types);
    }
}

TEST(CallOverloads, TheOverloadThatTakesTheArgumentsComesFirst) {
    const auto hit = [](std::string path, std::int64_t line, std::string signature) {
        return SymbolHit{"root", std::move(path), "getPet", SymbolKind::Method, line, 0, "Owner", std::move(signature)};
    };
    std::vector<SymbolHit> hits = {
        hit("Owner.java", 3, "public Pet getPet(String name) {"),
        SymbolHit{"root", "Visit.java", "getPet", SymbolKind::Method, 9, 0, "Visit", "Pet getPet(int id) {"},
        hit("Owner.java", 4, "public Pet getPet(Integer id) {"),
        hit("Owner.java", 5, "public Pet getPet(String name, boolean ignoreNew) {"),
    };
    CallOverloads::orderByArguments(hits, {{"id", "int"}});
    std::vector<std::string> order;
    for (const SymbolHit& h : hits) order.push_back(h.path + ":" + std::to_string(h.line));
    // Another type's method keeps its place; the first one's overloads take theirs in order of fit.
    EXPECT_EQ(order, (std::vector<std::string>{"Owner.java:4", "Visit.java:9", "Owner.java:3", "Owner.java:5"}));
}

}  // namespace
}  // namespace tolvan
