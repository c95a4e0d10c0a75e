#include "TolvanSymbols/lang/cpp/CppReferences.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "TolvanSymbols/lang/cpp/CppFocus.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr std::string_view kNamespacePrefix = "(ns) ";
// Declarator chains, qualified names and base classes are followed this deep.
constexpr int kMaxDepth = 16;

const std::set<std::string, std::less<>> kWrappers = {"shared_ptr", "unique_ptr", "weak_ptr", "optional",
                                                      "reference_wrapper"};
const std::set<std::string, std::less<>> kClassNodes = {"class_specifier", "struct_specifier", "union_specifier"};
const std::set<std::string, std::less<>> kNameNodes = {"identifier",        "field_identifier", "type_identifier",
                                                       "destructor_name",   "operator_name",    "namespace_identifier",
                                                       "template_function", "template_method"};

std::string joined(const std::string& a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + "::" + b; }

// The last name a name node spells: `a::b::C` is C, `C<T>` is C.
std::string lastName(const SyntaxNode& node) {
    SyntaxNode at = node;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const std::string& type = at.type();
        if (type == "qualified_identifier" || type == "template_type" || type == "template_function" ||
            type == "template_method") {
            const std::optional<SyntaxNode> name = at.child("name");
            if (!name) return {};
            at = *name;
            continue;
        }
        if (type == "destructor_name") return at.text();
        return at.text();
    }
    return {};
}

// The scope segments a qualified name writes before its last name.
std::vector<std::string> scopeOf(const SyntaxNode& qualified) {
    std::vector<std::string> segments;
    SyntaxNode at = qualified;
    for (int depth = 0; depth < kMaxDepth && at.type() == "qualified_identifier"; ++depth) {
        if (const std::optional<SyntaxNode> scope = at.child("scope")) segments.push_back(lastName(*scope));
        const std::optional<SyntaxNode> name = at.child("name");
        if (!name) break;
        at = *name;
    }
    return segments;
}

std::string scopePath(const std::vector<std::string>& segments, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < segments.size(); ++i) out = joined(out, segments[i]);
    return out;
}

// The name node a declarator declares, through init, pointer, reference,
// array and function declarators.
std::optional<SyntaxNode> declaredName(const SyntaxNode& declarator) {
    SyntaxNode at = declarator;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const std::string& type = at.type();
        if (kNameNodes.contains(type) || type == "qualified_identifier") return at;
        std::optional<SyntaxNode> next = at.child("declarator");
        if (!next) {
            const std::vector<SyntaxNode> children = at.namedChildren();
            if (children.empty()) return std::nullopt;
            next = children.back();
            if (type == "init_declarator") next = children.front();
        }
        at = *next;
    }
    return std::nullopt;
}

// Whether a declarator declares a method a const object can call
// (`int size() const`), through the pointers and references it returns.
bool isConstMethod(const SyntaxNode& declarator) {
    SyntaxNode at = declarator;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (at.type() == "function_declarator") {
            for (const SyntaxNode& c : at.namedChildren())
                if (c.type() == "type_qualifier" && c.text() == "const") return true;
            return false;
        }
        if (kNameNodes.contains(at.type()) || at.type() == "init_declarator") return false;
        std::optional<SyntaxNode> next = at.child("declarator");
        if (!next) {
            const std::vector<SyntaxNode> children = at.namedChildren();
            if (children.empty()) return false;
            next = children.back();
        }
        at = *next;
    }
    return false;
}

bool isFunctionDeclarator(const SyntaxNode& declarator) {
    SyntaxNode at = declarator;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (at.type() == "function_declarator") return true;
        if (kNameNodes.contains(at.type()) || at.type() == "init_declarator") return false;
        std::optional<SyntaxNode> next = at.child("declarator");
        if (!next) {
            const std::vector<SyntaxNode> children = at.namedChildren();
            if (children.empty()) return false;
            next = children.back();
        }
        at = *next;
    }
    return false;
}

