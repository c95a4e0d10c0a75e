/*
 * Turns a parsed PHP file into the facts the symbol index uses: its types with their members, its
 * functions and its view folder registrations. facts() builds the name resolver first, because
 * type names are qualified by where they stand in the file. It then walks the tree for
 * declarations, walks it again for anonymous classes if the text hints at one, and scans the raw
 * text for view registrations. declaration() collects written members before those declared in
 * docblock tags. Native types take precedence over documented ones.
 */
#include "TolvanSymbols/lang/php/PHPFacts.h"

#include <cctype>
#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/lang/php/PHPNames.h"
#include "TolvanSymbols/lang/templates/TemplateNames.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::PHPFacts {
namespace {

// The group numbers say which capture holds the folder and which the name, because the two call
// forms take these arguments in opposite order.
struct PHPViewPattern {
    std::unique_ptr<icu::RegexPattern> regex;
    int pathGroup = 0;
    int nameGroup = 0;
};

// Compiled once; a pattern the engine refuses is left out.
const std::vector<PHPViewPattern>& viewPatterns() {
    static const std::vector<PHPViewPattern> patterns = [] {
        // `loadViewsFrom(__DIR__.'/../views', 'blog')` matches the first pattern with group 1 as
        // the folder and group 2 as the name. `addNamespace('blog', __DIR__.'/../views')` matches
        // the second, where they are swapped.
        const struct {
            const char* text;
            int path;
            int name;
        } sources[] = {
            {R"((?:loadViewsFrom|addPath)\(\s*__DIR__\s*\.\s*['"]([^'"]*)['"]\s*,\s*['"]([^'"]+)['"])", 1, 2},
            {R"(addNamespace\(\s*['"]([^'"]+)['"]\s*,\s*__DIR__\s*\.\s*['"]([^'"]*)['"])", 2, 1},
        };
        std::vector<PHPViewPattern> compiled;
        for (const auto& s : sources) {
            // A fresh status for each pattern is required: ICU calls return at once when handed a
            // failed status, so one bad pattern would otherwise stop the later ones from
            // compiling.
            UErrorCode status = U_ZERO_ERROR;
            UParseError error;
            std::unique_ptr<icu::RegexPattern> regex(
                icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(s.text), 0, error, status));
            if (U_SUCCESS(status) && regex) compiled.push_back({std::move(regex), s.path, s.name});
        }
        return compiled;
    }();
    return patterns;
}

// `at` is the name node, not the whole declaration, so the line points to the name even when
// attributes or modifiers stand on earlier lines.
MemberFacts phpMember(std::string name, SymbolKind kind, const SyntaxNode& at, bool isStatic,
                      std::vector<TypeRef> type = {}) {
    return MemberFacts{std::move(name), kind, at.line(), isStatic, std::move(type)};
}

std::vector<TypeRef> documentedType(const std::vector<TypeRef>& declared, const SyntaxNode& node, const char* tag,
                                    const PHPNames& names) {
    // The docblock is consulted only when the native type gave no refs, so the two are not merged.
    if (!declared.empty()) return declared;
    const auto doc = PHPNaming::docComment(node);
    if (!doc) return {};
    std::vector<TypeRef> types = PHPNaming::docTypes(*doc, tag, std::nullopt, node, names);
    // The lists it names, for a foreach over what the member holds or returns.
    for (TypeRef& element : PHPNaming::docTypes(*doc, tag, std::nullopt, node, names, true))
        types.push_back(PHPNaming::listOf(std::move(element)));
    return types;
}

// Adds the method and, for a constructor, the properties its promoted parameters declare:
// `__construct(private Repo $repo)` yields the method and a property repo of type Repo.
void addMethod(const SyntaxNode& x, const PHPNames& names, std::vector<MemberFacts>& members) {
    const auto name = x.child("name");
    if (!name) return;
    members.push_back(
        phpMember(name->text(), SymbolKind::Method, *name, PHPNaming::isStatic(x),
                  documentedType(PHPNaming::typeRefs(x.child("return_type"), names), x, "@return", names)));
    const auto parameters = x.child("parameters");
    // PHP method names ignore case, so `__Construct` is a constructor too.
    if (lowercased(name->text()) != "__construct" || !parameters) return;
    for (const SyntaxNode& p : parameters->namedChildren()) {
        if (p.type() != "property_promotion_parameter") continue;
        const auto variable = p.child("name");
        if (!variable) continue;
        // The first named child of the variable is its name without the dollar sign, the form used
        // for all property names here.
        const std::vector<SyntaxNode> inner = variable->namedChildren();
        if (inner.empty()) continue;
        members.push_back(phpMember(inner.front().text(), SymbolKind::Property, inner.front(), false,
                                    PHPNaming::typeRefs(p.child("type"), names)));
    }
}

void addProperties(const SyntaxNode& x, const PHPNames& names, std::vector<MemberFacts>& members) {
    // Type and static flag belong to the statement, so they are read once and shared: `private
    // static Foo $a, $b;` gives two static properties of type Foo.
    const std::vector<TypeRef> type = documentedType(PHPNaming::typeRefs(x.child("type"), names), x, "@var", names);
    const bool isStatic = PHPNaming::isStatic(x);
    for (const SyntaxNode& e : x.namedChildren()) {
        if (e.type() != "property_element") continue;
        auto variable = e.child("name");
        // The variable is first sought by field name and then by node type, so an element that
        // does not label its variable still counts.
        if (!variable) variable = e.firstChild("variable_name");
        if (!variable) continue;
        const std::vector<SyntaxNode> inner = variable->namedChildren();
        if (inner.empty()) continue;
        members.push_back(phpMember(inner.front().text(), SymbolKind::Property, inner.front(), isStatic, type));
    }
}

// The rows of a declaration's docblock, each with its line.
template <typename Row>
void forEachDocRow(const SyntaxNode& d, std::string_view wanted, const Row& row) {
    // Only a comment directly before the declaration is read, and it must open as a docblock. The
    // search for the wanted tag spares the row loop for comments without it.
    const auto comment = d.previousNamedSibling();
    if (!comment || comment->type() != "comment") return;
    const std::string text = comment->text();
    if (!text.starts_with("/**") || text.find(wanted) == std::string::npos) return;
    std::int64_t line = comment->line();
    for (std::size_t start = 0; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        // The last row has no newline and ends with the text; start then passes the size and the
        // loop stops.
        if (end == std::string::npos) end = text.size();
        row(std::string_view(text).substr(start, end - start), line, *comment);
        start = end + 1;
    }
}

// A class's docblock `@method [static] [Type] name(...)` tags declare the
// methods its __call or __callStatic answers: members like written ones, at
// the tag's line, returning the type the tag names.
void addTaggedMethods(const SyntaxNode& d, const PHPNames& names, std::vector<MemberFacts>& members) {
    forEachDocRow(d, "@method", [&](std::string_view row, std::int64_t line, const SyntaxNode& comment) {
        const std::size_t tag = row.find("@method");
        if (tag == std::string_view::npos) return;
        // The 7 is the length of "@method". The next character must be white space, so a longer
        // tag with the same beginning is refused, and the parenthesis marks where the name ends.
        const std::string_view rest = row.substr(tag + 7);
        const std::size_t paren = rest.find('(');
        if (rest.empty() || !std::isspace(static_cast<unsigned char>(rest.front())) || paren == std::string_view::npos)
            return;
        std::vector<std::string> words;
        for (const std::string& w : PHPNaming::docTokens(rest.substr(0, paren))) words.push_back(w);
        bool isStatic = false;
        // In `@method static User find($id)` the words are static, User and find, so the flag is
        // set and User and find remain. At least two words are needed, so `@method static()`
        // declares a method called static.
        if (words.size() >= 2 && words.front() == "static") {
            isStatic = true;
            words.erase(words.begin());
        }
        // One word is a name, two are a type and a name. More cannot be told apart, so the row is
        // skipped; the return leaves just this row.
        if (words.empty() || words.size() > 2) return;
        const std::string& name = words.back();
        if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name.front())) || name.front() == '_')) return;
        std::vector<TypeRef> type;
        if (words.size() == 2) type = PHPNaming::typeRefs(words.front(), comment, names, true);
        members.push_back(MemberFacts{name, SymbolKind::Method, line, isStatic, std::move(type)});
    });
}

