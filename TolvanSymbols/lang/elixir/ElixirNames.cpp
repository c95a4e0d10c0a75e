/*
 * Builds the module model of an Elixir file and expands short module names to full ones. A scan of
 * the syntax tree adds modules outer first; each starts with its parent's aliases and then applies
 * its own directives. The finished model is cached on the tree, so repeated requests share it.
 * expandUses reaches beyond the file: it asks the index for the quote records that a use brings in
 * and merges their aliases and imports into the caller's.
 */
#include "TolvanSymbols/lang/elixir/ElixirNames.h"

#include <algorithm>
#include <any>
#include <deque>

#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

namespace ES = ElixirSyntax;

constexpr const char* kElixirNamesMemo = "elixir.names";

// Node types the scan descends into. A defmodule below another kind of node, such as a list, is
// not found.
bool isScannedThrough(const std::string& type) {
    static const std::set<std::string> types = {"call", "do_block", "block", "arguments", "keywords", "pair"};
    return types.contains(type);
}

}  // namespace

std::shared_ptr<ElixirFileNames> ElixirFileNames::of(const SyntaxTree& tree) {
    // The memo is the tree's own scratch space: one caller at a time.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    // A hit returns the same shared object. If a value of another type sits under the key,
    // any_cast gives null and the model is built again.
    if (const auto it = memo.find(kElixirNamesMemo); it != memo.end())
        if (const auto* kept = std::any_cast<std::shared_ptr<ElixirFileNames>>(&it->second)) return *kept;
    auto names = std::make_shared<ElixirFileNames>();
    names->scan(tree.root());
    memo[kElixirNamesMemo] = names;
    return names;
}

void ElixirFileNames::scan(const SyntaxNode& root) {
    // Without recursion: a frame either lists a node's children (in source
    // order, through the stack) or examines one child. A module's own scan
    // is pushed above its later siblings, so modules keep source order.
    struct Frame {
        SyntaxNode node;
        // An index into modules, not a pointer, because that vector grows during the scan.
        std::optional<std::size_t> parent;
        // The enclosing module's aliases, shared by its frames; a new table is made only on
        // entering a module.
        std::shared_ptr<const ElixirAliases> aliases;
        bool listChildren;
    };
    std::vector<Frame> stack{{root, std::nullopt, std::make_shared<const ElixirAliases>(), true}};
    while (!stack.empty()) {
        Frame frame = std::move(stack.back());
        stack.pop_back();
        if (frame.listChildren) {
            const std::vector<SyntaxNode> children = parents.namedChildren(frame.node);
            // Reversed for the stack, so the first child is examined first.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back({*it, frame.parent, frame.aliases, false});
            continue;
        }
        const std::optional<std::string> name = ES::callName(frame.node);
        if (name && (ES::moduleKeywords().contains(*name) || *name == "defimpl")) {
            // The nested scan gets the new module's finished alias table, so an inner module also
            // sees aliases written below it in the outer one. If addModule refuses the call, its
            // body is skipped too.
            if (const auto index = addModule(frame.node, *name, frame.parent, *frame.aliases))
                stack.push_back(
                    {frame.node, index, std::make_shared<const ElixirAliases>(modules[*index].aliases), true});
            continue;
        }
        if (isScannedThrough(frame.node.type())) stack.push_back({frame.node, frame.parent, frame.aliases, true});
    }
}

// Appends a module and returns its index, or none when the name cannot be read. The parent must
// already be in modules, since its name may serve as prefix.
std::optional<std::size_t> ElixirFileNames::addModule(const SyntaxNode& call, const std::string& keyword,
                                                      std::optional<std::size_t> parent,
                                                      const ElixirAliases& inherited) {
    const std::optional<std::string> outer = parent ? std::optional<std::string>(modules[*parent].name) : std::nullopt;
    const std::optional<SyntaxNode> first = ES::firstArgument(call);
    if (!first) return std::nullopt;
    std::string name;
    std::int64_t line = 0;
    if (keyword == "defimpl") {
        if (first->type() != "alias") return std::nullopt;
        const std::string protocol = expandAlias(first->text(), inherited, outer);
        // Without `for:`, an implementation inside a module is for that module. `defimpl
        // String.Chars, for: Point` gives String.Chars.Point; the outer module is not put in
        // front.
        std::optional<std::string> implementer = outer;
        if (const std::optional<SyntaxNode> forValue = ES::keywordValue(call, "for");
            forValue && forValue->type() == "alias")
            implementer = expandAlias(forValue->text(), inherited, outer);
        if (!implementer) return std::nullopt;
        name = protocol + "." + *implementer;
        line = first->line();
    } else if (first->type() == "alias") {
        // Inner inside Outer becomes Outer.Inner. Aliases are not applied to a name that is being
        // defined.
        name = outer ? *outer + "." + first->text() : first->text();
        line = first->line();
    } else if (first->type() == "dot") {
        const std::optional<SyntaxNode> left = first->child("left");
        const std::optional<SyntaxNode> right = first->child("right");
        // `defmodule __MODULE__.Child` needs an outer module to stand for __MODULE__.
        if (!left || left->text() != "__MODULE__" || !right || right->type() != "alias" || !outer) return std::nullopt;
        name = *outer + "." + right->text();
        line = right->line();
    } else {
        return std::nullopt;
    }
    ElixirModule module{.name = name,
                        .line = line,
                        .start = call.startByte(),
                        .end = call.endByte(),
                        .call = call,
                        .parent = parent,
                        .aliases = inherited,
                        .imports = {},
                        .uses = {},
                        .protocolImpl = keyword == "defimpl"};
    const std::vector<SyntaxNode> statements = ES::bodyStatements(call);
    for (const SyntaxNode& s : statements) {
        const std::optional<std::string> n = ES::callName(s);
        if (!n || !ES::moduleKeywords().contains(*n)) continue;
        const std::optional<SyntaxNode> inner = ES::firstArgument(s);
        if (!inner || inner->type() != "alias") continue;
        const std::vector<std::string> pieces = ES::dottedPieces(inner->text());
        // Elixir aliases a nested module by its first piece: `defmodule B.C` inside A makes B
        // stand for A.B. This comes before applyDirectives, so explicit aliases can build on the
        // entry or replace it.
        if (!pieces.empty()) module.aliases[pieces.front()] = name + "." + pieces.front();
    }
    applyDirectives(statements, name, module.aliases, module.imports, module.uses);
    modules.push_back(std::move(module));
    return modules.size() - 1;
}

