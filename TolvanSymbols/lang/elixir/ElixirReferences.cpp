/*
 * Turns the syntax node under an offset into a Resolution: a module type, a function or type
 * member, or a struct property. `resolve` picks a handler by node type. The handlers look at the
 * node's parents to decide what role it plays, then take the scope at that point, so aliases and
 * imports are applied as they stand there. Template files have no Elixir tree, so `resolveFile`
 * first derives the owning module from the path and rebuilds its scope from the index. An empty
 * optional means the node refers to nothing here, such as a definition's own name or a bound
 * variable.
 */
#include "TolvanSymbols/lang/elixir/ElixirReferences.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "TolvanSymbols/lang/elixir/ElixirContext.h"
#include "TolvanSymbols/lang/elixir/ElixirFacts.h"
#include "TolvanSymbols/lang/elixir/ElixirLookup.h"
#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"
#include "TolvanSymbols/lang/elixir/ElixirTyper.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

namespace ES = ElixirSyntax;
namespace EC = ElixirContext;
namespace EL = ElixirLookup;

using Names = ElixirFileNames;

Resolution typeOfModule(std::string name) { return Resolution{Resolution::Type{Names::moduleRef(std::move(name))}}; }

// Builds the answer from owners, name and kinds without consulting the index, so callers can
// return it even when a lookup has found nothing.
Resolution memberOf(std::vector<TypeRef> owners, std::string name, std::set<SymbolKind> kinds) {
    return Resolution{Resolution::Member{std::move(owners), std::move(name), std::move(kinds)}};
}

// Tells which role a node plays in its parent, for example the left or the right of a dot. A
// parent without that field gives false.
bool isChild(const SyntaxNode& parent, const char* field, const SyntaxNode& node) {
    const std::optional<SyntaxNode> c = parent.child(field);
    return c && *c == node;
}

// The dot counts as a name byte so that `Core.button` and `.button` are read as one word. The
// slash and colon do not, which makes a scan stop at `</` and at the colon of `<:col`.
bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '!' || c == '?';
}

// The inputs the handlers share during one `resolve` call. Tree and world are held by reference,
// so a request must not outlive that call; the module model is kept alive by its shared pointer.
struct ElixirRequest {
    const SyntaxTree& tree;
    std::shared_ptr<Names> names;
    const SymbolWorld& world;

    ElixirScope scopeAt(std::int64_t offset, const SyntaxNode& node) const {
        return EC::scope(*names, offset, node, world);
    }
    // Hands out a mutable object from a const method, which works because constness of the request
    // does not reach through the shared pointer.
    SyntaxParents& parents() const { return names->parents; }
};

