#include "TolvanSymbols/lang/typescript/JSDocTypes.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_set>
#include <utility>

#include "TolvanSymbols/lang/typescript/TSInlineTypes.h"
#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/lang/typescript/TSTyper.h"

namespace tolvan::JSDocTypes {
namespace {

// Types of the language itself, which no file declares.
const std::unordered_set<std::string_view> kJSDocBuiltinTypes = {
    "string",   "number",   "boolean",  "null",   "undefined", "void",  "any",  "unknown", "object",
    "Object",   "Function", "function", "symbol", "bigint",    "never", "true", "false",   "this",
    "String",   "Number",   "Boolean",  "Symbol", "Array",     "Map",   "Set",  "Record",  "Partial",
    "Readonly", "RegExp",   "Date",     "Error",  "*",         "?"};

// Where a declaration's comment may stand: the statement or member that
// holds it, reached through the nodes that only wrap it.
const std::unordered_set<std::string_view> kJSDocWrappers = {"assignment_expression",
                                                             "variable_declarator",
                                                             "lexical_declaration",
                                                             "variable_declaration",
                                                             "expression_statement",
                                                             "export_statement",
                                                             "pair",
                                                             "parenthesized_expression"};
// The climb of docComment ends below one of these: the child reached there is the statement or
// member that a comment can directly precede.
const std::unordered_set<std::string_view> kJSDocContainers = {"program", "statement_block", "class_body", "object"};

// ASCII letters, digits, `_` and `$` only. A dot ends a name, so code that wants dotted paths has
// to look for the dot itself.
bool jsdocNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// The star is skipped along with the white space because continued comment lines begin with one; a
// tag's type or name may therefore stand on the next line.
void jsdocSkipSpace(std::string_view text, std::size_t& at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' || text[at] == '*'))
        ++at;
}

// The text inside the braces that open at `at`, which moves past them.
std::optional<std::string_view> jsdocBraced(std::string_view text, std::size_t& at) {
    // `at` must be on the opening brace and stays unchanged on failure. Counting depth keeps inner
    // braces: `{{ id: number }} x` gives `{ id: number }` and leaves `at` just after the second
    // closing brace. An unclosed brace gives none.
    if (at >= text.size() || text[at] != '{') return std::nullopt;
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        else if (text[i] == '}' && --depth == 0) {
            const std::string_view inside = text.substr(at + 1, i - at - 1);
            at = i + 1;
            return inside;
        }
    }
    return std::nullopt;
}

// Narrows the view without copying, so the result still points into the same text.
// jsdocLiteralKeyLine depends on that.
std::string_view jsdocTrim(std::string_view text) {
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\n' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The positions just after each `@tag` that is not the start of a longer tag.
std::vector<std::size_t> jsdocTags(std::string_view comment, std::string_view tag) {
    std::vector<std::size_t> out;
    const std::string marker = "@" + std::string(tag);
    for (std::size_t at = comment.find(marker); at != std::string_view::npos; at = comment.find(marker, at + 1)) {
        const std::size_t end = at + marker.size();
        // Keeps `@prop` from matching inside `@property`, and `@return` inside `@returns`: the
        // next character would continue the name.
        if (end < comment.size() && jsdocNameChar(comment[end])) continue;
        out.push_back(end);
    }
    return out;
}

// `import('spec')` with an optional `.Member` after it.
std::optional<Named> jsdocImportType(std::string_view text) {
    if (!text.starts_with("import(")) return std::nullopt;
    // 7 is the length of `import(`, so scanning starts at the first character after the bracket.
    std::size_t at = 7;
    jsdocSkipSpace(text, at);
    if (at >= text.size() || (text[at] != '\'' && text[at] != '"' && text[at] != '`')) return std::nullopt;
    const char quote = text[at];
    const std::size_t close = text.find(quote, at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string specifier(text.substr(at + 1, close - at - 1));
    at = close + 1;
    jsdocSkipSpace(text, at);
    if (at >= text.size() || text[at] != ')') return std::nullopt;
    ++at;
    // Without a member the name stays empty, meaning the module as a whole. importTypedefs and
    // namedTypes both drop such a result.
    if (at >= text.size() || text[at] != '.') return Named{"", specifier};
    const std::string_view member = text.substr(at + 1);
    // One plain name only: `import('./m').A` passes, while `.A.B` or `.A<T>` gives none.
    for (char c : member)
        if (!jsdocNameChar(c)) return std::nullopt;
    return Named{std::string(member), specifier};
}

// The parts of a union at its top level.
std::vector<std::string_view> jsdocUnionParts(std::string_view type) {
    // A bar inside brackets does not split: `string|Map<a|b, c>` gives `string` and `Map<a|b, c>`.
    // Parts are not trimmed, and a type without a bar comes back as a single part.
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < type.size(); ++i) {
        const char c = type[i];
        if (c == '(' || c == '<' || c == '{' || c == '[') ++depth;
        else if (c == ')' || c == '>' || c == '}' || c == ']') --depth;
        else if (c == '|' && depth == 0) {
            parts.push_back(type.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(type.substr(start));
    return parts;
}

}  // namespace

// For `const f = () => {}` the climb goes from the function to the declarator, then to the
// declaration, whose parent is the program; the comment before the declaration is the answer. It
// gives up after eight levels.
std::optional<SyntaxNode> docComment(const SyntaxNode& node) {
    SyntaxNode current = node;
    for (int climbs = 0; climbs < 8; ++climbs) {
        const std::optional<SyntaxNode> parent = current.parent();
        if (!parent) return std::nullopt;
        if (kJSDocContainers.contains(parent->type())) {
            // Only the nearest named sibling counts, so a line comment between the doc comment and
            // the declaration hides the doc comment.
            const std::optional<SyntaxNode> before = current.previousNamedSibling();
            if (before && before->type() == "comment" && before->text().starts_with("/**")) return before;
            return std::nullopt;
        }
        // Stops at other parents, such as the arguments of a call, so that a callback does not
        // take the comment of the statement around it.
        if (!kJSDocWrappers.contains(parent->type())) return std::nullopt;
        current = *parent;
    }
    return std::nullopt;
}

namespace {

// The first tag that has a braced type and names exactly this parameter wins; a tag without a type
// is passed over. The result is a view into `comment`.
std::optional<std::string_view> jsdocParamType(std::string_view comment, std::string_view name) {
    for (std::size_t at : jsdocTags(comment, "param")) {
        jsdocSkipSpace(comment, at);
        const auto type = jsdocBraced(comment, at);
        if (!type) continue;
        jsdocSkipSpace(comment, at);
        // An optional parameter is written `[name]` or `[name=1]`. Only the opening bracket needs
        // skipping, because the name ends at the `=` or `]` anyway.
        const bool optional = at < comment.size() && comment[at] == '[';
        if (optional) ++at;
        const std::size_t start = at;
        while (at < comment.size() && jsdocNameChar(comment[at])) ++at;
        if (comment.substr(start, at - start) != name) continue;
        // `name.field` documents a field of the parameter, not the parameter.
        if (at < comment.size() && comment[at] == '.') continue;
        return jsdocTrim(*type);
    }
    return std::nullopt;
}

// A tag without braces does not end the search; the next one of the same name is tried.
std::optional<std::string_view> jsdocTagType(std::string_view comment, std::string_view tag) {
    for (std::size_t at : jsdocTags(comment, tag)) {
        jsdocSkipSpace(comment, at);
        if (const auto type = jsdocBraced(comment, at)) return jsdocTrim(*type);
    }
    return std::nullopt;
}

// `@returns` is preferred wherever it stands, and `@return` is read only when no `@returns` has a
// type.
std::optional<std::string_view> jsdocReturnType(std::string_view comment) {
    if (auto type = jsdocTagType(comment, "returns")) return type;
    return jsdocTagType(comment, "return");
}

// The line of `key` in an object type literal (`{ key: T, other?: U }`)
// written at `type` inside the comment node.
std::optional<std::int64_t> jsdocLiteralKeyLine(const SyntaxNode& comment, std::string_view text, std::string_view type,
                                                std::string_view key) {
    // `type` must be a view into `text`, which must be the full text of `comment`. Only a type
    // that is itself an object literal, with braces at both ends, has keys to find.
    if (type.size() < 2 || type.front() != '{' || type.back() != '}') return std::nullopt;
    int depth = 0;
    for (std::size_t i = 0; i < type.size(); ++i) {
        const char c = type[i];
        if (c == '{' || c == '(' || c == '<' || c == '[') {
            ++depth;
            continue;
        }
        if (c == '}' || c == ')' || c == '>' || c == ']') {
            --depth;
            continue;
        }
        // Depth 1 is directly inside the outer braces. In `{ tags: { id: string } }` the key `id`
        // lies at depth 2 and is not found, while `tags` is.
        if (depth != 1 || !jsdocNameChar(c) || (i > 0 && jsdocNameChar(type[i - 1]))) continue;
        std::size_t end = i;
        while (end < type.size() && jsdocNameChar(type[end])) ++end;
        std::size_t after = end;
        if (after < type.size() && type[after] == '?') ++after;
        while (after < type.size() && type[after] == ' ') ++after;
        // The colon tells a key from a type name at the same depth: in `{ id: string }` the word
        // `string` has no colon after it.
        if (type.substr(i, end - i) == key && after < type.size() && type[after] == ':') {
            // The distance between the two views' pointers is the type's place in the comment,
            // which is meaningful only because both share one buffer.
            const std::size_t offset = static_cast<std::size_t>(type.data() - text.data()) + i;
            std::int64_t line = comment.line();
            // The comment's own line plus the line breaks before the key: with the comment at 10
            // and two breaks before the key, the answer is 12.
            for (std::size_t k = 0; k < offset; ++k) line += text[k] == '\n' ? 1 : 0;
            return line;
        }
        // Jumps to the last character of the word; the loop's own increment then moves past it.
        i = end - 1;
    }
    return std::nullopt;
}

}  // namespace

// Copies the view, so the result stays valid after the comment's text is gone.
std::optional<std::string> paramType(std::string_view comment, std::string_view name) {
    if (const auto type = jsdocParamType(comment, name)) return std::string(*type);
    return std::nullopt;
}

std::optional<std::string> tagType(std::string_view comment, std::string_view tag) {
    if (const auto type = jsdocTagType(comment, tag)) return std::string(*type);
    return std::nullopt;
}

// `@typedef {import('./m').Foo} Bar` gives the local name `Bar`, the specifier `./m` and the
// imported name `Foo`.
std::vector<Typedef> importTypedefs(std::string_view comment) {
    std::vector<Typedef> out;
    for (std::size_t at : jsdocTags(comment, "typedef")) {
        jsdocSkipSpace(comment, at);
        const auto type = jsdocBraced(comment, at);
        if (!type) continue;
        jsdocSkipSpace(comment, at);
        const std::size_t start = at;
        while (at < comment.size() && jsdocNameChar(comment[at])) ++at;
        const std::string_view name = comment.substr(start, at - start);
        const auto imported = jsdocImportType(jsdocTrim(*type));
        // A typedef of any other type ends here, including the `{Object}` ones that objectTypedefs
        // reads. The specifier can be dereferenced below because jsdocImportType sets it in each
        // result.
        if (name.empty() || !imported || imported->name.empty()) continue;
        out.push_back(Typedef{std::string(name), *imported->specifier, imported->name});
    }
    return out;
}

// Builds one interface for each `@typedef {Object} Name`, with the `@property` tags that follow it
// as members. Further interfaces are added for dotted properties.
std::vector<TypeFacts> objectTypedefs(const SyntaxNode& comment, const TSNames& names) {
    // Owns the text that the views and positions below refer to, so it has to live until the
    // function returns.
    const std::string text = comment.text();
    const std::string_view view = text;
    const auto lineAt = [&](std::size_t at) {
        return comment.line() + static_cast<std::int64_t>(std::count(view.begin(), view.begin() + at, '\n'));
    };
    // A tag's `{T} name` (the name maybe in brackets, as an optional
    // property writes it), or none.
    const auto typedName = [&](std::size_t at) -> std::optional<std::pair<std::string_view, std::size_t>> {
        jsdocSkipSpace(view, at);
        const auto type = jsdocBraced(view, at);
        if (!type) return std::nullopt;
        jsdocSkipSpace(view, at);
        if (at < view.size() && view[at] == '[') ++at;
        const std::size_t start = at;
        while (at < view.size() && jsdocNameChar(view[at])) ++at;
        if (at == start) return std::nullopt;
        // Returns where the name starts rather than the name, because callers need the position
        // for the line and decide themselves whether dots belong to the name.
        return std::make_pair(jsdocTrim(*type), start);
    };
    std::vector<std::size_t> properties = jsdocTags(view, "property");
    for (std::size_t at : jsdocTags(view, "prop")) properties.push_back(at);
    // The two spellings were collected separately; sorting restores the order of the text, so that
    // a property comes before the dotted ones written after it.
    std::sort(properties.begin(), properties.end());
    const std::vector<std::size_t> typedefs = jsdocTags(view, "typedef");
    std::vector<TypeFacts> out;
    for (std::size_t i = 0; i < typedefs.size(); ++i) {
        const auto declared = typedName(typedefs[i]);
        // Only the exact words `Object` and `object` start a typedef with listed properties.
        if (!declared || (declared->first != "Object" && declared->first != "object")) continue;
        std::size_t end = declared->second;
        while (end < view.size() && jsdocNameChar(view[end])) ++end;
        TypeFacts type{std::string(view.substr(declared->second, end - declared->second)),
                       names.module,
                       SymbolKind::Interface,
                       lineAt(declared->second),
                       {},
                       {},
                       {}};
        // Properties belong to a typedef up to the next `@typedef` tag, even when that next one is
        // itself skipped for its type.
        const std::size_t until = i + 1 < typedefs.size() ? typedefs[i + 1] : view.size();
        // A dotted name (`nested.inner`) is a property of the property
        // before it: a type of its own named by the path, which that
        // property's type names.
        std::deque<TypeFacts> nested;  // stays in place as it grows
        // Finds or makes the type that holds a path's members; the empty path is the typedef
        // itself. For `user` in typedef `T` it finds the member `user` of `T`, makes `T.user` on
        // that member's line, and adds a reference to it to the member's type. A second property
        // below `user` finds the type already made.
        std::function<TypeFacts*(const std::string&)> holder = [&](const std::string& path) -> TypeFacts* {
            if (path.empty()) return &type;
            for (TypeFacts& t : nested)
                if (t.name == type.name + "." + path) return &t;
            const std::size_t dot = path.rfind('.');
            TypeFacts* parent = holder(dot == std::string::npos ? std::string() : path.substr(0, dot));
            const std::string last = dot == std::string::npos ? path : path.substr(dot + 1);
            const auto owner = std::find_if(parent->members.begin(), parent->members.end(),
                                            [&](const MemberFacts& m) { return m.name == last; });
            if (owner == parent->members.end()) return nullptr;
            TypeFacts made{type.name + "." + path, names.module, SymbolKind::Interface, owner->line, {}, {}, {}};
            owner->type.push_back(names.localRef(made.name));
            nested.push_back(std::move(made));
            return &nested.back();
        };
        for (std::size_t at : properties) {
            // `end` is just past the typedef's name, so this keeps the properties between that
            // name and the next typedef.
            if (at < end || at >= until) continue;
            const auto property = typedName(at);
            if (!property) continue;
            // Scans again from the start of the name, this time across dots, as typedName stops at
            // the first one. Trailing dots are then dropped, so `name.` counts as `name`.
            std::size_t stop = property->second;
            while (stop < view.size() && (jsdocNameChar(view[stop]) || view[stop] == '.')) ++stop;
            std::string path(view.substr(property->second, stop - property->second));
            while (path.ends_with('.')) path.pop_back();
            const std::size_t dot = path.rfind('.');
            // For `user.id` the holder is that of `user` and the member becomes `id`; a name
            // without a dot goes straight into the typedef.
            TypeFacts* into = holder(dot == std::string::npos ? std::string() : path.substr(0, dot));
            if (!into) continue;
            std::vector<TypeRef> refs;
            for (const Named& n : namedTypes(property->first))
                refs.push_back(n.specifier ? names.reference(n.name, *n.specifier) : names.typeRef(n.name));
            // Growing `members` can move the elements in it, which is harmless here because holder
            // returns pointers to types, not to members.
            into->members.push_back(MemberFacts{dot == std::string::npos ? path : path.substr(dot + 1),
                                                SymbolKind::Property, lineAt(property->second), false,
                                                std::move(refs)});
        }
        // Moved out only after the property loop, because holder refers to `type` and the nested
        // types add references to its members.
        out.push_back(std::move(type));
        for (TypeFacts& t : nested) out.push_back(std::move(t));
    }
    return out;
}

// Lists the declared names in a type, in order and with duplicates kept:
// `?User|Promise<Item|null>` gives `User` and `Item`. Built-in types are left out, so a type such
// as `string` gives an empty list.
std::vector<Named> namedTypes(std::string_view type) {
    std::vector<Named> out;
    type = jsdocTrim(type);
    while (type.size() >= 2 && type.front() == '(' && type.back() == ')')
        type = jsdocTrim(type.substr(1, type.size() - 2));
    for (std::string_view part : jsdocUnionParts(type)) {
        // The marks for nullable, non-null and optional are not part of a name: `?Foo`, `!Foo` and
        // `Foo=` all become `Foo`.
        part = jsdocTrim(part);
        while (!part.empty() && (part.front() == '?' || part.front() == '!')) part.remove_prefix(1);
        while (!part.empty() && (part.back() == '=' || part.back() == '?' || part.back() == '!')) part.remove_suffix(1);
        part = jsdocTrim(part);
        // Brackets that show up once the marks are gone, as in `?(A|B)`, may hold a union of their
        // own, so the part goes through the whole function again.
        if (part.size() >= 2 && part.front() == '(' && part.back() == ')') {
            for (Named& inner : namedTypes(part)) out.push_back(std::move(inner));
            continue;
        }
        if (auto imported = jsdocImportType(part)) {
            if (!imported->name.empty()) out.push_back(std::move(*imported));
            continue;
        }
        // A promise stands for what it resolves to; other generics for themselves.
        if (const std::size_t open = part.find('<'); open != std::string_view::npos && part.ends_with('>')) {
            const std::string_view outer = part.substr(0, open);
            if (outer == "Promise") {
                // The length leaves out the outer name and both angle brackets: `Promise<User>`
                // has 13 characters with `<` at 7, so 4 are taken from 8, which is `User`.
                for (Named& inner : namedTypes(part.substr(open + 1, part.size() - open - 2)))
                    out.push_back(std::move(inner));
                continue;
            }
            // The arguments are dropped: `Box<Item>` names only `Box`, and `Array<Item>` becomes
            // `Array`, which the built-in test below removes.
            part = outer;
        }
        if (part.empty() || kJSDocBuiltinTypes.contains(part)) continue;
        bool plain = true;
        // What still holds other characters, such as `Foo[]`, an object literal or a quoted
        // string, is no single name and is left out.
        for (char c : part) plain = plain && jsdocNameChar(c);
        if (plain) out.push_back(Named{std::string(part), std::nullopt});
    }
    return out;
}

// A parameter's type comes from the `@param` of its function, a variable's from the `@type` before
// its declaration. Names with another parent, such as those in a destructuring pattern, give none.
std::optional<std::string> declaredTypeText(const SyntaxNode& name) {
    std::optional<SyntaxNode> holder = name.parent();
    // A parameter with a default value is wrapped in an assignment pattern, so one more step up
    // reaches the parameter list.
    if (holder && holder->type() == "assignment_pattern") holder = holder->parent();
    if (!holder) return std::nullopt;
    if (holder->type() == "formal_parameters") {
        const auto function = holder->parent();
        const auto comment = function ? docComment(*function) : std::nullopt;
        if (!comment) return std::nullopt;
        return paramType(comment->text(), name.text());
    }
    if (holder->type() == "variable_declarator") {
        // The climb starts at the declarator, so the variables of one `const a = 1, b = 2` share
        // the comment before the statement.
        const auto comment = docComment(*holder);
        if (!comment) return std::nullopt;
        return tagType(comment->text(), "type");
    }
    return std::nullopt;
}

namespace {

// The `@type` text the class around `object` gives `this.<property>`
// where it assigns it.
std::optional<std::string> jsdocFieldType(const SyntaxNode& object, std::string_view property) {
    // Looks for the nearest class body around the node; outside a class there is no field to find.
    std::optional<SyntaxNode> body = object.parent();
    while (body && body->type() != "class_body") body = body->parent();
    if (!body) return std::nullopt;
    // Compared with the source text of the left side, so the assignment has to be written exactly
    // as `this.items` for the property `items`.
    const std::string target = "this." + std::string(property);
    std::vector<SyntaxNode> stack{*body};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (n.type() == "assignment_expression")
            if (const auto left = n.child("left"); left && left->text() == target)
                if (const auto comment = docComment(*left))
                    if (auto type = tagType(comment->text(), "type")) return type;
        n.pushNamedChildren(stack);
    }
    return std::nullopt;
}

}  // namespace

// For `item` in `users.forEach(item => ...)` with `@type {User[]}` on `users`, this gives `User`.
// The receiver has to be a plain identifier or a field of `this`.
std::optional<std::string> arrayCallbackElementText(const SyntaxNode& name) {
    const auto object = TSInlineTypes::arrayCallbackReceiver(name);
    if (!object) return std::nullopt;
    std::optional<std::string> text;
    if (object->type() == "member_expression") {
        const auto self = object->child("object");
        const auto property = object->child("property");
        if (self && self->type() == "this" && property) text = jsdocFieldType(*self, property->text());
    } else if (object->type() == "identifier") {
        // Uses the first declaration found for the receiver, and only if it has a name node to
        // read a comment from.
        if (const auto declared = TSTyper::declarations(object->text(), object->startByte(), *object);
            declared && !declared->empty() && declared->front().name)
            text = declaredTypeText(*declared->front().name);
    }
    if (!text) return std::nullopt;
    std::string_view type = jsdocTrim(*text);
    // Both array spellings are unwrapped by one level: `User[][]` gives `User[]`. For
    // `Array<User>`, 11 characters long, 4 are taken from position 6, which is `User`. Any other
    // type has no known element.
    if (type.ends_with("[]")) return std::string(jsdocTrim(type.substr(0, type.size() - 2)));
    if (type.starts_with("Array<") && type.ends_with(">"))
        return std::string(jsdocTrim(type.substr(6, type.size() - 7)));
    return std::nullopt;
}

std::optional<std::string> returnTypeText(const SyntaxNode& function) {
    const auto comment = docComment(function);
    if (!comment) return std::nullopt;
    // The type is a view into the comment's text, which must outlive it.
    const std::string text = comment->text();
    if (const auto type = jsdocReturnType(text)) return std::string(*type);
    return std::nullopt;
}

// Answers where a key of an object type written in the comment stands, for the same names that
// declaredTypeText handles.
std::optional<std::int64_t> declaredKeyLine(const SyntaxNode& name, std::string_view key) {
    std::optional<SyntaxNode> holder = name.parent();
    if (holder && holder->type() == "assignment_pattern") holder = holder->parent();
    if (!holder) return std::nullopt;
    std::optional<SyntaxNode> comment;
    if (holder->type() == "formal_parameters") {
        if (const auto function = holder->parent()) comment = docComment(*function);
    } else if (holder->type() == "variable_declarator") {
        comment = docComment(*holder);
    }
    if (!comment) return std::nullopt;
    // The inner helpers are used here instead of paramType and tagType, whose copies would lose
    // the type's place in this text.
    const std::string text = comment->text();
    const auto type =
        holder->type() == "formal_parameters" ? jsdocParamType(text, name.text()) : jsdocTagType(text, "type");
    return type ? jsdocLiteralKeyLine(*comment, text, *type, key) : std::nullopt;
}

// The counterpart of declaredKeyLine for the object a function returns. The type again stays a
// view into `text`, so that the key's line can be counted from the comment's start.
std::optional<std::int64_t> returnedKeyLine(const SyntaxNode& function, std::string_view key) {
    const auto comment = docComment(function);
    if (!comment) return std::nullopt;
    const std::string text = comment->text();
    const auto type = jsdocReturnType(text);
    return type ? jsdocLiteralKeyLine(*comment, text, *type, key) : std::nullopt;
}

// Because namedTypes unwraps promises, `@returns {Promise<User>}` gives a reference to `User`. A
// name with an import specifier is resolved against that module, others as names of this file.
// Without a comment or a type the list is empty.
std::vector<TypeRef> returnTypes(const SyntaxNode& function, const TSNames& names) {
    const std::optional<std::string> type = returnTypeText(function);
    if (!type) return {};
    std::vector<TypeRef> out;
    for (const Named& n : namedTypes(*type))
        out.push_back(n.specifier ? names.reference(n.name, *n.specifier) : names.typeRef(n.name));
    return out;
}

}  // namespace tolvan::JSDocTypes