// The class a type names: a smart pointer's or an optional's its first argument.
std::optional<std::string> typeName(const SyntaxNode& type) {
    SyntaxNode at = type;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const std::string& kind = at.type();
        if (kind == "type_identifier") return at.text();
        // `union holder { ... } value_;` or `struct entry e;`: the class it names.
        if (kClassNodes.contains(kind) || kind == "enum_specifier") {
            const std::optional<SyntaxNode> name = at.child("name");
            if (!name) return std::nullopt;
            at = *name;
            continue;
        }
        if (kind == "qualified_identifier") {
            const std::optional<SyntaxNode> name = at.child("name");
            if (!name) return std::nullopt;
            at = *name;
            continue;
        }
        if (kind == "template_type") {
            const std::optional<SyntaxNode> name = at.child("name");
            if (!name) return std::nullopt;
            if (!kWrappers.contains(name->text())) return name->text();
            const std::optional<SyntaxNode> arguments = at.child("arguments");
            if (!arguments) return std::nullopt;
            const std::vector<SyntaxNode> list = arguments->namedChildren();
            if (list.empty()) return std::nullopt;
            at = list.front();
            if (at.type() == "type_descriptor")
                if (const std::optional<SyntaxNode> inner = at.child("type")) at = *inner;
            continue;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<TypeRef> typeRefOf(const std::optional<SyntaxNode>& type) {
    if (!type) return {};
    const std::optional<std::string> name = typeName(*type);
    if (!name) return {};
    return {TypeRef{.name = *name, .caseSensitive = true}};
}

constexpr std::string_view kMacroPrefix = "(macro) ";

// The preprocessor conditions a declaration stands under, each a macro that
// must be defined ("+") or not ("-"); kept in a type's `interfaces`, which
// no C++ lookup walks.
using Conditions = std::vector<TypeRef>;

struct Item {
    SyntaxNode node;
    Conditions when;
};

TypeRef condition(const std::string& macro, bool defined) {
    return TypeRef{.name = macro, .module = defined ? "+" : "-", .caseSensitive = true};
}

TypeRef negated(TypeRef c) {
    c.module = c.module == "+" ? "-" : "+";
    return c;
}

// `defined(X)`, `defined X` and `!defined(X)`; none for any other test.
std::optional<TypeRef> definedTest(const SyntaxNode& expression, int depth = 0);

// A condition that holds when any of `alternatives` does (`defined(A) ||
// defined(B)`): kept as one, its name the alternatives' signs and macros
// joined by "|" ("+A|+B"), its module "|".
TypeRef anyOf(const Conditions& alternatives) {
    TypeRef c{.module = "|", .caseSensitive = true};
    for (const TypeRef& a : alternatives) c.name += (c.name.empty() ? "" : "|") + a.module.value_or("+") + a.name;
    return c;
}

// The `defined` tests an `||` chain joins; none when a part is another test.
std::optional<Conditions> alternativesOf(const SyntaxNode& expression, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    if (const std::optional<TypeRef> one = definedTest(expression)) return Conditions{*one};
    if (expression.type() == "parenthesized_expression") {
        const std::vector<SyntaxNode> children = expression.namedChildren();
        return children.size() == 1 ? alternativesOf(children.front(), depth + 1) : std::nullopt;
    }
    if (expression.type() != "binary_expression") return std::nullopt;
    const std::optional<SyntaxNode> op = expression.child("operator");
    const std::optional<SyntaxNode> left = expression.child("left");
    const std::optional<SyntaxNode> right = expression.child("right");
    if (!op || op->text() != "||" || !left || !right) return std::nullopt;
    std::optional<Conditions> all = alternativesOf(*left, depth + 1);
    const std::optional<Conditions> more = alternativesOf(*right, depth + 1);
    if (!all || !more) return std::nullopt;
    all->insert(all->end(), more->begin(), more->end());
    return all;
}

// What a branch's test asks of macros, each condition required, and in
// `otherwise` what the branches after it stand under (every alternative of
// the test failing), where that can be told.
Conditions tests(const SyntaxNode& expression, Conditions& otherwise, int depth = 0) {
    otherwise.clear();
    if (depth > kMaxDepth) return {};
    if (const std::optional<TypeRef> one = definedTest(expression)) {
        otherwise = {negated(*one)};
        return {*one};
    }
    // `defined(A) || defined(B)`: either holds; the branches after it stand
    // under both failing.
    if (const std::optional<Conditions> alternatives = alternativesOf(expression, depth)) {
        for (const TypeRef& a : *alternatives) otherwise.push_back(negated(a));
        return {anyOf(*alternatives)};
    }
    // `defined(A) && defined(B)`: both required; the branches after it may
    // stand under either failing, so they get no condition from it.
    if (expression.type() == "binary_expression")
        if (const std::optional<SyntaxNode> op = expression.child("operator"); op && op->text() == "&&") {
            Conditions both;
            Conditions ignored;
            for (const char* side : {"left", "right"})
                if (const std::optional<SyntaxNode> part = expression.child(side)) {
                    const Conditions more = tests(*part, ignored, depth + 1);
                    both.insert(both.end(), more.begin(), more.end());
                }
            return both;
        }
    return {};
}

std::optional<TypeRef> definedTest(const SyntaxNode& expression, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const std::string& type = expression.type();
    if (type == "preproc_defined") {
        for (const SyntaxNode& c : expression.namedChildren())
            if (c.type() == "identifier") return condition(c.text(), true);
        return std::nullopt;
    }
    if (type == "parenthesized_expression") {
        const std::vector<SyntaxNode> children = expression.namedChildren();
        return children.size() == 1 ? definedTest(children.front(), depth + 1) : std::nullopt;
    }
    if (type == "unary_expression") {
        const std::optional<SyntaxNode> op = expression.child("operator");
        const std::optional<SyntaxNode> argument = expression.child("argument");
        if (op && argument && op->text() == "!")
            if (const std::optional<TypeRef> inner = definedTest(*argument, depth + 1)) return negated(*inner);
    }
    return std::nullopt;
}

void itemsOf(const SyntaxNode& c, std::vector<Item>& out, const Conditions& when, int depth);

// The children of a scope, with templates, preprocessor branches and
// linkage blocks opened: what they hold stands in the same scope, under the
// conditions of the branches around it.
void scopeItems(const SyntaxNode& body, std::vector<Item>& out, const Conditions& when, int depth = 0) {
    if (depth > kMaxDepth) return;
    for (const SyntaxNode& c : body.namedChildren()) itemsOf(c, out, when, depth);
}

// Whether a branch defines `macro` among its own lines: `#ifndef X` with
// `#define X` under it is an include guard or a default the branch gives.
bool definesItself(const SyntaxNode& branch, const std::string& macro) {
    for (const SyntaxNode& c : branch.namedChildren()) {
        if (c.type() != "preproc_def" && c.type() != "preproc_function_def") continue;
        if (const std::optional<SyntaxNode> name = c.child("name"); name && name->text() == macro) return true;
    }
    return false;
}

// A conditional's branch, and through its alternative the branches after it.
void branchItems(const SyntaxNode& branch, std::vector<Item>& out, const Conditions& when, int depth) {
    if (depth > kMaxDepth) return;
    const std::string& type = branch.type();
    Conditions test;
    Conditions otherwise;
    if (type == "preproc_ifdef" || type == "preproc_elifdef") {
        const std::optional<SyntaxNode> name = branch.child("name");
        const std::vector<SyntaxNode> tokens = branch.children();
        const bool negative =
            !tokens.empty() && (tokens.front().type() == "#ifndef" || tokens.front().type() == "#elifndef");
        if (name) {
            test = {condition(name->text(), !negative)};
            otherwise = {negated(test.front())};
        }
    } else if (type == "preproc_if" || type == "preproc_elif") {
        if (const std::optional<SyntaxNode> c = branch.child("condition")) test = tests(*c, otherwise);
    }
    // A header is read first with its guard undefined, and a default stands
    // where nothing defined the macro before: the file's first reading, the
    // one a build compiles, takes such a branch, though the macro is defined.
    if (test.size() == 1 && test.front().module == "-" && definesItself(branch, test.front().name)) test.clear();
    Conditions inside = when;
    inside.insert(inside.end(), test.begin(), test.end());
    for (const SyntaxWalk::FieldChild& c : SyntaxWalk::childrenWithFields(branch)) {
        if (!c.node.isNamed() || c.field == "name" || c.field == "condition") continue;
        if (c.field == "alternative") {
            Conditions after = when;
            after.insert(after.end(), otherwise.begin(), otherwise.end());
            branchItems(c.node, out, after, depth + 1);
        } else itemsOf(c.node, out, inside, depth + 1);
    }
}

void itemsOf(const SyntaxNode& c, std::vector<Item>& out, const Conditions& when, int depth) {
    if (depth > kMaxDepth) return;
    const std::string& type = c.type();
    if (type == "template_declaration") {
        scopeItems(c, out, when, depth + 1);
    } else if (type == "linkage_specification") {
        if (const std::optional<SyntaxNode> inner = c.child("body")) {
            if (inner->type() == "declaration_list") scopeItems(*inner, out, when, depth + 1);
            else itemsOf(*inner, out, when, depth + 1);
        }
    } else if (type.starts_with("preproc_if") || type == "preproc_elif" || type == "preproc_elifdef" ||
               type == "preproc_else") {
        branchItems(c, out, when, depth + 1);
    } else {
        out.push_back({c, when});
    }
}

// The module of a namespace's include records (kept in its `supers`, which
// no C++ lookup walks for a namespace).
constexpr std::string_view kIncludeModule = "#include";
// A file's includes, all of them in its order, under its file name: a header
// that opens no namespace (`all.h` including the headers that do) is read
// through on the way to the first opening.
constexpr std::string_view kIncludesPrefix = "(includes) ";

std::string_view fileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The path an include directive names, without its quotes or brackets.
std::optional<std::string> includedPath(const SyntaxNode& include) {
    const std::optional<SyntaxNode> path = include.child("path");
    if (!path) return std::nullopt;
    std::string text = path->text();
    if (text.size() < 3) return std::nullopt;
    return text.substr(1, text.size() - 2);
}

class FactsCollector {
public:
    FileFacts out;

    const std::vector<std::string>& includes() const { return includes_; }

    void scope(const SyntaxNode& body, const std::string& ns, TypeFacts* space, int depth,
               const Conditions& outer = {}) {
        if (depth > kMaxDepth) return;
        std::vector<Item> items;
        scopeItems(body, items, outer);
        for (const Item& entry : items) {
            const SyntaxNode& item = entry.node;
            const Conditions& when = entry.when;
            const std::string& type = item.type();
            if (type == "namespace_definition") {
                const std::optional<SyntaxNode> name = item.child("name");
                const std::optional<SyntaxNode> inner = item.child("body");
                if (!inner) continue;
                if (!name) {
                    scope(*inner, ns, space, depth + 1, when);  // an anonymous namespace's names are its file's
                    continue;
                }
                std::string path = ns;
                std::string last;
                for (const std::string& piece : splitScope(name->text())) {
                    path = joined(path, piece);
                    last = piece;
                }
                TypeFacts named{.name = std::string(kNamespacePrefix) + last,
                                .module = path,
                                .kind = SymbolKind::Type,
                                .line = name->line()};
                // Each namespace's first opening in the file keeps the headers
                // included before it, which a translation unit reads first:
                // `details` opened inside `lib` is reached through them too.
                if (includesKept_.insert(path).second) {
                    for (const std::string& included : includes_)
                        named.supers.push_back({.name = included, .module = std::string(kIncludeModule)});
                }
                scope(*inner, path, &named, depth + 1, when);
                out.types.push_back(std::move(named));
            } else if (type == "preproc_include") {
                if (const std::optional<std::string> included = includedPath(item)) includes_.push_back(*included);
            } else if (type == "preproc_def" || type == "preproc_function_def") {
                if (const std::optional<SyntaxNode> name = item.child("name")) {
                    TypeFacts macro{.name = std::string(kMacroPrefix) + name->text(),
                                    .module = ns,
                                    .kind = SymbolKind::Constant,
                                    .line = name->line(),
                                    .interfaces = when};
                    if (type == "preproc_function_def")
                        if (const std::optional<SyntaxNode> value = item.child("value")) macroBody(*value, macro);
                    out.types.push_back(std::move(macro));
                }
            } else if (kClassNodes.contains(type)) {
                addClass(item, ns, std::nullopt, depth, when);
            } else if (type == "enum_specifier") {
                addEnum(item, ns, space, depth);
            } else if (type == "alias_declaration") {
                if (const std::optional<SyntaxNode> name = item.child("name"))
                    out.types.push_back({.name = name->text(),
                                         .module = ns,
                                         .kind = SymbolKind::Type,
                                         .line = name->line(),
                                         .interfaces = when});
            } else if (type == "type_definition") {
                typedefs(item, ns, space, depth, when);
            } else if (type == "function_definition") {
                function(item, ns, space, true);
            } else if (type == "declaration") {
                declaration(item, ns, space, depth);
            }
        }
    }

    // What a function-like macro's body declares for the code written after
    // its use (`CASE_WITH_DATA(name, text) { ... }`, a test framework's
    // fixture made by the macro): the fields of the classes it defines, each
    // at its line, and the function-like macros it uses, whose bodies may
    // define them instead. Read from the body's tokens, as no tree holds it.
    static void macroBody(const SyntaxNode& value, TypeFacts& macro) {
        const std::string text = value.text();
        std::int64_t line = value.line();
        struct Token {
            std::string word;  // an identifier, or one character of punctuation
            std::int64_t line;
        };
        std::vector<Token> tokens;
        for (std::size_t at = 0; at < text.size() && tokens.size() < 4096;) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (c == '\n') {
                ++line;
                ++at;
            } else if (std::isalpha(c) || c == '_') {
                std::size_t end = at;
                while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                    ++end;
                tokens.push_back({text.substr(at, end - at), line});
                at = end;
            } else if (c == '"' || c == '\'') {
                // A literal's text is no declaration.
                std::size_t end = at + 1;
                while (end < text.size() && text[end] != static_cast<char>(c)) end += text[end] == '\\' ? 2 : 1;
                at = end + 1;
            } else {
                if (!std::isspace(c) && c != '\\') tokens.push_back({std::string(1, static_cast<char>(c)), line});
                ++at;
            }
        }
        const auto isWord = [](const std::string& w) {
            return !w.empty() && (std::isalpha(static_cast<unsigned char>(w[0])) || w[0] == '_');
        };
        // Each open brace: whether it opens a class's body.
        std::vector<bool> braces;
        std::size_t statement = 0;  // where the tokens of the current declaration start
        std::set<std::string> used;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string& w = tokens[i].word;
            if (isWord(w) && i + 1 < tokens.size() && tokens[i + 1].word == "(" && w != macro.name &&
                std::all_of(w.begin(), w.end(),
                            [](char ch) {
                                return std::isupper(static_cast<unsigned char>(ch)) ||
                                       std::isdigit(static_cast<unsigned char>(ch)) || ch == '_';
                            }) &&
                used.insert(w).second)
                macro.supers.push_back(TypeRef{.name = w, .caseSensitive = true});
            if (w == "{") {
                bool classBody = false;
                for (std::size_t j = statement; j < i; ++j)
                    if (tokens[j].word == "struct" || tokens[j].word == "class") classBody = true;
                braces.push_back(classBody);
                statement = i + 1;
            } else if (w == "}") {
                if (!braces.empty()) braces.pop_back();
                statement = i + 1;
            } else if (w == ":" && i > 0 &&
                       (tokens[i - 1].word == "public" || tokens[i - 1].word == "private" ||
                        tokens[i - 1].word == "protected")) {
                statement = i + 1;
            } else if (w == ";") {
                // `type name;` in a class's body: a field.
                if (!braces.empty() && braces.back() && i >= statement + 2 && isWord(tokens[i - 1].word)) {
                    bool plain = true;
                    for (std::size_t j = statement; j + 1 < i; ++j) {
                        const std::string& t = tokens[j].word;
                        if (!isWord(t) && t != ":" && t != "<" && t != ">" && t != "," && t != "*" && t != "&")
                            plain = false;
                        if (t == "typedef" || t == "using" || t == "friend" || t == "return") plain = false;
                    }
                    if (plain)
                        macro.members.push_back(
                            {tokens[i - 1].word, SymbolKind::Property, tokens[i - 1].line, false, {}});
                }
                statement = i + 1;
            }
        }
    }

private:
    // The headers included so far, in the file's order, which each
    // namespace's first opening takes.
    std::vector<std::string> includes_;
    std::set<std::string> includesKept_;

    static std::vector<std::string> splitScope(const std::string& text) {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find("::", start), text.size());
            std::string piece = text.substr(start, end - start);
            piece.erase(std::remove_if(piece.begin(), piece.end(), [](char c) { return c == ' ' || c == '\t'; }),
                        piece.end());
            if (piece.starts_with("inline")) piece.erase(0, 6);
            if (!piece.empty()) pieces.push_back(piece);
            start = end + 2;
        }
        return pieces;
    }

    void member(TypeFacts* space, MemberFacts m) {
        if (space) space->members.push_back(std::move(m));
        else out.functions.push_back(std::move(m));
    }

    void addEnum(const SyntaxNode& e, const std::string& ns, TypeFacts* space, int depth) {
        const std::optional<SyntaxNode> body = e.child("body");
        const std::optional<SyntaxNode> name = e.child("name");
        if (!body) return;
        bool scoped = false;
        for (const SyntaxNode& c : e.children())
            if (!c.isNamed() && (c.type() == "class" || c.type() == "struct")) scoped = true;
        TypeFacts facts{.name = name ? lastName(*name) : std::string(),
                        .module = ns,
                        .kind = SymbolKind::Enum,
                        .line = name ? name->line() : e.line()};
        for (const SyntaxNode& c : body->namedChildren()) {
            if (c.type() != "enumerator") continue;
            const std::optional<SyntaxNode> n = c.child("name");
            if (!n) continue;
            MemberFacts constant{n->text(), SymbolKind::Constant, n->line(), true, {}};
            if (!scoped) member(space, constant);
            facts.members.push_back(std::move(constant));
        }
        (void)depth;
        if (!facts.name.empty()) out.types.push_back(std::move(facts));
    }

    void typedefs(const SyntaxNode& item, const std::string& ns, TypeFacts* space, int depth,
                  const Conditions& when = {}) {
        std::optional<std::string> first;
        for (const SyntaxNode& d : SyntaxWalk::fieldChildren(item, "declarator"))
            if (const std::optional<SyntaxNode> name = declaredName(d)) {
                if (!first) first = name->text();
                out.types.push_back({.name = name->text(),
                                     .module = ns,
                                     .kind = SymbolKind::Type,
                                     .line = name->line(),
                                     .interfaces = when});
            }
        if (const std::optional<SyntaxNode> type = item.child("type")) {
            if (kClassNodes.contains(type->type())) addClass(*type, ns, first, depth, when);
            else if (type->type() == "enum_specifier") addEnum(*type, ns, space, depth);
        }
    }

    void function(const SyntaxNode& item, const std::string& ns, TypeFacts* space, bool defined) {
        const std::optional<SyntaxNode> declarator = item.child("declarator");
        if (!declarator) return;
        const std::optional<SyntaxNode> name = declaredName(*declarator);
        if (!name) return;
        if (name->type() == "qualified_identifier") {
            // `Class::name` defined out of line: the class's definitions.
            const std::vector<std::string> scope = scopeOf(*name);
            if (scope.empty()) return;
            const std::string owner = scope.back();
            const std::string module = joined(ns, scopePath(scope, scope.size() - 1));
            TypeFacts* definitions = nullptr;
            for (TypeFacts& t : out.types)
                if (t.kind == SymbolKind::Method && t.name == owner && t.module == module) definitions = &t;
            if (!definitions) {
                out.types.push_back(
                    {.name = owner, .module = module, .kind = SymbolKind::Method, .line = name->line()});
                definitions = &out.types.back();
            }
            definitions->members.push_back({lastName(*name), SymbolKind::Method, name->line(), false,
                                            typeRefOf(item.child("type")), isConstMethod(*declarator)});
            return;
        }
        // A namespace's function defined here is a Function, one only
        // declared a Method: the definition is the answer where both stand.
        member(space, {lastName(*name), defined ? SymbolKind::Function : SymbolKind::Method, name->line(), false,
                       typeRefOf(item.child("type"))});
    }

    void declaration(const SyntaxNode& item, const std::string& ns, TypeFacts* space, int depth) {
        if (const std::optional<SyntaxNode> type = item.child("type")) {
            if (kClassNodes.contains(type->type()) && type->child("body")) addClass(*type, ns, std::nullopt, depth);
            else if (type->type() == "enum_specifier") addEnum(*type, ns, space, depth);
        }
        for (const SyntaxNode& d : SyntaxWalk::fieldChildren(item, "declarator")) {
            if (isFunctionDeclarator(d)) {
                const std::optional<SyntaxNode> name = declaredName(d);
                if (name && name->type() != "qualified_identifier")
                    member(space,
                           {lastName(*name), SymbolKind::Method, name->line(), false, typeRefOf(item.child("type"))});
                continue;
            }
            const std::optional<SyntaxNode> name = declaredName(d);
            if (name && name->type() == "identifier")
                member(space, {name->text(), SymbolKind::Property, name->line(), false, typeRefOf(item.child("type"))});
        }
    }

    void addClass(const SyntaxNode& spec, const std::string& ns, const std::optional<std::string>& typedefName,
                  int depth, const Conditions& when = {}) {
        if (depth > kMaxDepth) return;
        const std::optional<SyntaxNode> body = spec.child("body");
        if (!body) return;
        const std::optional<SyntaxNode> name = spec.child("name");
        const std::string className = name ? lastName(*name) : typedefName.value_or("");
        if (className.empty()) return;
        TypeFacts facts{.name = className,
                        .module = ns,
                        .kind = SymbolKind::Class,
                        .line = name ? name->line() : spec.line(),
                        .interfaces = when};
        if (const std::optional<SyntaxNode> bases = spec.firstChild("base_class_clause"))
            for (const SyntaxNode& b : bases->namedChildren())
                if (b.type() == "type_identifier" || b.type() == "qualified_identifier" || b.type() == "template_type")
                    facts.supers.push_back(TypeRef{.name = lastName(b), .caseSensitive = true});
        const std::string inner = joined(ns, className);
        std::vector<Item> items;
        scopeItems(*body, items, {});
        for (const Item& entry : items) {
            const SyntaxNode& item = entry.node;
            const std::string& type = item.type();
            if (type == "field_declaration") {
                const std::optional<SyntaxNode> fieldType = item.child("type");
                if (fieldType && kClassNodes.contains(fieldType->type()))
                    addClass(*fieldType, inner, std::nullopt, depth + 1);
                if (fieldType && fieldType->type() == "enum_specifier") addEnum(*fieldType, inner, &facts, depth + 1);
                for (const SyntaxNode& d : SyntaxWalk::fieldChildren(item, "declarator")) {
                    const std::optional<SyntaxNode> n = declaredName(d);
                    if (!n) continue;
                    const bool method = isFunctionDeclarator(d);
                    // A method's type is the one it returns, for a member of its call.
                    facts.members.push_back({lastName(*n), method ? SymbolKind::Method : SymbolKind::Property,
                                             n->line(), false, typeRefOf(fieldType), method && isConstMethod(d)});
                }
            } else if (type == "function_definition" || type == "declaration") {
                const std::optional<SyntaxNode> d = item.child("declarator");
                const std::optional<SyntaxNode> n = d ? declaredName(*d) : std::nullopt;
                if (n)
                    facts.members.push_back({lastName(*n), SymbolKind::Method, n->line(), false,
                                             typeRefOf(item.child("type")), isConstMethod(*d)});
            } else if (kClassNodes.contains(type)) {
                addClass(item, inner, std::nullopt, depth + 1);
            } else if (type == "enum_specifier") {
                addEnum(item, inner, &facts, depth + 1);
            } else if (type == "alias_declaration") {
                if (const std::optional<SyntaxNode> n = item.child("name"))
                    out.types.push_back(
                        {.name = n->text(), .module = inner, .kind = SymbolKind::Type, .line = n->line()});
            } else if (type == "type_definition") {
                typedefs(item, inner, &facts, depth + 1);
            }
        }
        out.types.push_back(std::move(facts));
    }
};