// Resolves the part of a dotted module name that ends at the piece under the offset. In
// `Foo.Bar.Baz` with the offset on `Bar`, k is 5, the next dot is at 7 and `written` is `Foo.Bar`;
// on `Baz` no dot follows and the whole name is used. The special positions are tested before
// plain alias expansion, because in them the same text stands for a different full name.
std::optional<Resolution> resolveAlias(const SyntaxNode& node, std::int64_t offset, const ElixirRequest& request) {
    const std::string text = node.text();
    const auto k = static_cast<std::size_t>(std::max<std::int64_t>(0, offset - node.startByte()));
    const std::size_t dot = text.find('.', std::min(k, text.size()));
    const std::string written = text.substr(0, dot == std::string::npos ? text.size() : dot);
    const bool whole = dot == std::string::npos;
    const std::optional<SyntaxNode> p = request.parents().parentOf(node);
    const std::optional<SyntaxNode> g = p ? request.parents().parentOf(*p) : std::nullopt;
    // True when the alias sits in the argument list of a defmodule or defprotocol call.
    const auto definesModule = [&] {
        if (!p || p->type() != "arguments" || !g) return false;
        const std::optional<std::string> n = ES::callName(*g);
        return n && ES::moduleKeywords().contains(*n);
    };
    // The last piece of a module's own name is the definition, not a reference to it. Earlier
    // pieces go on to the prefix case below.
    if (whole && definesModule()) {
        const std::vector<SyntaxNode> args = p->namedChildren();
        if (!args.empty() && args.front() == node) return std::nullopt;
    }
    const ElixirScope scope = request.scopeAt(offset, node);
    // Multi-alias braces, as in `alias Foo.{Bar, Baz}`: the tuple hangs off a dot whose left side
    // is the prefix. On `Bar` the answer is the expanded `Foo` followed by `.Bar`; expanding `Bar`
    // alone would lose the prefix.
    if (p && p->type() == "tuple" && g && g->type() == "dot") {
        if (const std::optional<SyntaxNode> left = g->child("left")) {
            const std::vector<std::string> names = Names::moduleNames(*left, scope.aliases, scope.module);
            if (names.empty()) return std::nullopt;
            return typeOfModule(names.front() + "." + written);
        }
    }
    // An enclosing part of a definition name is found by cutting pieces off the module's full
    // name, so outer modules stay included. If `A.B.C` is recorded as `X.A.B.C` and the offset is
    // on `B`, then `written` is `A.B`, drop is 3 - 2 = 1 and the result is `X.A.B`.
    if (definesModule()) {
        const std::optional<std::size_t> m = request.names->moduleAt(offset);
        if (!m) return std::nullopt;
        const std::size_t drop = ES::dottedPieces(text).size() - ES::dottedPieces(written).size();
        std::vector<std::string> pieces = ES::dottedPieces(request.names->modules[*m].name);
        pieces.resize(pieces.size() > drop ? pieces.size() - drop : 0);
        return typeOfModule(ES::joined(pieces, "."));
    }
    // A module argument of a router call can get its prefix from the surrounding router scopes, so
    // this is asked before the ordinary aliases.
    if (const auto routed = EC::routerModule(node, written, request.parents())) return typeOfModule(*routed);
    return typeOfModule(Names::expandAlias(written, scope.aliases, scope.module));
}

// A capture states its own arity, so that is taken ahead of the arity worked out for an ordinary
// call. The result may be empty when no arity is known.
std::optional<std::int64_t> arityOf(const SyntaxNode& call, SyntaxParents& parents) {
    const EC::Capture capture = EC::captureArity(call, parents);
    if (capture.isCapture) return capture.arity;
    return EC::callArity(call, parents);
}