// The start is inclusive and the end exclusive. Of the modules that hold the offset, the one that
// starts last is the innermost. An offset outside them gives none.
std::optional<std::size_t> ElixirFileNames::moduleAt(std::int64_t offset) const {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const ElixirModule& m = modules[i];
        if (m.start <= offset && offset < m.end && (!best || m.start >= modules[*best].start)) best = i;
    }
    return best;
}

// Runs from the module outward to its topmost parent. The pointers lead into modules and hold only
// while that vector is unchanged.
std::vector<const ElixirModule*> ElixirFileNames::chain(std::size_t index) const {
    std::vector<const ElixirModule*> out;
    for (std::optional<std::size_t> at = index; at && *at < modules.size(); at = modules[*at].parent) {
        out.push_back(&modules[*at]);
        // Bounds the walk in case parent links ever form a cycle.
        if (out.size() > modules.size()) break;
    }
    return out;
}

TypeRef ElixirFileNames::moduleRef(std::string name) {
    return TypeRef{.name = std::move(name),
                   .module = std::nullopt,
                   .exact = true,
                   .within = false,
                   .file = std::nullopt,
                   .caseSensitive = true};
}

std::string ElixirFileNames::expandAlias(std::string_view name, const ElixirAliases& aliases,
                                         const std::optional<std::string>& module) {
    std::vector<std::string> pieces = ES::dottedPieces(name);
    if (pieces.empty()) return std::string(name);
    // A leading Elixir marks the name as already full, so this test must come before the alias
    // lookup.
    if (pieces.front() == "Elixir" && pieces.size() > 1) {
        pieces.erase(pieces.begin());
        return ES::joined(pieces, ".");
    }
    if (pieces.front() == "__MODULE__" && module) {
        pieces.front() = *module;
        return ES::joined(pieces, ".");
    }
    if (const auto it = aliases.find(pieces.front()); it != aliases.end()) {
        pieces.front() = it->second;
        return ES::joined(pieces, ".");
    }
    return std::string(name);
}

// A grouped argument yields several names: `App.{User, Post}` gives App.User and App.Post. An
// argument that names no module gives an empty list.
std::vector<std::string> ElixirFileNames::moduleNames(const SyntaxNode& node, const ElixirAliases& aliases,
                                                      const std::optional<std::string>& module) {
    // A dotted argument nests to the left; its spine is walked without
    // recursion, then the names are built back outward.
    std::vector<SyntaxNode> dots;
    SyntaxNode at = node;
    while (at.type() == "dot") {
        dots.push_back(at);
        const std::optional<SyntaxNode> left = at.child("left");
        // Both sides are checked here, so the loop below can take the right side without a test.
        if (!left || !at.child("right")) return {};
        at = *left;
    }
    std::vector<std::string> names;
    if (at.type() == "alias") {
        names = {expandAlias(at.text(), aliases, module)};
    } else if (at.type() == "identifier" && at.text() == "__MODULE__" && module) {
        names = {*module};
    }
    // Goes from the innermost dot outward, each adding its right side to the base. The base is
    // copied because names is cleared before it is refilled.
    for (auto it = dots.rbegin(); it != dots.rend() && !names.empty(); ++it) {
        const std::string base = names.front();
        const SyntaxNode right = *it->child("right");
        names.clear();
        if (right.type() == "alias") {
            names.push_back(base + "." + right.text());
        } else if (right.type() == "tuple") {
            for (const SyntaxNode& c : right.namedChildren())
                if (c.type() == "alias") names.push_back(base + "." + c.text());
        }
    }
    return names;
}