// ---- resolution ----

struct Context {
    const SymbolWorld& world;
    std::string path;
};

Resolution place(const std::string& path, std::int64_t line, const std::string& name) {
    return Resolution{Resolution::Place{Definition{path, line, name}}};
}

bool before(const SyntaxNode& a, const SyntaxNode& use) { return a.startByte() < use.startByte(); }

// The declarator names a parameter list declares, each with its declaration.
void parameters(const SyntaxNode& list, std::vector<std::pair<SyntaxNode, SyntaxNode>>& out) {
    for (const SyntaxNode& p : list.namedChildren())
        if (const std::optional<SyntaxNode> d = p.child("declarator"))
            if (const std::optional<SyntaxNode> n = declaredName(*d)) out.emplace_back(*n, p);
}

// In a function's body, `logger l(argc);` reads as a function's declaration
// yet declares a variable: `inBody` takes it so.
void declarators(const SyntaxNode& declaration, std::vector<std::pair<SyntaxNode, SyntaxNode>>& out,
                 bool inBody = false) {
    for (const SyntaxNode& d : SyntaxWalk::fieldChildren(declaration, "declarator")) {
        if (d.type() == "structured_binding_declarator") {
            for (const SyntaxNode& n : d.namedChildren())
                if (n.type() == "identifier") out.emplace_back(n, declaration);
            continue;
        }
        if (isFunctionDeclarator(d) && !inBody) continue;
        if (const std::optional<SyntaxNode> n = declaredName(d); n && n->type() == "identifier")
            out.emplace_back(*n, declaration);
    }
}