// Resolves a lower-case name by its position. The order matters: attributes and `__MODULE__` are
// settled first, then names after a dot, then call targets, captures and pipes, and only what
// remains is tried as a call without arguments.
std::optional<Resolution> resolveIdentifier(const SyntaxNode& node, const ElixirRequest& request) {
    SyntaxParents& parents = request.parents();
    const std::string t = node.text();
    const std::optional<SyntaxNode> p = parents.parentOf(node);
    if (!p) return std::nullopt;
    // The name of a module attribute is not a function. `@limit` puts the identifier directly
    // under the operator, while `@doc "text"` puts a call in between, which the next test covers.
    if (ES::isOperator(*p, "@")) return std::nullopt;
    if (p->type() == "call") {
        const std::optional<SyntaxNode> up = parents.parentOf(*p);
        if (ES::isOperator(up ? *up : *p, "@")) return std::nullopt;
    }
    if (t == "__MODULE__") {
        const ElixirScope scope = request.scopeAt(node.startByte(), node);
        // `__MODULE__.Child` is expanded as one name when the offset is on `__MODULE__`, so the
        // answer is the child module rather than the enclosing one.
        if (p->type() == "dot" && isChild(*p, "left", node))
            if (const auto right = p->child("right"); right && right->type() == "alias")
                return typeOfModule(Names::expandAlias("__MODULE__." + right->text(), scope.aliases, scope.module));
        if (scope.module) return typeOfModule(*scope.module);
        return std::nullopt;
    }
    // Only the right side of a dot that is itself the target of a call is handled here. What it
    // means depends on the left side: a module gives a function or type, any other expression a
    // property.
    if (p->type() == "dot") {
        const std::optional<SyntaxNode> left = p->child("left");
        if (!isChild(*p, "right", node) || !left) return std::nullopt;
        const std::optional<SyntaxNode> g = parents.parentOf(*p);
        if (!g || g->type() != "call" || !isChild(*g, "target", *p)) return std::nullopt;
        const ElixirScope scope = request.scopeAt(node.startByte(), node);
        if (left->type() == "alias" || (left->type() == "identifier" && left->text() == "__MODULE__")) {
            const std::vector<std::string> names = Names::moduleNames(*left, scope.aliases, scope.module);
            if (names.empty()) return std::nullopt;
            const std::string& m = names.front();
            // Inside a typespec `User.t()` names a type, so this has to come before the function
            // lookup.
            if (EC::inTypespec(node, parents)) return memberOf({Names::moduleRef(m)}, t, {SymbolKind::Type});
            if (auto r = EL::resolveRemote(t, m, arityOf(*g, parents), ES::callableKinds(), 0, scope)) return r;
            // With no match for name and arity, the answer still names the module and the
            // function, restricted to callable kinds.
            return memberOf({Names::moduleRef(m)}, t, ES::callableKinds());
        }
        // `user.name` without an argument list reads a field, so the left side is typed and its
        // types become the owners. With arguments it is a call on a value and gets no answer.
        if (g->firstChild("arguments")) return std::nullopt;
        ElixirTyper typer(scope, parents);
        std::vector<TypeRef> owners = typer.typeOf(*left, 0);
        if (owners.empty()) return std::nullopt;
        return memberOf(std::move(owners), t, {SymbolKind::Property});
    }
    const ElixirScope scope = request.scopeAt(node.startByte(), node);
    if (p->type() == "call" && isChild(*p, "target", node)) {
        // Words such as `def` and `defmodule` parse as ordinary call targets and would otherwise
        // be looked up as functions.
        if (ES::defKinds().contains(t) || ES::moduleKeywords().contains(t)) return std::nullopt;
        if (EC::isDefinitionHead(*p, parents)) return std::nullopt;
        // A type written without a module resolves only if the current module has a type of that
        // name. Others, such as the built-in `integer()`, give nothing instead of falling through
        // to a function of the same name.
        if (EC::inTypespec(node, parents)) {
            if (scope.module && !EL::members(t, Names::moduleRef(*scope.module), {SymbolKind::Type}, scope).empty())
                return memberOf({Names::moduleRef(*scope.module)}, t, {SymbolKind::Type});
            return std::nullopt;
        }
        return EL::resolveLocal(t, arityOf(*p, parents), scope);
    }
    // The capture `&run/2` parses as a division under `&`, so the arity is the number on the
    // right, here 2. A real division such as `total / 2` has no `&` above it and continues to the
    // bare-name case.
    if (ES::isOperator(*p, "/") && isChild(*p, "left", node)) {
        const std::optional<SyntaxNode> g = parents.parentOf(*p);
        if (g && ES::isOperator(*g, "&")) {
            const std::optional<SyntaxNode> right = p->child("right");
            return EL::resolveLocal(t, right ? EC::readInteger(right->text()) : std::nullopt, scope);
        }
    }
    // In `x |> run` the piped value is the sole argument, hence arity 1.
    if (ES::isOperator(*p, "|>") && isChild(*p, "right", node)) return EL::resolveLocal(t, 1, scope);
    // A bare name may be a variable or a call without parentheses. Heads and bound variables must
    // be ruled out first, or a variable would jump to a function with the same name and arity 0.
    if (EC::isDefinitionHead(node, parents) || EC::isBoundVariable(t, node, parents)) return std::nullopt;
    return EL::resolveLocal(t, 0, scope);
}