// `@property [Type] $name`, `@property-read` and `@property-write` declare
// the properties __get and __set answer (a model's columns): members like
// written ones, at the tag's line, of the type the tag names.
void addTaggedProperties(const SyntaxNode& d, const PHPNames& names, std::vector<MemberFacts>& members) {
    forEachDocRow(d, "@property", [&](std::string_view row, std::int64_t line, const SyntaxNode& comment) {
        const std::vector<std::string> words = PHPNaming::docTokens(row);
        // The tag is searched for among the words because comment markers may come before it. The
        // bound guarantees that a word follows the tag.
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            const std::string& tag = words[i];
            if (tag != "@property" && tag != "@property-read" && tag != "@property-write") continue;
            // The type may be left out: the name is the tag's first or second word.
            const std::size_t at = words[i + 1].starts_with('$') ? i + 1 : i + 2;
            // A row without a `$name` in either place declares nothing. The length test rejects a
            // lone dollar sign, so the name is not empty when its first character is read below.
            if (at >= words.size() || words[at].size() < 2 || !words[at].starts_with('$')) return;
            const std::string name = words[at].substr(1);
            if (!(std::isalpha(static_cast<unsigned char>(name.front())) || name.front() == '_')) return;
            std::vector<TypeRef> type;
            if (at == i + 2) {
                // Rebuilds the row as a small docblock of its own, so docTypes sees this tag alone
                // and not another property's tag in the same comment. The second call adds the
                // element types as lists, as documentedType does.
                const std::string doc = "/** " + tag + " " + words[i + 1] + " " + words[at] + " */";
                type = PHPNaming::docTypes(doc, tag, name, comment, names);
                for (TypeRef& element : PHPNaming::docTypes(doc, tag, name, comment, names, true))
                    type.push_back(PHPNaming::listOf(std::move(element)));
            }
            members.push_back(MemberFacts{name, SymbolKind::Property, line, false, std::move(type)});
            return;
        }
    });
}