// The local or parameter named `name` visible at `use`: its name node and the
// declaration that gives its type.
std::optional<std::pair<SyntaxNode, SyntaxNode>> local(const SyntaxNode& use, const std::string& name) {
    const auto found = [&name](const std::vector<std::pair<SyntaxNode, SyntaxNode>>& list)
        -> std::optional<std::pair<SyntaxNode, SyntaxNode>> {
        std::optional<std::pair<SyntaxNode, SyntaxNode>> last;
        for (const auto& entry : list)
            if (entry.first.text() == name) last = entry;
        return last;
    };
    for (const SyntaxNode& a : SyntaxWalk::ancestors(use)) {
        std::vector<std::pair<SyntaxNode, SyntaxNode>> seen;
        const std::string& type = a.type();
        if (type == "compound_statement") {
            // A local declared in a preprocessor branch before the use
            // (`#ifdef` one platform's declaration `#else` another's
            // `#endif`) is seen in the branch and after it, the last
            // branch's last.
            std::vector<SyntaxNode> pending = a.namedChildren();
            std::reverse(pending.begin(), pending.end());
            for (std::size_t visited = 0; !pending.empty() && visited < 4096; ++visited) {
                const SyntaxNode c = pending.back();
                pending.pop_back();
                if (!before(c, use)) break;
                if (c.type() == "declaration") {
                    declarators(c, seen, true);
                } else if (c.type().starts_with("preproc_")) {
                    const std::vector<SyntaxNode> inner = c.namedChildren();
                    pending.insert(pending.end(), inner.rbegin(), inner.rend());
                }
            }
        } else if (type == "for_statement") {
            if (const std::optional<SyntaxNode> init = a.child("initializer"); init && init->type() == "declaration")
                declarators(*init, seen);
        } else if (type == "for_range_loop") {
            if (const std::optional<SyntaxNode> d = a.child("declarator")) {
                if (d->type() == "structured_binding_declarator") {
                    for (const SyntaxNode& n : d->namedChildren())
                        if (n.type() == "identifier") seen.emplace_back(n, a);
                } else if (const std::optional<SyntaxNode> n = declaredName(*d)) {
                    seen.emplace_back(*n, a);
                }
            }
        } else if (type == "condition_clause") {
            for (const SyntaxNode& c : a.namedChildren())
                if (c.type() == "declaration") declarators(c, seen);
        } else if (type == "catch_clause") {
            if (const std::optional<SyntaxNode> list = a.child("parameters")) parameters(*list, seen);
        } else if (type == "lambda_expression") {
            if (const std::optional<SyntaxNode> d = a.child("declarator"))
                if (const std::optional<SyntaxNode> list = d->child("parameters")) parameters(*list, seen);
        } else if (type == "function_definition") {
            SyntaxNode d = a;
            for (int depth = 0; depth < kMaxDepth; ++depth) {
                std::optional<SyntaxNode> next = d.child("declarator");
                // A function returning a reference (`item& find(int key)`)
                // has its function declarator as the reference's child.
                if (!next && d.type() == "reference_declarator") {
                    const std::vector<SyntaxNode> children = d.namedChildren();
                    if (!children.empty()) next = children.back();
                }
                if (!next) break;
                d = *next;
                if (d.type() == "function_declarator") {
                    if (const std::optional<SyntaxNode> list = d.child("parameters")) parameters(*list, seen);
                    break;
                }
            }
            if (auto hit = found(seen)) return hit;
            return std::nullopt;  // no local crosses a function's edge
        }
        if (auto hit = found(seen)) return hit;
    }
    return std::nullopt;
}

// The namespace path of the code at a node.
std::string namespaceAt(const std::vector<SyntaxNode>& ancestors) {
    std::vector<std::string> pieces;
    for (const SyntaxNode& a : ancestors)
        if (a.type() == "namespace_definition")
            if (const std::optional<SyntaxNode> name = a.child("name")) pieces.push_back(name->text());
    std::string out;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out = joined(out, *it);
    return out;
}

// The class whose member the code at a node is: the class body it stands in,
// or the class an out-of-line definition names.
std::optional<std::pair<std::string, std::string>> enclosingClass(const SyntaxNode& node) {
    const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(node);
    for (std::size_t i = 0; i < ancestors.size(); ++i) {
        const SyntaxNode& a = ancestors[i];
        if (a.type() == "field_declaration_list") {
            const std::optional<SyntaxNode> spec = a.parent();
            if (spec && kClassNodes.contains(spec->type()))
                if (const std::optional<SyntaxNode> name = spec->child("name"))
                    return std::pair{lastName(*name), namespaceAt(ancestors)};
        }
        if (a.type() == "function_definition") {
            const std::optional<SyntaxNode> d = a.child("declarator");
            const std::optional<SyntaxNode> name = d ? declaredName(*d) : std::nullopt;
            if (name && name->type() == "qualified_identifier") {
                const std::vector<std::string> scope = scopeOf(*name);
                if (!scope.empty())
                    return std::pair{scope.back(), joined(namespaceAt(ancestors), scopePath(scope, scope.size() - 1))};
            }
        }
    }
    return std::nullopt;
}

// The classes a test macro's body stands in: `TEST_F(parser_fixture, reads)
// { ... }` reads as a function named by the macro, whose arguments are
// types, and the class the macro makes derives from the first of them, so
// the body reaches that class's members. Each argument written as a type,
// in order, with the namespace the body stands in.
std::vector<std::pair<std::string, std::string>> macroBodyClasses(const SyntaxNode& node) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(node);
    for (const SyntaxNode& a : ancestors) {
        if (a.type() != "function_definition") continue;
        // A macro's function has no return type.
        if (a.child("type")) break;
        const std::optional<SyntaxNode> d = a.child("declarator");
        if (!d || d->type() != "function_declarator") break;
        const std::optional<SyntaxNode> callee = d->child("declarator");
        const std::optional<SyntaxNode> list = d->child("parameters");
        if (!callee || callee->type() != "identifier" || !list) break;
        for (const SyntaxNode& p : list->namedChildren()) {
            if (p.type() != "parameter_declaration" || p.child("declarator")) continue;
            const std::optional<SyntaxNode> type = p.child("type");
            if (type && type->type() == "type_identifier") out.emplace_back(type->text(), namespaceAt(ancestors));
        }
        break;
    }
    return out;
}

