/*
 * Turns a parsed Elixir file into index records, one module at a time. For each module in the
 * ElixirFileNames model it collects the specs, walks the body, then appends the module's type, its
 * per-arity types, its quote records, its scope and its template registrations. A ModuleState made
 * afresh for each module carries specs, duplicate checks and half-built records between the
 * helpers. The specs must be in place before the walk, because definitions look up their result
 * types there. Record names built here, such as App/2 and App#__using__, are the ones the lookup
 * code asks for.
 */
#include "TolvanSymbols/lang/elixir/ElixirFacts.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"
#include "TolvanSymbols/lang/elixir/ElixirTypeAttributes.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::ElixirFacts {
namespace {

namespace ES = ElixirSyntax;
namespace ET = ElixirTypeAttributes;

// Working data for one module. Sharing it between modules would mix their specs and let one
// module's functions block another's arity entries.
struct ModuleState {
    // Keyed by name and arity, such as fetch/2; the value is the operand of the @spec attribute.
    std::map<std::string, SyntaxNode> specs;
    // Keys come from headKey and include the owner, so the module body and its quote records are
    // checked apart.
    std::set<std::string> seenDefinitions;
    // Keys such as fetch/2; the first member to claim one is the one listed in that arity's type.
    std::set<std::string> seenArities;
    // Ordered by arity, so the types come out as App/0, App/1, App/2.
    std::map<std::int64_t, TypeFacts> arityTypes;
    std::vector<TypeFacts> quotes;
};

TypeRef plainRef(std::string name) { return ElixirFileNames::moduleRef(std::move(name)); }

// Packs a use into a reference whose module slot holds the atom argument, not a module: `use
// AppWeb, :view` gives the name AppWeb and the module view. ElixirFileNames::expandUses unpacks
// the pair the same way, so the two must change together.
TypeRef useRef(const ElixirUse& use) {
    return TypeRef{.name = use.module,
                   .module = use.arg.value_or(""),
                   .exact = true,
                   .within = false,
                   .file = std::nullopt,
                   .caseSensitive = true};
}

// A function fetch in App that takes one or two arguments gets the key App|fetch/1-2. Clauses with
// the same name and arity range share a key, while fetch/1 and fetch/3 stay apart.
std::string headKey(const std::string& owner, const std::string& name, const ES::FunctionHead& head) {
    return owner + "|" + name + "/" + std::to_string(head.minArity) + "-" + std::to_string(head.arity);
}

// The member a definition makes; none when its head cannot be read or the
// same head was already seen under `owner`.
std::optional<std::pair<MemberFacts, ES::FunctionHead>> definitionMember(const SyntaxNode& call, bool isPublic,
                                                                         const std::string& owner,
                                                                         const ElixirModule& module,
                                                                         ModuleState& state) {
    const std::optional<ES::FunctionHead> head = ES::functionHead(call);
    if (!head) return std::nullopt;
    const std::string name = head->name.text();
    // Later clauses of a function stop here, so the first one supplies the member and its line.
    if (!state.seenDefinitions.insert(headKey(owner, name, *head)).second) return std::nullopt;
    // The kind records visibility: Function for public definitions, Method for private ones.
    // ElixirLookup leaves Method out when it searches imports and quotes.
    MemberFacts member{name, isPublic ? SymbolKind::Function : SymbolKind::Method, head->name.line(), false, {}};
    if (ES::callName(call) == "defdelegate") {
        // resolveRemote recognises a delegate by this kind and then follows its type.
        member.kind = SymbolKind::Constant;
        const std::optional<SyntaxNode> to = ES::keywordValue(call, "to");
        const std::vector<std::string> targets =
            to ? ElixirFileNames::moduleNames(*to, module.aliases, module.name) : std::vector<std::string>{};
        if (!targets.empty()) {
            // The reference names a function and its module: `defdelegate size(x), to: Store, as:
            // :count` gives the name count in module Store. Without `as:` the delegate's own name
            // is used. With no readable `to:` the type stays empty and lookup ends at the
            // delegate.
            const std::string target = ES::atomName(ES::keywordValue(call, "as")).value_or(name);
            member.type = {TypeRef{.name = target,
                                   .module = targets.front(),
                                   .exact = true,
                                   .within = false,
                                   .file = std::nullopt,
                                   .caseSensitive = true}};
        }
    } else {
        // Tries the arities the head accepts, lowest first, and takes the first spec found: for a
        // range of 1 to 2, fetch/1 is tried before fetch/2. The max gives at least one pass even
        // if arity were below minArity.
        for (std::int64_t j = head->minArity; j <= std::max(head->minArity, head->arity); ++j) {
            const auto spec = state.specs.find(name + "/" + std::to_string(j));
            if (spec == state.specs.end()) continue;
            member.type = ET::specResultTypes(spec->second, module.aliases, module.name);
            break;
        }
    }
    return std::pair{std::move(member), *head};
}

// Adds a definition to the module's type and to a per-arity type for each argument count it
// accepts. With a range of 1 to 2, fetch is offered to App/1 and App/2, so a call with either
// count can find it.
void addFunction(const SyntaxNode& call, bool isPublic, TypeFacts& type, const ElixirModule& module,
                 ModuleState& state) {
    auto made = definitionMember(call, isPublic, type.name, module, state);
    if (!made) return;
    const auto& [member, head] = *made;
    type.members.push_back(member);
    for (std::int64_t j = head.minArity; j <= std::max(head.minArity, head.arity); ++j) {
        // Two heads can overlap, as fetch/1-2 and fetch/2-2 do; the first one keeps fetch/2.
        if (!state.seenArities.insert(member.name + "/" + std::to_string(j)).second) continue;
        auto [it, created] = state.arityTypes.try_emplace(j);
        if (created) {
            // The name must match what ElixirLookup::arityRef builds. The line is 0 because this
            // type has no declaration in the source.
            it->second = TypeFacts{.name = module.name + "/" + std::to_string(j),
                                   .module = module.name,
                                   .kind = SymbolKind::Type,
                                   .line = 0};
        }
        it->second.members.push_back(member);
    }
}

// Searches the direct statements of the body from the end, so a quote nested in an `if` or `case`
// is not found.
std::optional<SyntaxNode> lastQuote(const SyntaxNode& call) {
    const std::vector<SyntaxNode> statements = ES::bodyStatements(call);
    for (auto it = statements.rbegin(); it != statements.rend(); ++it)
        if (ES::callName(*it) == "quote") return *it;
    return std::nullopt;
}

// Builds the record App#__using__ for a quote inside __using__ of App, the name expandUses looks
// up. Imports go to interfaces, uses to supers and aliases to Type members, the layout expandUses
// reads back. View registrations met on the way go straight into facts.
TypeFacts quoteFacts(const SyntaxNode& quote, const std::string& function, const ElixirModule& module,
                     ModuleState& state, FileFacts& facts) {
    const std::string name = module.name + "#" + function;
    const std::vector<SyntaxNode> statements = ES::bodyStatements(quote);
    // Works on a copy of the module's aliases, so short names in the quote expand without the
    // quote's own aliases leaking into the module.
    ElixirAliases aliases = module.aliases;
    std::vector<ElixirImport> imports;
    std::vector<ElixirUse> uses;
    ElixirFileNames::applyDirectives(statements, module.name, aliases, imports, uses);
    TypeFacts record{.name = name, .module = module.name, .kind = SymbolKind::Type, .line = 0};
    for (const auto& [shortName, full] : aliases) {
        // Records only what the quote adds or changes. If the module already maps Repo to App.Repo
        // and the quote leaves it so, Repo is left out.
        const auto outer = module.aliases.find(shortName);
        if (outer == module.aliases.end() || outer->second != full)
            record.members.push_back(MemberFacts{shortName, SymbolKind::Type, 0, false, {plainRef(full)}});
    }
    for (const ElixirImport& i : imports) record.interfaces.push_back(plainRef(i.module));
    for (const ElixirUse& u : uses) record.supers.push_back(useRef(u));
    for (const SyntaxNode& s : statements) {
        const std::optional<std::string> n = ES::callName(s);
        // The record's name is the owner here, so a function defined both in the module and in its
        // quote is kept in both. These members get no per-arity types.
        if (n && ES::defKinds().contains(*n))
            if (auto made = definitionMember(s, ES::defKinds().at(*n), name, module, state))
                record.members.push_back(std::move(made->first));
        // Takes the aliases as they stand after the quote's directives, since the `use` may rely
        // on one of them.
        if (auto registration = viewRegistration(s, aliases, module.name))
            facts.registrations.push_back(std::move(*registration));
        // `unquote(helpers())` pulls in another quote of the same module. It is stored like a use
        // with an argument: in App it becomes the name App and the module helpers, which
        // expandUses turns into App#helpers.
        if (n == "unquote")
            if (const auto argument = ES::firstArgument(s))
                if (const auto inner = ES::callName(*argument))
                    record.supers.push_back(TypeRef{.name = module.name,
                                                    .module = *inner,
                                                    .exact = true,
                                                    .within = false,
                                                    .file = std::nullopt,
                                                    .caseSensitive = true});
    }
    return record;
}

// Collects field names with their lines in source order: `[:id, name: nil]` gives id and then
// name. Other node types are ignored.
void structFields(const SyntaxNode& node, std::vector<std::pair<std::string, std::int64_t>>& fields) {
    std::vector<SyntaxNode> stack{node};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const std::string& type = n.type();
        if (type == "list") {
            const std::vector<SyntaxNode> children = n.namedChildren();
            // Pushed in reverse, so the stack hands back the first child first.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        } else if (type == "atom") {
            if (const auto name = ES::atomName(n)) fields.emplace_back(*name, n.line());
        } else if (type == "keywords") {
            for (const SyntaxNode& pair : n.namedChildren()) {
                if (pair.type() != "pair") continue;
                const std::optional<SyntaxNode> key = pair.child("key");
                // Takes the key's own line, so the fields of a struct spread over several lines
                // each point to their own place.
                if (const auto name = ES::keywordKey(key)) fields.emplace_back(*name, key->line());
            }
        }
    }
}