std::optional<TypeFacts> declaration(const SyntaxNode& d, const PHPNames& names) {
    const std::string& type = d.type();
    // An anonymous class has no name node, so the class node itself stands in for it and supplies
    // the line, while the name is generated.
    const auto name = type == "anonymous_class" ? std::optional<SyntaxNode>(d) : d.child("name");
    if (!name) return std::nullopt;
    TypeFacts facts;
    facts.name = type == "anonymous_class" ? PHPNaming::anonymousClassName(d) : name->text();
    facts.kind = type == "interface_declaration" ? SymbolKind::Interface
                 : type == "trait_declaration"   ? SymbolKind::Trait
                 : type == "enum_declaration"    ? SymbolKind::Enum
                                                 : SymbolKind::Class;
    facts.module = names.region(d.startByte()).namespaceName;
    facts.line = name->line();
    // Needs the name and module set above. It is exact because it means this declaration, and enum
    // cases and constants use it as their type.
    const TypeRef self{.name = facts.name, .module = facts.module, .exact = true};
    // Names are qualified with their byte offset, since the namespace and imports in force depend
    // on the position in the file.
    if (const auto clause = d.firstChild("class_interface_clause"))
        for (const SyntaxNode& c : clause->namedChildren())
            facts.interfaces.push_back(PHPNaming::typeRef(names.qualify(c.text(), c.startByte())));
    std::vector<TypeRef> traits;
    if (const auto body = d.child("body")) {
        for (const SyntaxNode& x : body->namedChildren()) {
            const std::string& member = x.type();
            if (member == "use_declaration") {
                for (const SyntaxNode& c : x.namedChildren())
                    if (c.type() == "name" || c.type() == "qualified_name")
                        traits.push_back(PHPNaming::typeRef(names.qualify(c.text(), c.startByte())));
            } else if (member == "method_declaration") {
                addMethod(x, names, facts.members);
            } else if (member == "property_declaration") {
                addProperties(x, names, facts.members);
            } else if (member == "const_declaration") {
                // One const statement may declare several constants, each becoming its own member.
                // They are marked static because they are reached through the class.
                for (const SyntaxNode& e : x.namedChildren()) {
                    if (e.type() != "const_element") continue;
                    if (const auto constant = e.firstChild("name"))
                        facts.members.push_back(phpMember(
                            constant->text(), SymbolKind::Constant, *constant, true,
                            type == "enum_declaration" ? std::vector<TypeRef>{self} : std::vector<TypeRef>{}));
                }
            } else if (member == "enum_case") {
                if (const auto c = x.child("name"))
                    facts.members.push_back(phpMember(c->text(), SymbolKind::Constant, *c, true, {self}));
            }
        }
    }
    addTaggedMethods(d, names, facts.members);
    addTaggedProperties(d, names, facts.members);
    // Traits go before the parents, which follows PHP, where a trait's method overrides an
    // inherited one. The parents are copied and not moved because the docblock step still reads
    // them.
    facts.supers = std::move(traits);
    const std::vector<TypeRef> parents = PHPNaming::supers(d, names);
    facts.supers.insert(facts.supers.end(), parents.begin(), parents.end());
    if (const auto doc = PHPNaming::docComment(d)) {
        // A mixin's members are offered through the interface list. `@see` counts only under a
        // parent named Facade, where it names the class behind the facade; elsewhere it is a mere
        // cross-reference.
        std::vector<std::string> tags{"@mixin"};
        for (const TypeRef& p : parents)
            if (p.name == "Facade") tags.push_back("@see");
        for (TypeRef& r : PHPNaming::classDocTypes(*doc, tags, d, names)) facts.interfaces.push_back(std::move(r));
    }
    return facts;
}