// The macro whose use heads the function the node stands in, as
// `CASE_WITH_DATA(name, "text") { ... }` reads: a function with no return
// type named by the macro.
std::optional<std::string> macroHead(const SyntaxNode& node) {
    for (const SyntaxNode& a : SyntaxWalk::ancestors(node)) {
        // With a literal among its arguments the use reads as a call whose
        // statement lacks its `;`, the body a block after it.
        if (a.type() == "compound_statement") {
            const std::optional<SyntaxNode> above = a.parent();
            if (!above || (above->type() != "translation_unit" && above->type() != "declaration_list")) continue;
            const std::optional<SyntaxNode> before = a.previousNamedSibling();
            const std::optional<SyntaxNode> call = before && before->type() == "expression_statement"
                                                       ? before->firstChild("call_expression")
                                                       : std::nullopt;
            const std::optional<SyntaxNode> callee =
                call && call->type() == "call_expression" ? call->child("function") : std::nullopt;
            if (!callee || callee->type() != "identifier") return std::nullopt;
            return callee->text();
        }
        if (a.type() != "function_definition") continue;
        if (a.child("type")) return std::nullopt;
        const std::optional<SyntaxNode> d = a.child("declarator");
        const std::optional<SyntaxNode> callee =
            d && d->type() == "function_declarator" ? d->child("declarator") : std::nullopt;
        if (!callee || callee->type() != "identifier") return std::nullopt;
        return callee->text();
    }
    return std::nullopt;
}

// The line of the template parameter named `name` of a template the code
// stands in, a type's (`class T`, `typename T = int`) or a value's (`int N`),
// the innermost template's first.
std::optional<std::int64_t> templateParameter(const std::vector<SyntaxNode>& ancestors, const std::string& name) {
    for (const SyntaxNode& a : ancestors) {
        if (a.type() != "template_declaration") continue;
        const std::optional<SyntaxNode> list = a.child("parameters");
        if (!list) continue;
        for (const SyntaxNode& p : list->namedChildren()) {
            std::optional<SyntaxNode> n = p.child("name");
            if (!n && (p.type() == "parameter_declaration" || p.type() == "optional_parameter_declaration"))
                if (const std::optional<SyntaxNode> d = p.child("declarator")) n = declaredName(*d);
            if (!n)
                for (const SyntaxNode& c : p.namedChildren())
                    if (c.type() == "type_identifier") n = c;
            if (n && (n->type() == "type_identifier" || n->type() == "identifier") && n->text() == name)
                return n->line();
        }
    }
    return std::nullopt;
}

// The line of a class, enum or alias named `name` that a function's body
// declares before the use, in a block around it.
std::optional<std::int64_t> localType(const SyntaxNode& use, const std::vector<SyntaxNode>& ancestors,
                                      const std::string& name) {
    const auto named = [&name](const SyntaxNode& item) -> std::optional<std::int64_t> {
        std::optional<SyntaxNode> spec = item;
        if (item.type() == "declaration" || item.type() == "type_definition") spec = item.child("type");
        if (spec && (kClassNodes.contains(spec->type()) || spec->type() == "enum_specifier") && spec->child("body"))
            if (const std::optional<SyntaxNode> n = spec->child("name"); n && n->text() == name) return n->line();
        if (item.type() == "alias_declaration")
            if (const std::optional<SyntaxNode> n = item.child("name"); n && n->text() == name) return n->line();
        if (item.type() == "type_definition")
            for (const SyntaxNode& d : SyntaxWalk::fieldChildren(item, "declarator"))
                if (const std::optional<SyntaxNode> n = declaredName(d); n && n->text() == name) return n->line();
        return std::nullopt;
    };
    for (const SyntaxNode& a : ancestors) {
        if (a.type() == "function_definition" || a.type() == "field_declaration_list") break;
        if (a.type() != "compound_statement") continue;
        std::optional<std::int64_t> last;
        for (const SyntaxNode& c : a.namedChildren()) {
            if (!before(c, use)) break;
            if (const auto line = named(c)) last = line;
        }
        if (last) return last;
    }
    return std::nullopt;
}

// Whether the name heads a function with no return type written at file or
// namespace scope, as `TEST(parser, reads) { ... }` reads: only a macro's
// use stands there so (a constructor defined in its class stands in the
// class's body), and the name means the macro, not the function the parse
// makes of its use.
bool headsMacroUse(const SyntaxNode& name) {
    const std::optional<SyntaxNode> declarator = name.parent();
    if (!declarator || declarator->type() != "function_declarator" || name.fieldName() != "declarator") return false;
    const std::optional<SyntaxNode> function = declarator->parent();
    if (!function || function->type() != "function_definition" || declarator->fieldName() != "declarator" ||
        function->child("type"))
        return false;
    const std::optional<SyntaxNode> scope = function->parent();
    return scope && (scope->type() == "translation_unit" || scope->type() == "declaration_list");
}

bool moduleFits(const std::string& module, const std::string& wanted) {
    return wanted.empty() || module == wanted || module.ends_with("::" + wanted);
}

// The declared types of a class by name, those of the wanted namespace
// first when any is there.
std::vector<DeclaredType> classes(const SymbolWorld& world, const std::string& name, const std::string& wanted,
                                  bool definitions) {
    std::vector<DeclaredType> all;
    for (DeclaredType& d : world.types(name))
        if (d.facts.name == name &&
            (definitions ? d.facts.kind == SymbolKind::Method
                         : d.facts.kind == SymbolKind::Class || d.facts.kind == SymbolKind::Enum))
            all.push_back(std::move(d));
    std::vector<DeclaredType> fitting;
    for (const DeclaredType& d : all)
        if (moduleFits(d.facts.module, wanted)) fitting.push_back(d);
    return fitting.empty() ? all : fitting;
}

std::optional<Resolution> memberOf(const SymbolWorld& world, const std::string& owner, const std::string& wanted,
                                   const std::string& name, int depth, std::vector<TypeRef>* type = nullptr,
                                   std::optional<bool> constObject = std::nullopt) {
    if (depth > kMaxDepth || owner.empty()) return std::nullopt;
    // Of a const and a non-const overload (`node* first()` beside `const
    // node* first() const`) the class declares, the one the object's
    // constness calls: its definition, else its declaration.
    if (constObject) {
        const auto declares = [&name](const DeclaredType& d, bool isConst) {
            return std::any_of(d.facts.members.begin(), d.facts.members.end(),
                               [&](const MemberFacts& m) { return m.name == name && m.isConst == isConst; });
        };
        const std::vector<DeclaredType> bodies = classes(world, owner, wanted, false);
        const bool overloaded = std::any_of(bodies.begin(), bodies.end(), [&](const DeclaredType& d) {
            return declares(d, true) && declares(d, false);
        });
        if (overloaded)
            for (const bool definitions : {true, false})
                for (const DeclaredType& d : definitions ? classes(world, owner, wanted, true) : bodies)
                    for (const MemberFacts& m : d.facts.members)
                        if (m.name == name && m.isConst == *constObject) {
                            if (type) *type = m.type;
                            return place(d.path, m.line, name);
                        }
    }
    for (const DeclaredType& d : classes(world, owner, wanted, true))
        for (const MemberFacts& m : d.facts.members)
            if (m.name == name) {
                if (type) *type = m.type;
                return place(d.path, m.line, name);
            }
    const std::vector<DeclaredType> bodies = classes(world, owner, wanted, false);
    for (const DeclaredType& d : bodies)
        for (const MemberFacts& m : d.facts.members)
            if (m.name == name) {
                if (type) *type = m.type;
                return place(d.path, m.line, name);
            }
    for (const DeclaredType& d : bodies)
        for (const TypeRef& super : d.facts.supers)
            if (auto found = memberOf(world, super.name, "", name, depth + 1, type)) return found;
    return std::nullopt;
}

// The type a member of a class holds.
std::optional<std::string> memberType(const SymbolWorld& world, const std::string& owner, const std::string& wanted,
                                      const std::string& name) {
    std::vector<TypeRef> type;
    if (!memberOf(world, owner, wanted, name, 0, &type) || type.empty()) return std::nullopt;
    return type.front().name;
}

bool declaresClass(const SymbolWorld& world, const std::string& path, const std::string& name);

// Where the code at `node` finds the class `type` names: the class it
// stands in, when that declares a class of the name (`token` in
// `int reader::read(token& t)`), else anywhere.
std::string nestedScope(const SymbolWorld& world, const SyntaxNode& node, const std::string& type) {
    if (const auto owner = enclosingClass(node)) {
        const std::string path = joined(owner->second, owner->first);
        if (declaresClass(world, path, type)) return path;
    }
    return {};
}