// Reads the direct statements of a schema block. A statement counts only if its first argument is
// an atom, which is the field name.
std::vector<MemberFacts> schemaFields(const SyntaxNode& call, const ElixirAliases& aliases,
                                      const std::optional<std::string>& module) {
    std::vector<MemberFacts> out;
    for (const SyntaxNode& s : ES::bodyStatements(call)) {
        const std::optional<std::string> c = ES::callName(s);
        if (!c) continue;
        const std::vector<SyntaxNode> args = ES::arguments(s);
        if (args.empty()) continue;
        const std::optional<std::string> field = ES::atomName(args.front());
        if (!field) continue;
        const std::int64_t line = args.front().line();
        if (*c == "field") {
            out.push_back(MemberFacts{*field, SymbolKind::Property, line, false, {}});
        } else if (ES::singleAssociations().contains(*c)) {
            std::vector<TypeRef> type;
            // The related module becomes the field's type, so `belongs_to :author, User` gives
            // author the expanded name of User.
            if (args.size() > 1)
                for (std::string& name : ElixirFileNames::moduleNames(args[1], aliases, module))
                    type.push_back(plainRef(std::move(name)));
            out.push_back(MemberFacts{*field, SymbolKind::Property, line, false, std::move(type)});
            if (*c == "belongs_to") {
                // belongs_to also makes a key field: :author gives author_id, unless
                // `foreign_key:` names another atom. It shares the association's line.
                const std::string key = ES::atomName(ES::keywordValue(s, "foreign_key")).value_or(*field + "_id");
                out.push_back(MemberFacts{key, SymbolKind::Property, line, false, {}});
            }
        } else if (ES::manyAssociations().contains(*c)) {
            out.push_back(MemberFacts{*field, SymbolKind::Property, line, false, {}});
        }
    }
    return out;
}