// Whether `new class` stands anywhere in the text (comments and strings
// included: it only spares files without one a walk of their whole tree).
bool phpMentionsAnonymousClass(std::string_view text) {
    // Checks the text before each "class": white space is skipped backwards and "new" must end
    // there, so `new  class` passes and `newclass` does not. A false hit such as `renew class`
    // only costs a walk.
    for (std::size_t at = text.find("class"); at != std::string_view::npos; at = text.find("class", at + 1)) {
        std::size_t before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(text[before - 1]))) --before;
        if (before < at && before >= 3 && text.substr(before - 3, 3) == "new") return true;
    }
    return false;
}

}  // namespace

FileFacts facts(const SyntaxTree& tree, std::string_view path) {
    const PHPNames names = PHPNames::build(tree);
    FileFacts out;
    // An explicit stack keeps deeply nested code from using up the call stack. Children go on with
    // the first on top, so facts come out in source order.
    std::vector<SyntaxNode> stack{tree.root()};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        const std::string& type = node.type();
        // A class node's children are still pushed afterwards, unlike a function's, and its
        // methods are cut off by the branch below.
        if (PHPNaming::isClassDeclarationNode(type)) {
            if (auto d = declaration(node, names)) out.types.push_back(std::move(*d));
        } else if (type == "function_definition") {
            if (const auto name = node.child("name"))
                out.functions.push_back(phpMember(
                    name->text(), SymbolKind::Function, *name, false,
                    documentedType(PHPNaming::typeRefs(node.child("return_type"), names), node, "@return", names)));
            continue;
        } else if (type == "method_declaration" || type == "anonymous_function" || type == "arrow_function") {
            continue;  // what a function body declares is not the file's
        }
        node.pushNamedChildrenFirstOnTop(stack);
    }
    // Anonymous classes stand inside function bodies as often as not: they
    // are looked for everywhere, in files that have one.
    if (phpMentionsAnonymousClass(tree.bytes())) {
        // This walk enters function bodies, which the first one skips. Children are pushed in
        // reverse to keep source order, and the types found follow those of the first walk.
        std::vector<SyntaxNode> all{tree.root()};
        while (!all.empty()) {
            const SyntaxNode node = all.back();
            all.pop_back();
            if (node.type() == "anonymous_class")
                if (auto d = declaration(node, names)) out.types.push_back(std::move(*d));
            const std::vector<SyntaxNode> children = node.namedChildren();
            all.insert(all.end(), children.rbegin(), children.rend());
        }
    }
    out.registrations = viewRegistrations(tree.bytes(), path);
    return out;
}

// Works on text alone, with no syntax tree. Results are grouped by pattern and follow source order
// only within each group.
std::vector<Registration> viewRegistrations(std::string_view text, std::string_view path) {
    std::vector<Registration> out;
    // Both patterns contain `__DIR__`, so a text without it cannot match and is spared the
    // conversion to UTF-16.
    if (text.find("__DIR__") == std::string_view::npos) return out;
    // `__DIR__` is the file's own folder. For `app/P.php` and a captured `/../views` the string to
    // normalize is "app//../views"; a path without a slash gives an empty folder part.
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string_view::npos ? "" : std::string(path.substr(0, slash));
    // The subject must outlive the matchers, because an ICU matcher refers to its input and does
    // not copy it.
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    for (const PHPViewPattern& pattern : viewPatterns()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern.regex->matcher(subject, status));
        if (U_FAILURE(status) || !matcher) continue;
        while (matcher->find(status) && U_SUCCESS(status)) {
            std::string folder;
            std::string name;
            matcher->group(pattern.pathGroup, status).toUTF8String(folder);
            matcher->group(pattern.nameGroup, status).toUTF8String(name);
            const std::int32_t start = matcher->start(status);
            // One check covers the calls above, since ICU leaves a failed status as it is. A
            // failure ends this pattern, and the next one starts with a new status.
            if (U_FAILURE(status)) break;
            std::int64_t line = 1;
            for (std::int32_t i = 0; i < start; ++i)
                if (subject.charAt(i) == u'\n') ++line;
            out.push_back(Registration{.kind = RegistrationKind::Views,
                                       .name = std::move(name),
                                       .folder = TemplateNames::normalizedPath(dir + "/" + folder),
                                       .line = line});
        }
    }
    return out;
}

}  // namespace tolvan::PHPFacts