// Resolves atoms that name functions by convention: the `as:` of a defdelegate, a plug, the second
// argument of `use`, and a route's action. Atoms elsewhere give nothing.
std::optional<Resolution> resolveAtom(const SyntaxNode& node, const ElixirRequest& request) {
    SyntaxParents& parents = request.parents();
    const std::optional<std::string> a = ES::atomName(node);
    if (!a) return std::nullopt;
    // In `plug :auth when action in [:edit]` the argument is the whole `when` expression, so x
    // moves up to it. Otherwise the atom would not be found among the call's arguments.
    SyntaxNode x = node;
    if (const auto up = parents.parentOf(node); up && ES::isOperator(*up, "when") && isChild(*up, "left", node))
        x = *up;
    const std::optional<SyntaxNode> q = parents.parentOf(x);
    if (!q) return std::nullopt;
    const ElixirScope scope = request.scopeAt(node.startByte(), node);
    if (q->type() == "pair") {
        if (ES::keywordKey(q->child("key")) != "as") return std::nullopt;
        // Climbs from the pair to its keyword list, then two more steps through the arguments to
        // the call. Each step may run out of parents, which ends the search.
        std::optional<SyntaxNode> d = parents.parentOf(*q);
        for (int i = 0; i < 2 && d; ++i) d = parents.parentOf(*d);
        if (!d || ES::callName(*d) != "defdelegate") return std::nullopt;
        const std::optional<SyntaxNode> to = ES::keywordValue(*d, "to");
        if (!to) return std::nullopt;
        const std::vector<std::string> names = Names::moduleNames(*to, scope.aliases, scope.module);
        if (names.empty()) return std::nullopt;
        // The target function is looked up in the module given by `to:` in the same call, under
        // the name from `as:` and without restricting the arity.
        return EL::resolveRemote(*a, names.front(), std::nullopt, ES::callableKinds(), 0, scope);
    }
    if (q->type() != "arguments") return std::nullopt;
    const std::optional<SyntaxNode> d = parents.parentOf(*q);
    const std::optional<std::string> n = d ? ES::callName(*d) : std::nullopt;
    if (!n) return std::nullopt;
    const std::vector<SyntaxNode> args = q->namedChildren();
    const auto at = std::find(args.begin(), args.end(), x);
    if (at == args.end()) return std::nullopt;
    const auto h = static_cast<std::size_t>(at - args.begin());
    // A function plug takes the connection and its options, hence arity 2.
    if (*n == "plug" && h == 0) return EL::resolveLocal(*a, 2, scope);
    // In `use MyWeb, :controller` the atom names a function of the used module, looked up there
    // with any arity.
    if (*n == "use" && h == 1) {
        const std::vector<std::string> names = Names::moduleNames(args.front(), scope.aliases, scope.module);
        if (names.empty()) return std::nullopt;
        return EL::resolveRemote(*a, names.front(), std::nullopt, ES::callableKinds(), 0, scope);
    }
    // The controller stands just before the action: in `get "/", PageController, :index` the
    // action is argument 2. `match` takes the verb first, which shifts the action to 3. Both
    // positions leave `h - 1` a valid index.
    if ((ES::routeVerbs().contains(*n) && h == 2) || (*n == "match" && h == 3)) {
        if (args[h - 1].type() != "alias") return std::nullopt;
        // Surrounding router scopes supply the prefix: with `MyWeb` as the scope, `PageController`
        // becomes `MyWeb.PageController`. Actions are looked up with arity 2.
        std::vector<std::string> parts = EC::routerScopes(*d, false, parents);
        parts.push_back(args[h - 1].text());
        return EL::resolveRemote(*a, ES::joined(parts, "."), 2, ES::callableKinds(), 0, scope);
    }
    return std::nullopt;
}

// Resolves a field key in a struct literal such as `%User{name: x}`. The climb insists on pair,
// keywords, map content and map in turn, so keys of keyword lists or call options do not match,
// and a plain `%{name: x}` fails for want of a struct child.
std::optional<Resolution> resolveKeyword(const SyntaxNode& node, const ElixirRequest& request) {
    SyntaxParents& parents = request.parents();
    const std::optional<std::string> key = ES::keywordKey(node);
    if (!key) return std::nullopt;
    const std::optional<SyntaxNode> pair = parents.parentOf(node);
    if (!pair || pair->type() != "pair" || !isChild(*pair, "key", node)) return std::nullopt;
    const std::optional<SyntaxNode> keywords = parents.parentOf(*pair);
    if (!keywords || keywords->type() != "keywords") return std::nullopt;
    const std::optional<SyntaxNode> content = parents.parentOf(*keywords);
    if (!content || content->type() != "map_content") return std::nullopt;
    const std::optional<SyntaxNode> map = parents.parentOf(*content);
    if (!map || map->type() != "map" || !map->firstChild("struct")) return std::nullopt;
    const ElixirScope scope = request.scopeAt(node.startByte(), node);
    ElixirTyper typer(scope, parents);
    std::vector<TypeRef> owners = typer.typeOf(*map, 0);
    if (owners.empty()) return std::nullopt;
    return memberOf(std::move(owners), *key, {SymbolKind::Property});
}