// Sorts the statements of a module body into members of the type and entries of the state. A
// statement whose branch ends in continue does not have its block entered here; the block of any
// other call is walked as part of the module.
void walkBody(const std::vector<SyntaxNode>& statements, TypeFacts& type, const ElixirModule& module,
              ModuleState& state, FileFacts& facts) {
    // Blocks of other calls are walked where they stand (depth first, in
    // source order) with a stack of statement lists instead of recursion.
    std::vector<std::pair<std::vector<SyntaxNode>, std::size_t>> lists{{statements, 0}};
    while (!lists.empty()) {
        auto& [list, next] = lists.back();
        // next is the resume position in the list on top. After pop_back both references are dead,
        // so the loop must go round before touching them.
        if (next == list.size()) {
            lists.pop_back();
            continue;
        }
        // Advanced before the block of s is pushed, so this list later resumes at the following
        // statement.
        const SyntaxNode s = list[next++];
        if (ES::isOperator(s, "@")) {
            const std::optional<SyntaxNode> operand = s.child("operand");
            const std::optional<std::string> k = operand ? ES::callName(*operand) : std::nullopt;
            if (k) {
                if (*k == "type" || *k == "typep" || *k == "opaque") {
                    if (const auto named = ET::typeHead(*operand))
                        type.members.push_back(MemberFacts{named->text(), SymbolKind::Type, named->line(), false, {}});
                } else if (*k == "callback" || *k == "macrocallback") {
                    if (const auto head = ET::specHead(*operand))
                        type.members.push_back(
                            MemberFacts{head->name, SymbolKind::Interface, head->nameNode.line(), false, {}});
                }
                // Specs drop out here along with attributes such as @doc, because the caller has
                // already gathered them.
                continue;
            }
        }
        const std::optional<std::string> n = ES::callName(s);
        if (!n) continue;
        if (const auto def = ES::defKinds().find(*n); def != ES::defKinds().end()) {
            addFunction(s, def->second, type, module, state);
            // Runs for each clause, even one addFunction dropped as a repeat, because every clause
            // can hold a quote of its own. The rest of the definition's body is not walked.
            if (const auto quote = lastQuote(s))
                if (const auto head = ES::functionHead(s))
                    state.quotes.push_back(quoteFacts(*quote, head->name.text(), module, state, facts));
            continue;
        }
        // Nested modules and implementations get their own turn in the caller's loop, and a quote
        // only holds code. Entering them here would give their functions to this module.
        if (ES::moduleKeywords().contains(*n) || *n == "defimpl" || *n == "quote") continue;
        if (*n == "defstruct" || *n == "defexception") {
            std::vector<std::pair<std::string, std::int64_t>> fields;
            // The fields may come as a list or as bare keywords; structFields takes both.
            for (const SyntaxNode& c : ES::arguments(s)) structFields(c, fields);
            for (auto& [name, line] : fields)
                type.members.push_back(MemberFacts{std::move(name), SymbolKind::Property, line, false, {}});
            continue;
        }
        if (ES::schemaMacros().contains(*n)) {
            for (MemberFacts& m : schemaFields(s, module.aliases, module.name)) type.members.push_back(std::move(m));
            continue;
        }
        // A call such as `if` can wrap definitions that still belong to the module. Calls without
        // a block add nothing.
        std::vector<SyntaxNode> inner = ES::bodyStatements(s);
        if (!inner.empty()) lists.emplace_back(std::move(inner), 0);
    }
}