// The class an expression's value is of, where its declaration says.
// Whether the object an expression names is const, where the code says:
// `this` in a method, a local or a parameter by its declared type.
std::optional<bool> constObject(const SyntaxNode& expression) {
    const std::string& type = expression.type();
    if (type == "parenthesized_expression" || type == "pointer_expression") {
        const std::vector<SyntaxNode> children = expression.namedChildren();
        if (children.empty()) return std::nullopt;
        return constObject(children.back());
    }
    if (type == "this") {
        for (const SyntaxNode& a : SyntaxWalk::ancestors(expression))
            if (a.type() == "function_definition") {
                const std::optional<SyntaxNode> d = a.child("declarator");
                return d && isConstMethod(*d);
            }
        return std::nullopt;
    }
    if (type == "identifier") {
        const auto declared = local(expression, expression.text());
        if (!declared) return std::nullopt;
        for (const SyntaxNode& c : declared->second.namedChildren())
            if (c.type() == "type_qualifier" && c.text() == "const") return true;
        return false;
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> classOf(const SyntaxNode& expression, const SymbolWorld& world,
                                                           int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const std::string& type = expression.type();
    if (type == "this") return enclosingClass(expression);
    if (type == "parenthesized_expression" || type == "pointer_expression") {
        const std::vector<SyntaxNode> children = expression.namedChildren();
        if (children.empty()) return std::nullopt;
        return classOf(children.back(), world, depth + 1);
    }
    if (type == "identifier") {
        if (const auto declared = local(expression, expression.text())) {
            std::optional<SyntaxNode> typeNode = declared->second.child("type");
            if (!typeNode) return std::nullopt;
            if (const std::optional<std::string> name = typeName(*typeNode))
                return std::pair{*name, nestedScope(world, expression, *name)};
            return std::nullopt;
        }
        if (const auto owner = enclosingClass(expression))
            if (const auto held = memberType(world, owner->first, owner->second, expression.text()))
                return std::pair{*held, nestedScope(world, expression, *held)};
        return std::nullopt;
    }
    if (type == "field_expression") {
        const std::optional<SyntaxNode> argument = expression.child("argument");
        const std::optional<SyntaxNode> field = expression.child("field");
        if (!argument || !field) return std::nullopt;
        const auto owner = classOf(*argument, world, depth + 1);
        if (!owner) return std::nullopt;
        if (const auto held = memberType(world, owner->first, owner->second, field->text()))
            return std::pair{*held, std::string()};
    }
    // A method's call is of the type the method returns: `holder::instance()`
    // of a class's static, `made.next()` of an object's.
    // `new T(...)`, and a cast's (`static_cast<const T*>(p)`), are of the
    // type they name.
    if (type == "new_expression") {
        const std::optional<SyntaxNode> made = expression.child("type");
        if (const std::optional<std::string> name = made ? typeName(*made) : std::nullopt)
            return std::pair{*name, nestedScope(world, expression, *name)};
        return std::nullopt;
    }
    if (type == "call_expression") {
        const std::optional<SyntaxNode> function = expression.child("function");
        if (!function) return std::nullopt;
        if (function->type() == "template_function") {
            static const std::set<std::string, std::less<>> kCasts = {"static_cast", "const_cast", "dynamic_cast",
                                                                      "reinterpret_cast"};
            const std::optional<SyntaxNode> cast = function->child("name");
            const std::optional<SyntaxNode> arguments = function->child("arguments");
            if (!cast || !kCasts.contains(cast->text()) || !arguments) return std::nullopt;
            const std::vector<SyntaxNode> list = arguments->namedChildren();
            if (list.empty()) return std::nullopt;
            const std::optional<SyntaxNode> to = list.front().child("type");
            if (const std::optional<std::string> name = to ? typeName(*to) : std::nullopt)
                return std::pair{*name, nestedScope(world, expression, *name)};
            return std::nullopt;
        }
        // `handle(doc).first()`: a temporary of the class the call names;
        // `first().next()` in a method: the call of its class's method.
        if (function->type() == "identifier") {
            const std::string called = function->text();
            if (!classes(world, called, "", false).empty())
                return std::pair{called, nestedScope(world, expression, called)};
            if (const auto in = enclosingClass(expression))
                if (const auto held = memberType(world, in->first, in->second, called))
                    return std::pair{*held, std::string()};
            return std::nullopt;
        }
        std::optional<std::pair<std::string, std::string>> owner;
        std::string method;
        if (function->type() == "field_expression") {
            const std::optional<SyntaxNode> argument = function->child("argument");
            const std::optional<SyntaxNode> field = function->child("field");
            if (!argument || !field) return std::nullopt;
            owner = classOf(*argument, world, depth + 1);
            method = lastName(*field);
        } else if (function->type() == "qualified_identifier") {
            const std::vector<std::string> scope = scopeOf(*function);
            if (scope.empty()) return std::nullopt;
            const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(expression);
            owner = std::pair{scope.back(), joined(namespaceAt(ancestors), scopePath(scope, scope.size() - 1))};
            method = lastName(*function);
        }
        if (!owner || method.empty()) return std::nullopt;
        if (const auto held = memberType(world, owner->first, owner->second, method))
            return std::pair{*held, std::string()};
    }
    return std::nullopt;
}

// Whether a declaration's preprocessor conditions hold, as far as the
// project and the platform tell: a macro counts as defined where the
// compiler predefines it or the project defines it anywhere, so the branch
// of another platform or of an option nobody sets is not the one the
// compiler reads.
// The macros the compilers of this platform (GCC and Clang on Linux)
// define before any file: the branch under `defined(__GNUC__)` is the one
// read, the one under `defined(_WIN32)` is not.
bool isPredefined(std::string_view macro) {
    static const std::set<std::string, std::less<>> kPredefined = {
        "__GNUC__",          "__GNUC_MINOR__", "__GNUG__",      "__clang__",       "__linux__",
        "__linux",           "linux",          "__unix__",      "__unix",          "unix",
        "__gnu_linux__",     "__ELF__",        "__STDC__",      "__cplusplus",     "__x86_64__",
        "__x86_64",          "__amd64__",      "__LP64__",      "_LP64",           "__CHAR_BIT__",
        "__BYTE_ORDER__",    "__has_include",  "__has_builtin", "__has_attribute", "__has_cpp_attribute",
        "__SIZEOF_INT128__", "__STDC_HOSTED__"};
    return kPredefined.contains(macro);
}

int reachOf(std::string_view declared, std::string_view asking);

// Whether the conditions a declaration stands under hold for the file
// asking: a macro counts as defined where a header or that file itself
// defines it, never where only another source file does (a test that
// defines an option for its own build: `#define LIB_HEADER_ONLY`).
bool active(const SymbolWorld& world, const TypeFacts& facts, std::string_view asking) {
    const auto holds = [&world, asking](std::string_view sign, std::string_view macro) {
        bool defined = isPredefined(macro);
        if (!defined)
            for (const DeclaredType& d : world.types(std::string(kMacroPrefix) + std::string(macro)))
                if (reachOf(d.path, asking) < 3) {
                    defined = true;
                    break;
                }
        return defined == (sign == "+");
    };
    return std::all_of(facts.interfaces.begin(), facts.interfaces.end(), [&](const TypeRef& c) {
        if (c.module != "|") return holds(c.module.value_or("+"), c.name);
        // Any of the alternatives, each its sign and its macro.
        for (std::size_t from = 0; from < c.name.size();) {
            std::size_t bar = c.name.find('|', from);
            if (bar == std::string::npos) bar = c.name.size();
            const std::string_view alternative = std::string_view(c.name).substr(from, bar - from);
            if (!alternative.empty() && holds(alternative.substr(0, 1), alternative.substr(1))) return true;
            from = bar + 1;
        }
        return false;
    });
}

// The active declarations first, each group in its order.
void activeFirst(const SymbolWorld& world, std::vector<DeclaredType>& found, std::string_view asking) {
    std::stable_partition(found.begin(), found.end(),
                          [&world, asking](const DeclaredType& d) { return active(world, d.facts, asking); });
}

// A field a macro's body declares for the code after its use, through the
// macros it uses in turn.
std::optional<Resolution> macroField(const SymbolWorld& world, const std::string& macro, const std::string& name,
                                     std::set<std::string>& seen) {
    if (seen.size() > 16 || !seen.insert(macro).second) return std::nullopt;
    const std::vector<DeclaredType> found = world.types(std::string(kMacroPrefix) + macro);
    for (const DeclaredType& d : found) {
        if (d.facts.name.size() != kMacroPrefix.size() + macro.size() || !d.facts.name.ends_with(macro)) continue;
        for (const MemberFacts& m : d.facts.members)
            if (m.name == name) return place(d.path, m.line, name);
    }
    for (const DeclaredType& d : found) {
        if (d.facts.name.size() != kMacroPrefix.size() + macro.size() || !d.facts.name.ends_with(macro)) continue;
        for (const TypeRef& used : d.facts.supers)
            if (auto field = macroField(world, used.name, name, seen)) return field;
    }
    return std::nullopt;
}

std::optional<Resolution> macroPlace(const SymbolWorld& world, const std::string& name, std::string_view asking) {
    std::vector<DeclaredType> found;
    for (DeclaredType& d : world.types(std::string(kMacroPrefix) + name))
        if (d.facts.name.size() == kMacroPrefix.size() + name.size() && d.facts.name.ends_with(name))
            found.push_back(std::move(d));
    if (found.empty()) return std::nullopt;
    activeFirst(world, found, asking);
    // Among the active ones the asking file's own, then a header's, before
    // another source file's, whose definition only that file sees.
    const auto activeEnd = std::find_if(found.begin(), found.end(),
                                        [&](const DeclaredType& d) { return !active(world, d.facts, asking); });
    const auto nearest =
        std::min_element(found.begin(), activeEnd, [asking](const DeclaredType& a, const DeclaredType& b) {
            return reachOf(a.path, asking) < reachOf(b.path, asking);
        });
    const DeclaredType& d = nearest != activeEnd ? *nearest : found.front();
    return place(d.path, d.facts.line, name);
}

// How far a declaration is from the file asking for it: its own file, then
// a header a translation unit includes, then a header of the project's
// documentation (which no build compiles), and last another source file,
// whose declarations only that file sees (a test's own struct named like
// one of the library's).
int reachOf(std::string_view declared, std::string_view asking) {
    if (declared == asking) return 0;
    const std::size_t slash = declared.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? declared : declared.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    std::string extension(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::set<std::string, std::less<>> kSources = {"c", "cc", "cpp", "cxx", "c++", "m", "mm"};
    if (kSources.contains(extension)) return 3;
    for (std::size_t from = 0; slash != std::string_view::npos && from < slash;) {
        const std::size_t end = std::min(declared.find('/', from), slash);
        std::string folder(declared.substr(from, end - from));
        for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (folder == "doc" || folder == "docs" || folder == "documentation") return 2;
        from = end + 1;
    }
    return 1;
}

std::optional<Resolution> typePlace(const SymbolWorld& world, const std::string& name, const std::string& wanted,
                                    std::string_view asking) {
    std::vector<DeclaredType> found;
    for (DeclaredType& d : world.types(name))
        if (d.facts.name == name && d.facts.kind != SymbolKind::Method) found.push_back(std::move(d));
    if (found.empty()) return std::nullopt;
    activeFirst(world, found, asking);
    // Among the active ones, and among the rest, the nearest reach first.
    std::stable_sort(found.begin(), found.end(), [&](const DeclaredType& a, const DeclaredType& b) {
        const bool activeA = active(world, a.facts, asking);
        const bool activeB = active(world, b.facts, asking);
        if (activeA != activeB) return activeA;
        return reachOf(a.path, asking) < reachOf(b.path, asking);
    });
    const auto fitting = std::find_if(found.begin(), found.end(),
                                      [&wanted](const DeclaredType& d) { return moduleFits(d.facts.module, wanted); });
    const DeclaredType& d = fitting != found.end() ? *fitting : found.front();
    return place(d.path, d.facts.line, name);
}

// Whether `included`, as a file of `from` includes it, names `candidate`:
// beside `from`, else under any folder of the root.
bool includeNames(std::string_view from, std::string_view included, std::string_view candidate) {
    const std::size_t slash = from.rfind('/');
    const std::string beside = slash == std::string_view::npos
                                   ? std::string(included)
                                   : std::string(from.substr(0, slash + 1)) + std::string(included);
    if (candidate == beside || candidate == included) return true;
    return candidate.size() > included.size() && candidate.ends_with(included) &&
           candidate[candidate.size() - included.size() - 1] == '/';
}

// The opening of a namespace a translation unit reads first, as the
// compiler meets it: through the headers the asking file includes before
// the question, in their order, each header's own includes before its
// opening; the asking file's own opening where no header opens it first.
// Only headers that open the namespace are followed, as only their
// includes are known; none when none is found.
std::optional<Resolution> namespacePlace(const SymbolWorld& world, const std::string& name, const SyntaxTree& tree,
                                         std::size_t offset, const std::string& asking) {
    // Each file's first opening, which keeps the includes before it.
    std::map<std::string, const DeclaredType*> first;
    const std::vector<DeclaredType> openings = world.types(std::string(kNamespacePrefix) + name);
    for (const DeclaredType& d : openings) {
        if (d.facts.name.size() != kNamespacePrefix.size() + name.size() || !d.facts.name.ends_with(name)) continue;
        const auto [at, fresh] = first.try_emplace(d.path, &d);
        if (!fresh && d.facts.line < at->second->facts.line) at->second = &d;
    }
    if (first.empty()) return std::nullopt;
    std::set<std::string> seen{asking};
    // Follows one file's includes, then answers its own opening.
    std::function<std::optional<Resolution>(const std::string&, const std::vector<std::string>&, int)> walk =
        [&](const std::string& file, const std::vector<std::string>& includes, int depth) -> std::optional<Resolution> {
        if (depth > kMaxDepth) return std::nullopt;
        for (const std::string& included : includes) {
            for (const auto& [path, opening] : first) {
                if (seen.contains(path) || !includeNames(file, included, path)) continue;
                seen.insert(path);
                std::vector<std::string> next;
                for (const TypeRef& r : opening->facts.supers)
                    if (r.module == kIncludeModule) next.push_back(r.name);
                if (auto found = walk(path, next, depth + 1)) return found;
                return place(path, opening->facts.line, name);
            }
            // A header that opens no such namespace is read through: its
            // own includes may.
            const std::string key = std::string(kIncludesPrefix) + std::string(fileNameOf(included));
            for (const DeclaredType& d : world.types(key)) {
                if (d.facts.name != key || seen.contains(d.path) || !includeNames(file, included, d.path)) continue;
                seen.insert(d.path);
                std::vector<std::string> next;
                for (const TypeRef& r : d.facts.supers)
                    if (r.module == kIncludeModule) next.push_back(r.name);
                if (auto found = walk(d.path, next, depth + 1)) return found;
                break;
            }
        }
        return std::nullopt;
    };
    // The asking file's includes before the question, in its order.
    std::vector<std::string> includes;
    std::vector<SyntaxNode> stack{tree.root()};
    std::vector<SyntaxNode> found;
    while (!stack.empty() && found.size() < 4096) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (n.startByte() >= offset) continue;
        if (n.type() == "preproc_include") {
            found.push_back(n);
            continue;
        }
        if (n.type() != "translation_unit" && !n.type().starts_with("preproc_") && n.type() != "declaration_list" &&
            n.type() != "namespace_definition" && n.type() != "linkage_specification")
            continue;
        const std::vector<SyntaxNode> children = n.namedChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    std::sort(found.begin(), found.end(),
              [](const SyntaxNode& a, const SyntaxNode& b) { return a.startByte() < b.startByte(); });
    for (const SyntaxNode& n : found)
        if (const std::optional<std::string> included = includedPath(n)) includes.push_back(*included);
    if (auto reached = walk(asking, includes, 0)) return reached;
    if (const auto own = first.find(asking); own != first.end()) return place(asking, own->second->facts.line, name);
    return std::nullopt;
}

// Whether the scope `path` declares a class or an enum named `name`.
bool declaresClass(const SymbolWorld& world, const std::string& path, const std::string& name) {
    if (path.empty()) return false;
    const std::vector<DeclaredType> found = world.types(name);
    return std::any_of(found.begin(), found.end(), [&](const DeclaredType& d) {
        return d.facts.name == name && (d.facts.kind == SymbolKind::Class || d.facts.kind == SymbolKind::Enum) &&
               moduleFits(d.facts.module, path);
    });
}

// Whether `using` lines written directly in `scope` reach the code after
// them: a file, a namespace's body or a block.
bool holdsUsings(const SyntaxNode& scope) {
    const std::string& type = scope.type();
    return type == "translation_unit" || type == "declaration_list" || type == "compound_statement";
}

// Whether a using-declaration brings in a whole namespace (`using namespace
// x;`) rather than one name (`using x::y;`).
bool usesNamespace(const SyntaxNode& declaration) {
    for (const SyntaxNode& t : declaration.children())
        if (!t.isNamed() && t.type() == "namespace") return true;
    return false;
}

// The namespaces `using namespace` directives bring into the code at `use`,
// in the scopes around it and before it, nearest first; each as its
// qualifier's segments.
std::vector<std::vector<std::string>> usedNamespaces(const SyntaxNode& use, const std::vector<SyntaxNode>& ancestors) {
    std::vector<std::vector<std::string>> out;
    for (const SyntaxNode& scope : ancestors) {
        if (!holdsUsings(scope)) continue;
        for (const SyntaxNode& c : scope.namedChildren()) {
            if (c.startByte() >= use.startByte()) break;
            if (c.type() != "using_declaration") continue;
            const std::vector<SyntaxNode> named = c.namedChildren();
            if (!usesNamespace(c) || named.empty()) continue;
            std::vector<std::string> segments;
            const std::string text = named.back().text();
            for (std::size_t start = 0; start <= text.size();) {
                const std::size_t end = std::min(text.find("::", start), text.size());
                if (end > start) segments.push_back(text.substr(start, end - start));
                start = end + 2;
            }
            if (!segments.empty()) out.push_back(std::move(segments));
        }
    }
    return out;
}

// The line of a using-declaration before the use, in a scope around it,
// that brings the name in (`using ::testing::_;`): compilers' servers answer
// the name there.
std::optional<std::int64_t> usingDeclarationOf(const SyntaxNode& use, const std::vector<SyntaxNode>& ancestors,
                                               const std::string& name) {
    for (const SyntaxNode& scope : ancestors) {
        if (!holdsUsings(scope)) continue;
        std::optional<std::int64_t> line;
        for (const SyntaxNode& c : scope.namedChildren()) {
            if (c.startByte() >= use.startByte()) break;
            if (c.type() != "using_declaration") continue;
            const std::vector<SyntaxNode> named = c.namedChildren();
            if (usesNamespace(c) || named.empty() || named.back().type() != "qualified_identifier") continue;
            if (lastName(named.back()) == name) line = c.line();
        }
        if (line) return line;
    }
    return std::nullopt;
}

// A name a namespace or a class qualifies: `spdlog::info`, `level::info`,
// `logger::flush_`, `Color::red`.
std::optional<Resolution> qualifiedPlace(const SymbolWorld& world, const std::vector<std::string>& scope,
                                         const std::string& name) {
    if (scope.empty()) return std::nullopt;
    const std::string& owner = scope.back();
    const std::string path = scopePath(scope, scope.size());
    std::optional<Resolution> declaredOnly;
    for (const DeclaredType& d : world.types(std::string(kNamespacePrefix) + owner)) {
        if (!moduleFits(d.facts.module, path)) continue;
        for (const MemberFacts& m : d.facts.members) {
            if (m.name != name) continue;
            if (m.kind != SymbolKind::Method) return place(d.path, m.line, name);
            if (!declaredOnly) declaredOnly = place(d.path, m.line, name);
        }
    }
    if (declaredOnly) return declaredOnly;
    if (auto found = memberOf(world, owner, scopePath(scope, scope.size() - 1), name, 0)) return found;
    for (const DeclaredType& d : world.types(owner))
        if (d.facts.kind == SymbolKind::Enum && d.facts.name == owner)
            for (const MemberFacts& m : d.facts.members)
                if (m.name == name) return place(d.path, m.line, name);
    return std::nullopt;
}

}  // namespace

FileFacts CppReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    FactsCollector collector;
    collector.scope(tree.root(), "", nullptr, 0);
    if (!collector.includes().empty()) {
        TypeFacts included{.name = std::string(kIncludesPrefix) + std::string(fileNameOf(path)),
                           .kind = SymbolKind::Type};
        for (const std::string& header : collector.includes())
            included.supers.push_back({.name = header, .module = std::string(kIncludeModule)});
        collector.out.types.push_back(std::move(included));
    }
    return std::move(collector.out);
}

std::optional<Resolution> CppReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                 const SymbolWorld& world) const {
    const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    const std::string& type = node->type();
    // An annotation macro the parse read as blanks, or a macro the tree
    // holds no name for: the word itself.
    if (!kNameNodes.contains(type) && type != "type_identifier") {
        const std::string_view text = tree.bytes();
        const auto wordByte = [&text](std::size_t at) {
            return std::isalnum(static_cast<unsigned char>(text[at])) != 0 || text[at] == '_';
        };
        std::size_t start = std::min(offset, text.size());
        while (start > 0 && wordByte(start - 1)) --start;
        std::size_t end = start;
        while (end < text.size() && wordByte(end)) ++end;
        if (end == start) return std::nullopt;
        return macroPlace(world, std::string(text.substr(start, end - start)), path);
    }
    const std::optional<SyntaxNode> parent = node->parent();
    if (!parent) return std::nullopt;
    const std::string name = node->text();
    const std::string file(path);

    // Under a qualifier, the qualifier says where to look.
    if (parent->type() == "qualified_identifier" && node->fieldName() == "name") {
        // `a::b::C` as written: the scopes of the outermost qualifier.
        std::optional<SyntaxNode> outer = *parent;
        while (outer->parent() && outer->parent()->type() == "qualified_identifier") outer = outer->parent();
        const std::vector<std::string> scope = scopeOf(*outer);
        // `Traits::width` under a template's type parameter depends on what
        // the template is given: the parameter is all the code says.
        if (!scope.empty())
            if (const auto line = templateParameter(SyntaxWalk::ancestors(*node), scope.front()))
                return place(file, *line, scope.front());
        if (type == "type_identifier")
            if (auto found = typePlace(world, name, scopePath(scope, scope.size()), file)) return found;
        // `lib::widget(3)`: a class the scope declares, where a call names it.
        if (type == "identifier" && declaresClass(world, scopePath(scope, scope.size()), name))
            if (auto found = typePlace(world, name, scopePath(scope, scope.size()), file)) return found;
        return qualifiedPlace(world, scope, name);
    }
    // A qualifier's name (`widget` of `widget::put`): the class it names
    // where one is declared, as a type's name is found; a namespace's is the
    // index's to answer.
    if (type == "namespace_identifier") {
        const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(*node);
        // `T::value_type`: a qualifier that names a template's parameter, or
        // a class or enum of the body (`mark::seen`).
        if (const auto line = templateParameter(ancestors, name)) return place(file, *line, name);
        if (const auto line = localType(*node, ancestors, name)) return place(file, *line, name);
        if (auto found = typePlace(world, name, namespaceAt(ancestors), file)) return found;
        return namespacePlace(world, name, tree, offset, file);
    }
    if (type == "identifier") {
        if (const auto declared = local(*node, name)) return place(file, declared->first.line(), name);
        if (headsMacroUse(*node))
            if (auto found = macroPlace(world, name, file)) return found;
        // `N` of `template <int N>`, or `T(x)` converting to a type parameter.
        if (const auto line = templateParameter(SyntaxWalk::ancestors(*node), name)) return place(file, *line, name);
        if (const auto owner = enclosingClass(*node))
            if (auto found = memberOf(world, owner->first, owner->second, name, 0)) return found;
        for (const auto& [fixture, ns] : macroBodyClasses(*node))
            if (auto found = memberOf(world, fixture, ns, name, 0)) return found;
        if (const std::optional<std::string> head = macroHead(*node)) {
            std::set<std::string> seen;
            if (auto found = macroField(world, *head, name, seen)) return found;
        }
        // A name of the namespace the code stands in.
        const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(*node);
        const std::string ns = namespaceAt(ancestors);
        if (!ns.empty()) {
            std::vector<std::string> scope;
            std::size_t start = 0;
            while (start <= ns.size()) {
                const std::size_t end = std::min(ns.find("::", start), ns.size());
                scope.push_back(ns.substr(start, end - start));
                start = end + 2;
            }
            if (auto found = qualifiedPlace(world, scope, name)) return found;
        }
        if (const auto line = usingDeclarationOf(*node, ancestors, name)) return place(file, *line, name);
        // A name of a namespace the code uses (`using namespace lib;`).
        for (const std::vector<std::string>& used : usedNamespaces(*node, ancestors))
            if (auto found = qualifiedPlace(world, used, name)) return found;
        return macroPlace(world, name, file);
    }
    if (type == "field_identifier") {
        if (parent->type() == "field_expression" && node->fieldName() == "field") {
            const std::optional<SyntaxNode> argument = parent->child("argument");
            if (!argument) return std::nullopt;
            const auto owner = classOf(*argument, world, 0);
            if (!owner) return std::nullopt;
            return memberOf(world, owner->first, owner->second, name, 0, nullptr, constObject(*argument));
        }
        // A constructor's initializer of a member, or a member named in its class.
        if (const auto owner = enclosingClass(*node)) return memberOf(world, owner->first, owner->second, name, 0);
        return std::nullopt;
    }
    if (type == "type_identifier") {
        const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(*node);
        // `entry made(key);` in a body reads as a function's declaration
        // whose parameter types are its arguments: a local of the name is
        // what the argument names.
        if (parent->type() == "parameter_declaration") {
            for (const SyntaxNode& a : ancestors) {
                if (a.type() == "function_definition" || a.type() == "field_declaration_list") break;
                const std::optional<SyntaxNode> above = a.type() == "declaration" ? a.parent() : std::nullopt;
                if (above && above->type() == "compound_statement") {
                    if (const auto declared = local(*node, name)) return place(file, declared->first.line(), name);
                    break;
                }
            }
        }
        if (const auto line = templateParameter(ancestors, name)) return place(file, *line, name);
        if (const auto line = localType(*node, ancestors, name)) return place(file, *line, name);
        // A type the enclosing class declares (`using size_type = ...;` in
        // its body) before the namespace's of the same name.
        if (const auto owner = enclosingClass(*node)) {
            const std::string inClass = joined(owner->second, owner->first);
            const std::vector<DeclaredType> declared = world.types(name);
            if (std::any_of(declared.begin(), declared.end(), [&](const DeclaredType& d) {
                    return d.facts.name == name && d.facts.kind != SymbolKind::Method && d.facts.module == inClass;
                }))
                return typePlace(world, name, inClass, file);
        }
        return typePlace(world, name, namespaceAt(ancestors), file);
    }
    return std::nullopt;
}

std::shared_ptr<SyntaxTree> CppReferences::focusedTree(
    const std::string& text, std::size_t offset, const LanguagePack& pack, const SyntaxTree* previous,
    std::vector<std::pair<std::size_t, std::size_t>>& blanked) const {
    return CppFocus::tree(text, offset, pack, previous, blanked);
}

}  // namespace tolvan