// Resolves a component tag inside a template sigil. The content is raw text with no nodes for
// tags, so the name is cut out of the bytes around the offset. `<.button` is a local function,
// `<Core.button` a remote one, and a plain `<div` gives nothing.
std::optional<Resolution> resolveTemplateTag(const SyntaxNode& node, std::int64_t offset,
                                             const ElixirRequest& request) {
    static const std::set<std::string> sigils = {"H", "F", "L", "E"};
    const std::optional<SyntaxNode> sigil = request.parents().parentOf(node);
    if (!sigil || sigil->type() != "sigil") return std::nullopt;
    const std::optional<SyntaxNode> sigilName = sigil->firstChild("sigil_name");
    if (!sigilName || !sigils.contains(sigilName->text())) return std::nullopt;
    const std::string& bytes = request.tree.bytes();
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    // Widens the word in both directions from the offset, staying inside the content node and the
    // file. The result is the half-open range from b to i.
    std::int64_t b = offset;
    if (node.startByte() < offset)
        while (b > node.startByte() && b - 1 < size && isNameByte(bytes[static_cast<std::size_t>(b - 1)])) --b;
    std::int64_t i = offset;
    if (offset < node.endByte())
        while (i < node.endByte() && i < size && isNameByte(bytes[static_cast<std::size_t>(i)])) ++i;
    // The word must directly follow `<` or `</`. This rejects attribute names and plain text, and
    // slots such as `<:col`, where a colon stands in between.
    const bool opens =
        (b >= 1 && bytes[static_cast<std::size_t>(b - 1)] == '<') ||
        (b >= 2 && bytes[static_cast<std::size_t>(b - 2)] == '<' && bytes[static_cast<std::size_t>(b - 1)] == '/');
    if (!opens || b >= i) return std::nullopt;
    const std::string word = request.tree.text(b, i);
    const ElixirScope scope = request.scopeAt(offset, node);
    // A component takes one argument, its assigns, so tags are looked up with arity 1.
    if (word.starts_with('.')) return EL::resolveLocal(word.substr(1), 1, scope);
    const std::vector<std::string> parts = ES::dottedPieces(word);
    if (parts.size() < 2) return std::nullopt;
    const std::string& last = parts.back();
    // The last piece has to start with a lower-case letter to be a function; `<Foo.Bar` names no
    // component.
    if (last.empty() || last.front() < 'a' || last.front() > 'z') return std::nullopt;
    // Finds the piece under the offset by adding up piece lengths and dots. For
    // `MyWeb.Core.button` the pieces end at 5, 10 and 17; an offset 7 bytes into the word stops at
    // 10, so `under` is 1. An offset right on a dot belongs to the piece before it.
    std::size_t under = 0;
    std::int64_t end = 0;
    for (std::size_t m = 0; m < parts.size(); ++m) {
        end += static_cast<std::int64_t>(parts[m].size()) + (m > 0 ? 1 : 0);
        if (end >= offset - b) {
            under = m;
            break;
        }
    }
    const std::vector<std::string> moduleParts(parts.begin(), parts.end() - 1);
    const std::string module = Names::expandAlias(ES::joined(moduleParts, "."), scope.aliases, scope.module);
    // On the function piece the answer is the function. On an earlier piece it is the module up to
    // there, so `Core` in the example gives `MyWeb.Core` after alias expansion.
    if (under + 1 == parts.size()) {
        if (auto r = EL::resolveRemote(last, module, 1, ES::callableKinds(), 0, scope)) return r;
        return memberOf({Names::moduleRef(module)}, last, ES::callableKinds());
    }
    const std::vector<std::string> prefix(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(under) + 1);
    return typeOfModule(Names::expandAlias(ES::joined(prefix, "."), scope.aliases, scope.module));
}

// Joins the parts between dashes and underscores with their first ASCII letter raised:
// `user_settings` gives `UserSettings`. Empty parts from doubled or leading separators are
// skipped, and other letters keep their case.
std::string camelPart(std::string_view piece) {
    std::string out;
    std::size_t start = 0;
    while (start <= piece.size()) {
        std::size_t stop = piece.find_first_of("-_", start);
        if (stop == std::string_view::npos) stop = piece.size();
        if (stop > start) {
            std::string sub(piece.substr(start, stop - start));
            if (sub.front() >= 'a' && sub.front() <= 'z') sub.front() = static_cast<char>(sub.front() - 'a' + 'A');
            out += sub;
        }
        // Once the last part is read, start becomes size + 1, which ends the loop.
        start = stop + 1;
    }
    return out;
}

}  // namespace