// Stores the scope in the same layout as a quote record: uses in supers, imports in interfaces and
// aliases as Type members.
TypeFacts scopeType(const ElixirFileNames& names, std::size_t index) {
    const ElixirModule& module = names.modules[index];
    TypeFacts scope{.name = module.name + "#scope", .module = module.name, .kind = SymbolKind::Type, .line = 0};
    std::vector<const ElixirModule*> chain = names.chain(index);
    // The chain starts at the module and ends at its outermost parent. Reversing it puts outer
    // uses and imports before inner ones.
    std::reverse(chain.begin(), chain.end());
    for (const ElixirModule* c : chain)
        for (const ElixirUse& u : c->uses) scope.supers.push_back(useRef(u));
    for (const ElixirModule* c : chain)
        for (const ElixirImport& i : c->imports) scope.interfaces.push_back(plainRef(i.module));
    // Aliases need no chain, because addModule starts each nested module with a copy of its
    // parent's table.
    for (const auto& [shortName, full] : module.aliases)  // std::map: ascending by name
        scope.members.push_back(MemberFacts{shortName, SymbolKind::Type, 0, false, {plainRef(full)}});
    return scope;
}

// Only viewRegistration passes a folder; registrations made from the file path or from
// embed_templates leave it unset.
Registration viewsRegistration(std::string name, const std::string& target, std::int64_t line,
                               std::optional<std::string> folder = std::nullopt) {
    return Registration{.kind = RegistrationKind::Views,
                        .name = std::move(name),
                        .target = plainRef(target),
                        .module = std::nullopt,
                        .folder = std::move(folder),
                        .line = line};
}

// Ties template locations to the module. It must run after walkBody, which may have added
// registrations from quotes that the name check below has to see.
void registerViews(const ElixirModule& module, const std::vector<SyntaxNode>& statements, std::string_view path,
                   FileFacts& facts) {
    // Only outermost modules in .ex files qualify; a script ending in .exs fails the test. For
    // lib/app/page_view.ex the name is lib/app/page_view.
    if (!module.parent && path.ends_with(".ex")) {
        const std::string stem(path.substr(0, path.size() - 3));
        const auto& gathered = facts.registrations;
        // When a file holds several outermost modules, the first one takes the stem and the later
        // ones are turned away here.
        if (std::none_of(gathered.begin(), gathered.end(), [&](const Registration& r) { return r.name == stem; }))
            facts.registrations.push_back(viewsRegistration(stem, module.name, module.line));
    }
    for (const SyntaxNode& s : statements) {
        if (ES::callName(s) != "embed_templates") continue;
        const std::optional<SyntaxNode> a = ES::firstArgument(s);
        if (!a || a->type() != "string") continue;
        const std::optional<SyntaxNode> content = a->firstChild("quoted_content");
        if (!content) continue;
        facts.registrations.push_back(
            viewsRegistration(joinPath(directory(path), directory(content->text())), module.name, s.line()));
    }
    // Covers a `use Phoenix.View` written in the module itself; those inside a definition's quote
    // were added by quoteFacts.
    for (const SyntaxNode& s : statements)
        if (auto r = viewRegistration(s, module.aliases, module.name)) facts.registrations.push_back(std::move(*r));
}

}  // namespace

