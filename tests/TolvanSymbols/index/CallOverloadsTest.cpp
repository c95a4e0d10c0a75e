/*
 * Checks how a call's arguments pick one method among overloads, working on plain text with no
 * parse tree. The arguments are read from the text just after the called name, together with the
 * types that text shows; in C++, an argument still untyped can then be given a type from
 * declaration lines found elsewhere. Parameter types are read from a signature line, and the
 * ordering step moves the best fitting hits to the front of the list it is given. Tests that pass
 * no dialect use the default one, with Java types such as String and boolean.
 */
#include "TolvanSymbols/index/CallOverloads.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// "text:type" of each argument, "?" for a type the text does not show.
std::string shown(const std::optional<std::vector<CallOverloads::Argument>>& arguments) {
    // Keeps "no complete argument list" apart from "a list with no arguments": "f" gives "none",
    // while "f()" gives an empty string.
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
        // The offset passed is the one just past the name, before any blank or parenthesis: for "x
        // = get(1" it is 4 + 3 = 7. Searching from the end skips earlier uses of the name, and the
        // whole text is passed because the types of locals and parameters come from declarations
        // in front of the call.
        EXPECT_EQ(shown(CallOverloads::argumentsAt(text, text.rfind(c.name) + std::string_view(c.name).size())),
                  c.arguments);
    }
}