FileFacts ElixirReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    return ElixirFacts::of(tree, path);
}

// The path is not used. Node types without a branch below resolve to nothing.
std::optional<Resolution> ElixirReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view,
                                                    const SymbolWorld& world) const {
    const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    const ElixirRequest request{tree, Names::of(tree), world};
    const std::string& type = node->type();
    const auto at = static_cast<std::int64_t>(offset);
    if (type == "alias") return resolveAlias(*node, at, request);
    if (type == "identifier") return resolveIdentifier(*node, request);
    if (type == "atom") return resolveAtom(*node, request);
    if (type == "keyword") return resolveKeyword(*node, request);
    if (type == "quoted_content") return resolveTemplateTag(*node, at, request);
    return std::nullopt;
}

// With folder `web/templates`, target `MyWeb` and a file in `web/templates/admin/user_settings`,
// the result is `MyWeb.Admin.UserSettingsView`. Without a folder the target is returned as it is.
std::optional<std::string> ElixirReferences::templateModule(const Registration& registration, std::string_view path) {
    if (!registration.target) return std::nullopt;
    const std::string& target = registration.target->name;
    if (!registration.folder) return target;
    const std::string& folder = *registration.folder;
    const std::string dir = ElixirFacts::directory(path);
    // The added slash keeps `web/templates_old` from matching `web/templates`. It also means a
    // directory equal to the folder itself gives no module.
    if (!dir.starts_with(folder + "/")) return std::nullopt;
    std::vector<std::string> parts;
    std::string_view rest = std::string_view(dir).substr(folder.size() + 1);
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t slash = std::min(rest.find('/', start), rest.size());
        if (slash > start) parts.push_back(camelPart(rest.substr(start, slash - start)));
        start = slash + 1;
    }
    return target + "." + ES::joined(parts, ".") + "View";
}

// The record is stored as a type named after the module plus `#scope`, with its fields put to
// other uses: type members are aliases, interfaces are imports without restriction, and supers are
// `use` directives whose module field carries the argument. The scope keeps a pointer to the
// world, which must outlive it.
ElixirScope ElixirReferences::templateScope(const std::string& module, const SymbolWorld& world) {
    ElixirScope scope;
    scope.module = module;
    scope.world = &world;
    std::vector<std::pair<std::string, std::optional<std::string>>> pending;
    for (const DeclaredType& d : DefinitionEngine::declarations(Names::moduleRef(module + "#scope"), world)) {
        for (const MemberFacts& m : d.facts.members)
            if (m.kind == SymbolKind::Type && !m.type.empty()) scope.aliases[m.name] = m.type.front().name;
        for (const TypeRef& i : d.facts.interfaces) scope.imports.push_back(ElixirImport{i.name, std::nullopt, {}});
        for (const TypeRef& s : d.facts.supers)
            pending.emplace_back(s.name, s.module && !s.module->empty() ? s.module : std::nullopt);
    }
    // Runs after the loop because it takes the collected aliases and imports by reference and
    // works the quotes of the used modules into them.
    scope.quotes = Names::expandUses(std::move(pending), scope.aliases, scope.imports, world);
    return scope;
}

// Takes the tag name as already cut out, without the opening bracket. As with sigil tags,
// `.button` is looked up locally and `Core.button` remotely, both with arity 1, but a failed
// remote lookup here yields no fallback member.
std::optional<Resolution> ElixirReferences::resolveFile(const Registration& registration, std::string_view path,
                                                        std::string_view name, const SymbolWorld& world) const {
    const std::optional<std::string> module = templateModule(registration, path);
    if (!module) return std::nullopt;
    const ElixirScope scope = templateScope(*module, world);
    if (name.starts_with('.')) return EL::resolveLocal(std::string(name.substr(1)), 1, scope);
    std::vector<std::string> pieces = ES::dottedPieces(name);
    if (pieces.size() < 2) return std::nullopt;
    const std::string function = pieces.back();
    pieces.pop_back();
    const std::string expanded = Names::expandAlias(ES::joined(pieces, "."), scope.aliases, scope.module);
    return EL::resolveRemote(function, expanded, 1, ES::callableKinds(), 0, scope);
}

}  // namespace tolvan