// Types come out grouped by module in source order, an outer module before the ones nested in it.
FileFacts of(const SyntaxTree& tree, std::string_view path) {
    const std::shared_ptr<ElixirFileNames> names = ElixirFileNames::of(tree);
    FileFacts facts;
    for (std::size_t i = 0; i < names->modules.size(); ++i) {
        const ElixirModule& module = names->modules[i];
        TypeFacts type{.name = module.name, .module = module.name, .kind = SymbolKind::Class, .line = module.line};
        ModuleState state;
        const std::vector<SyntaxNode> statements = ES::bodyStatements(module.call);
        // A separate pass ahead of walkBody, so a spec is found even if it stands below its
        // function. Only direct statements of the module are read.
        for (const SyntaxNode& s : statements) {
            if (!ES::isOperator(s, "@")) continue;
            const std::optional<SyntaxNode> operand = s.child("operand");
            if (!operand || ES::callName(*operand) != "spec") continue;
            // A second spec for the same name and arity replaces the first.
            if (const auto head = ET::specHead(*operand))
                state.specs.insert_or_assign(head->name + "/" + std::to_string(head->arity), *operand);
        }
        walkBody(statements, type, module, state, facts);
        facts.types.push_back(std::move(type));
        for (auto& [arity, arityType] : state.arityTypes) facts.types.push_back(std::move(arityType));
        for (TypeFacts& quote : state.quotes) facts.types.push_back(std::move(quote));
        facts.types.push_back(scopeType(*names, i));
        registerViews(module, statements, path, facts);
    }
    return facts;
}

// Splits both paths on slashes and drops empty pieces, so doubled and trailing slashes vanish:
// lib//web/ joined with ./page gives lib/web/page. Dots are interpreted in relative only; those in
// base are kept as they stand.
std::string joinPath(std::string_view base, std::string_view relative) {
    std::vector<std::string> parts;
    const auto pieces = [](std::string_view text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        // start may equal the size. Then find fails, min yields the size, and the loop ends
        // without adding an empty piece.
        while (start <= text.size()) {
            const std::size_t slash = std::min(text.find('/', start), text.size());
            if (slash > start) out.emplace_back(text.substr(start, slash - start));
            start = slash + 1;
        }
        return out;
    };
    parts = pieces(base);
    for (const std::string& piece : pieces(relative)) {
        if (piece == ".") continue;
        // Base lib/web with ../views folds to lib/views.
        if (piece == ".." && !parts.empty()) {
            parts.pop_back();
            continue;
        }
        parts.push_back(piece);
    }
    return ES::joined(parts, "/");
}

// Trailing slashes are stripped first, so lib/web/ gives lib, just as lib/web does. An entry
// directly under the root, such as /lib, gives the root itself.
std::string directory(std::string_view path) {
    if (path == "/") return "/";
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// Needs a plain string as root and a namespace that names a module; otherwise there is no
// registration. With root "lib/web/templates" and namespace Web, lib/web/templates becomes both
// name and folder, and Web the target.
std::optional<Registration> viewRegistration(const SyntaxNode& statement, const ElixirAliases& aliases,
                                             const std::optional<std::string>& module) {
    if (ES::callName(statement) != "use") return std::nullopt;
    const std::optional<SyntaxNode> first = ES::firstArgument(statement);
    if (!first) return std::nullopt;
    // Expanded through the aliases, so `use View` after `alias Phoenix.View` counts as well.
    const std::vector<std::string> used = ElixirFileNames::moduleNames(*first, aliases, module);
    if (used.empty() || used.front() != "Phoenix.View") return std::nullopt;
    const std::optional<SyntaxNode> root = ES::keywordValue(statement, "root");
    if (!root || root->type() != "string") return std::nullopt;
    const std::optional<SyntaxNode> content = root->firstChild("quoted_content");
    if (!content) return std::nullopt;
    const std::optional<SyntaxNode> ns = ES::keywordValue(statement, "namespace");
    if (!ns) return std::nullopt;
    const std::vector<std::string> namespaces = ElixirFileNames::moduleNames(*ns, aliases, module);
    if (namespaces.empty()) return std::nullopt;
    const std::string folder = joinPath("", content->text());
    return viewsRegistration(folder, namespaces.front(), statement.line(), folder);
}

}  // namespace tolvan::ElixirFacts