// C++ reads more of an argument than Java does: a literal's suffix and
// prefix, a string literal as a pointer to its characters, a macro around
// one, a local's whole declared type, what a called function returns.
TEST(CallOverloads, CppArgumentsShowTheTypesOverloadsTellApart) {
    // The type and the pointer flag are separate fields, joined here as a star: "const char* name"
    // gives type "char" with the flag set, shown as "char*", and taking the address of an unsigned
    // count gives "unsigned*".
    const auto shownCpp = [](std::string_view text, std::string_view name) {
        const auto arguments =
            CallOverloads::argumentsAt(text, text.rfind(name) + name.size(), CallOverloads::Dialect::Cpp);
        if (!arguments) return std::string("none");
        std::string out;
        for (const auto& a : *arguments)
            out += (out.empty() ? "" : " ") + a.text + ":" + a.type.value_or("?") + (a.pointer ? "*" : "");
        return out;
    };
    const struct {
        const char* text;
        const char* name;
        const char* arguments;
    } cases[] = {
        {"put(1, 2u, 3UL, 4ll, 0x1F, 1e6, 2.5f, -7, 'c', L'w', true)", "put",
         "1:int 2u:unsigned 3UL:unsigned long 4ll:long long 0x1F:int 1e6:double 2.5f:float -7:int 'c':char "
         "L'w':wchar_t true:bool"},
        {"put(\"s\", L\"w\", LABEL(\"t\"), LABEL(t), nullptr, 0)", "put",
         "\"s\":char* L\"w\":wchar_t* LABEL(\"t\"):char* LABEL(t):? nullptr:? 0:int"},
        {"const char* name = 0;\nunsigned int count = 2;\nstd::basic_istream<wchar_t> in(b);\nchar cells[8];\n"
         "put(name, count, in, cells, &count)",
         "put", "name:char* count:unsigned in:basic_istream<wchar_t> cells:char* &count:unsigned*"},
        {"sheet::cell sheet::find(int at) const { return {}; }\nstatic long long total();\n"
         "void f() { put(find(2), s.find(3), total(), other(1), static_cast<short>(n), sizeof(n)); }",
         "put",
         "find(2):cell s.find(3):cell total():long long other(1):? static_cast<short>(n):short sizeof(n):size_t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shownCpp(c.text, c.name), c.arguments);
    }
}

TEST(CallOverloads, ParametersAreReadFromTheSignatureLine) {
    const struct {
        const char* signature;
        const char* name;
        // Null means that no parameter list could be read for that name, because the name is only
        // the start of a longer one (reset in resetAll) or the list is never closed. An empty
        // vector means a method that takes nothing, "(void)" included.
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
        // Only the bare type is kept: "const std::map<int, int>& m, int n = 3" becomes "map" and
        // "int", so the comma inside the angle brackets must not split a parameter, and
        // qualifiers, names, annotations and defaults are dropped.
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

// An argument whose type its own file does not show takes the type the
// declarations of what it calls or names agree on; lines that disagree, or
// show none, leave it untyped.
TEST(CallOverloads, CppArgumentsTakeTheTypeTheirDeclarationsAgreeOn) {
    const struct {
        const char* call;
        std::vector<std::string_view> lines;
        const char* type;
    } cases[] = {
        {"put(cell.label())", {"    const char* label() const;", "const char* sheet::label() const {"}, "char*"},
        {"put(cell->width)", {"    unsigned long width;"}, "unsigned long"},
        {"put(&cell.width)", {"    int width = 0;"}, "int*"},
        {"put(width_)", {"    std::basic_string<wchar_t> width_;"}, "basic_string<wchar_t>"},
        {"put(cell.label())", {"    const char* label() const;", "    int label(int at) const;"}, "?"},
        {"put(cell.label())", {"    auto label() const;"}, "?"},
        {"put(cell.width)", {}, "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string_view text = c.call;
        // Each call starts with "put", so offset 3 is just past the name.
        auto arguments = CallOverloads::argumentsAt(text, 3, CallOverloads::Dialect::Cpp);
        ASSERT_TRUE(arguments && arguments->size() == 1);
        CallOverloads::Argument& argument = arguments->front();
        // Fills in the argument in place. For "&cell.width" the line "int width = 0;" supplies
        // "int" and the ampersand makes it a pointer, giving "int*". Two lines that say "const
        // char*" and "int" for label leave the type empty, as does "auto".
        CallOverloads::typeFromDeclarations(argument, c.lines);
        EXPECT_EQ(argument.type.value_or("?") + (argument.pointer ? "*" : ""), c.type);
    }
}

// Of a C++ class's overloads that counts alone do not tell apart, the one
// whose parameter types the arguments fit comes first: an exact type over
// one the argument converts to, a string literal to a pointer to
// characters, and a parameter left unwritten where only it can have a
// default.
TEST(CallOverloads, CppOverloadsAreToldApartByTheirParameterTypes) {
    // The position in this list plus one becomes the hit's line, which is the number the cases
    // below expect.
    const std::vector<std::string> signatures = {
        "void put(int value)",
        "void put(const char* text, bool quoted = false)",
        "void put(double value)",
        "void put(const sheet_name& name)",
        "void put(bool flag)",
        "void put(std::basic_ostream<wchar_t>& out)",
        "void put(std::basic_ostream<char>& out)",
        "void put(long long value, int width = 0)",
        "void sheet::put(const text_char_t* text, unsigned width)",
    };
    const struct {
        const char* call;
        std::int64_t line;
    } cases[] = {
        {"put(3)", 1},
        {"unsigned int n = 2;\nput(n)", 1},
        {"put(\"x\")", 2},
        {"put(\"x\", true)", 2},
        {"put(2.5)", 3},
        {"put(2.5f)", 3},
        {"sheet_name title;\nput(title)", 4},
        {"put(true)", 5},
        {"std::basic_ostream<wchar_t> out;\nput(out)", 6},
        {"std::basic_ostream<char> out;\nput(out)", 7},
        {"put(3ll, 2)", 8},
        {"put(LABEL(\"x\"), 4u)", 9},
        {"put(unknown)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Ordering changes the list in place, so each case starts again from the written order.
        std::vector<SymbolHit> hits;
        // All hits share one path and one containing class, so they compete as overloads of a
        // single method.
        for (std::size_t i = 0; i < signatures.size(); ++i)
            hits.push_back({"root", "sheet.cpp", "put", SymbolKind::Method, static_cast<std::int64_t>(i + 1), 0,
                            "sheet", signatures[i]});
        const std::string_view text = c.call;
        const auto arguments = CallOverloads::argumentsAt(text, text.rfind("put") + 3, CallOverloads::Dialect::Cpp);
        ASSERT_TRUE(arguments);
        CallOverloads::orderByArguments(hits, *arguments, CallOverloads::Dialect::Cpp);
        // Only the winner is checked; the order of the hits behind it is left open.
        EXPECT_EQ(hits.front().line, c.line);
    }
}

}  // namespace
}  // namespace tolvan