// Order matters, because each directive is expanded with the aliases set so far: after `alias
// App.Accounts`, `alias Accounts.User` makes User stand for App.Accounts.User. The alias table is
// changed in place, while imports and uses are appended.
void ElixirFileNames::applyDirectives(const std::vector<SyntaxNode>& statements,
                                      const std::optional<std::string>& module, ElixirAliases& aliases,
                                      std::vector<ElixirImport>& imports, std::vector<ElixirUse>& uses) {
    for (const SyntaxNode& s : statements) {
        const std::optional<std::string> n = ES::callName(s);
        if (!n) continue;
        const std::vector<SyntaxNode> args = ES::arguments(s);
        if (args.empty()) continue;
        const SyntaxNode& first = args.front();
        if (*n == "alias") {
            const std::vector<std::string> names = moduleNames(first, aliases, module);
            const std::optional<SyntaxNode> as = ES::keywordValue(s, "as");
            // `as:` applies only to a single name; a group falls through to the default short
            // names.
            if (names.size() == 1 && as && as->type() == "alias") {
                aliases[as->text()] = names.front();
                continue;
            }
            for (const std::string& entry : names) {
                const std::vector<std::string> pieces = ES::dottedPieces(entry);
                // The default short name is the last piece, such as User for App.User.
                aliases[pieces.empty() ? entry : pieces.back()] = entry;
            }
        } else if (*n == "import") {
            // Kept optional, because resolveLocal takes an absent list as no limit, while an empty
            // one would exclude every name.
            const std::optional<std::set<std::string>> only = ES::keywordKeys(ES::keywordValue(s, "only"));
            const std::set<std::string> except =
                ES::keywordKeys(ES::keywordValue(s, "except")).value_or(std::set<std::string>{});
            for (const std::string& entry : moduleNames(first, aliases, module))
                imports.push_back(ElixirImport{entry, only, except});
        } else if (*n == "use") {
            // Only an atom is kept as the argument, as in `use AppWeb, :view`; options in another
            // form are dropped.
            const std::optional<std::string> arg = args.size() > 1 ? ES::atomName(args[1]) : std::nullopt;
            for (const std::string& entry : moduleNames(first, aliases, module)) uses.push_back(ElixirUse{entry, arg});
        } else if (*n == "require") {
            const std::optional<SyntaxNode> as = ES::keywordValue(s, "as");
            // A plain require adds no short name, so it matters here only with `as:`.
            if (!as || as->type() != "alias") continue;
            const std::vector<std::string> names = moduleNames(first, aliases, module);
            if (!names.empty()) aliases[as->text()] = names.front();
        }
    }
}

// Works through the uses breadth first, since a quote may itself use other modules. Aliases and
// imports are merged into the arguments, and the matching records are returned in the order found.
std::vector<TypeRef> ElixirFileNames::expandUses(
    std::vector<std::pair<std::string, std::optional<std::string>>> pendingList, ElixirAliases& aliases,
    std::vector<ElixirImport>& imports, const SymbolWorld& world) {
    std::deque<std::pair<std::string, std::optional<std::string>>> pending(pendingList.begin(), pendingList.end());
    std::vector<TypeRef> quotes;
    // Skipped entries count as rounds too, so kMaxUseExpansions limits the entries taken from the
    // queue, not the quotes found.
    for (int round = 0; round < kMaxUseExpansions && !pending.empty(); ++round) {
        const auto [used, arg] = pending.front();
        pending.pop_front();
        TypeRef ref = moduleRef(used + "#__using__");
        if (arg) {
            // `use AppWeb, :view` prefers AppWeb#view, the record of the quote in the function
            // view, and falls back to AppWeb#__using__ when that is not indexed.
            TypeRef alt = moduleRef(used + "#" + *arg);
            if (!DefinitionEngine::declarations(alt, world).empty()) ref = std::move(alt);
        }
        // Drops repeats, which also ends a circle of quotes that use each other.
        if (std::find(quotes.begin(), quotes.end(), ref) != quotes.end()) continue;
        const std::vector<DeclaredType> found = DefinitionEngine::declarations(ref, world);
        if (found.empty()) continue;
        quotes.push_back(ref);
        for (const DeclaredType& d : found) {
            // try_emplace leaves an existing entry alone, so the caller's own aliases win over
            // injected ones, and earlier quotes win over later ones.
            for (const MemberFacts& m : d.facts.members)
                if (m.kind == SymbolKind::Type && !m.type.empty()) aliases.try_emplace(m.name, m.type.front().name);
            // A quote record keeps just the module name of an import, so it is added without
            // limits.
            for (const TypeRef& i : d.facts.interfaces) imports.push_back(ElixirImport{i.name, std::nullopt, {}});
            // Reverses the packing done by useRef and by the unquote case in quoteFacts: the
            // module slot comes back as the argument.
            for (const TypeRef& s : d.facts.supers)
                pending.emplace_back(s.name, s.module && !s.module->empty() ? s.module : std::nullopt);
        }
    }
    return quotes;
}

}  // namespace tolvan
