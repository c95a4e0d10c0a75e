/*
 * Answers two questions about a parsed shell script: which facts it contributes to the index, and
 * what the name or path under a position refers to. The first runs a ShellFactsCollector over the
 * tree. The second is a chain of lookups, nearest scope first, where each step returns an empty
 * optional to hand over to the next and the first hit ends the search. Hits take two shapes: a
 * Place is a file and line, a Member is a list of owner types with the name and kinds to look for
 * in them. Nothing is kept between calls, so everything is derived again from the tree and the
 * SymbolWorld passed in.
 */
#include "TolvanSymbols/lang/shell/ShellReferences.h"

#include <algorithm>
#include <cctype>

#include "TolvanSymbols/lang/shell/ShellFactsCollector.h"
#include "TolvanSymbols/lang/shell/ShellPaths.h"
#include "TolvanSymbols/lang/shell/ShellScopes.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/packs/ShellFramework.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

// A name with the symbol kinds that may answer it. The member lookups below filter on the kinds,
// so a variable `log` is not answered by a function `log`.
struct NamedReference {
    std::string name;
    std::set<SymbolKind> kinds;
};

// Decides from the node's type and its parent's whether it can name something, and of which kind.
// Words in places not listed here give none, which ends the lookup in resolve().
std::optional<NamedReference> namedAt(const SyntaxNode& node) {
    if (node.type() == "variable_name") return NamedReference{node.text(), {SymbolKind::Constant}};
    if (node.type() != "word") return std::nullopt;
    const std::optional<SyntaxNode> parent = node.parent();
    if (!parent) return std::nullopt;
    const std::string& type = parent->type();
    // In arithmetic (a for loop's header, "(( ))"), a bare name is a variable.
    if (type == "binary_expression" || type == "unary_expression" || type == "postfix_expression" ||
        type == "parenthesized_expression" || type == "ternary_expression") {
        const std::string text = node.text();
        // Operands such as `10` are words too, so a leading digit rules them out: in `i + 10` only
        // `i` is a name. The casts are needed because the cctype functions are undefined for
        // negative char values.
        const bool identifier = !text.empty() && !std::isdigit(static_cast<unsigned char>(text.front())) &&
                                std::all_of(text.begin(), text.end(), [](char c) {
                                    return c == '_' || std::isalnum(static_cast<unsigned char>(c));
                                });
        if (!identifier) return std::nullopt;
        return NamedReference{text, {SymbolKind::Constant}};
    }
    if (type == "command") {
        // An argument counts as a possible function name, since commands such as `trap cleanup
        // EXIT` take one.
        if (node.fieldName() != "argument") return std::nullopt;
    } else if (type != "command_name" && type != "function_definition") {
        return std::nullopt;
    }
    std::string name = node.text();
    // A leading backslash only keeps the shell from expanding an alias, so `\deploy` is looked up
    // as `deploy`.
    if (name.starts_with('\\')) name.erase(0, 1);
    return NamedReference{std::move(name), {SymbolKind::Function}};
}

// Uses the member search only as a test: the result carries the owners and the name, not the
// members found. An empty owner list or a search without hits gives none, so the caller can try
// its next scope.
std::optional<Resolution> memberIn(std::vector<TypeRef> owners, const NamedReference& named, const SymbolWorld& world) {
    if (owners.empty() || DefinitionEngine::members(named.name, owners, world, named.kinds, false, false).empty())
        return std::nullopt;
    return Resolution{Resolution::Member{std::move(owners), named.name, named.kinds}};
}

// Collects all scripts of the same folder that declare the name, not just the first, and returns
// them as joint owners. The script itself is left out.
std::optional<Resolution> inSiblings(std::string_view path, const NamedReference& named, const SymbolWorld& world) {
    std::vector<std::string> siblings;
    for (const DeclaredType& d : world.types("(sh dir) " + ShellPaths::folderOf(path)))
        if (d.facts.module != path) siblings.push_back(d.facts.module);
    // Sorted so that the order of the owners does not depend on the order in which the world lists
    // the types.
    std::sort(siblings.begin(), siblings.end());
    std::vector<TypeRef> kept;
    for (const std::string& sibling : siblings) {
        bool declares = false;
        // The type name holds only the last path component, so `a/env.sh` and `b/env.sh` both come
        // back for "(sh) env.sh". Comparing the module picks out the sibling that is meant.
        for (const DeclaredType& d : world.types("(sh) " + ShellPaths::lastComponent(sibling))) {
            if (d.facts.module != sibling) continue;
            declares = std::any_of(d.facts.members.begin(), d.facts.members.end(), [&](const MemberFacts& m) {
                return m.name == named.name && named.kinds.contains(m.kind);
            });
            // Stops at a hit, because a further entry for the same module would overwrite
            // `declares`.
            if (declares) break;
        }
        TypeRef ref = ShellPaths::fileRef(sibling);
        if (declares && std::find(kept.begin(), kept.end(), ref) == kept.end()) kept.push_back(std::move(ref));
    }
    if (kept.empty()) return std::nullopt;
    return Resolution{Resolution::Member{std::move(kept), named.name, named.kinds}};
}

// The file a path names, when the root has it: the candidates in order, or
// for a path behind a folder the script does not tell, the first file whose
// path ends with it.
std::optional<std::string> existingFile(const ShellPaths::SourceTarget& target, std::string_view suffix,
                                        const SymbolWorld& world) {
    // pathsNamed is asked by last component only, so the whole path is compared afterwards.
    // Candidate `lib/common` with suffix `.bash` asks for `common.bash` and accepts only
    // `lib/common.bash`.
    for (const std::string& candidate : target.candidates) {
        const std::string path = candidate + std::string(suffix);
        for (const std::string& known : world.pathsNamed(ShellPaths::lastComponent(path)))
            if (known == path) return known;
    }
    if (target.unanchored) {
        // The slash put before both sides makes the match begin at a folder boundary: `/lib/x.sh`
        // fits `tools/lib/x.sh` and `lib/x.sh`, but not `mylib/x.sh`.
        const std::string tail = "/" + *target.unanchored + std::string(suffix);
        std::vector<std::string> found;
        for (const std::string& known : world.pathsNamed(ShellPaths::lastComponent(tail)))
            if (("/" + known).ends_with(tail)) found.push_back(known);
        // Several files may share the tail; sorting makes the choice among them the same each
        // time.
        std::sort(found.begin(), found.end());
        if (!found.empty()) return found.front();
    }
    return std::nullopt;
}

std::optional<Resolution> fileAt(const std::optional<ShellPaths::SourceTarget>& target,
                                 const std::vector<std::string>& suffixes, const SymbolWorld& world) {
    if (!target) return std::nullopt;
    for (const std::string& suffix : suffixes)
        if (auto file = existingFile(*target, suffix, world))
            return Resolution{Resolution::Place{Definition{std::move(*file), 1, std::string()}}};
    return std::nullopt;
}

// What a shellcheck directive comment says of the source command below it:
// `source=path` names the file (`/dev/null`: none), `source-path=folder`
// the folder a plain path is taken from, `disable=SC1091` that the file is
// not followed.
struct SourceDirective {
    std::optional<std::string> source;
    std::optional<std::string> sourcePath;
    bool notFollowed = false;
};

// Reads the comment directly before the command, or before the list that the command opens. In `cd
// x && source y` the command is not first in its list, so a comment above that line is not applied
// to it.
std::optional<SourceDirective> sourceDirective(const SyntaxNode& command) {
    // `source x || exit`: a directive above the list belongs to its first command.
    SyntaxNode target = command;
    for (std::optional<SyntaxNode> parent = target.parent(); parent && parent->type() == "list";
         parent = target.parent()) {
        const std::vector<SyntaxNode> children = parent->namedChildren();
        if (children.empty() || !(children.front() == target)) break;
        target = *parent;
    }
    const std::optional<SyntaxNode> comment = target.previousNamedSibling();
    if (!comment || comment->type() != "comment") return std::nullopt;
    const std::string text = comment->text();
    std::size_t at = text.find_first_not_of("# \t");
    if (at == std::string::npos || text.compare(at, 10, "shellcheck") != 0) return std::nullopt;
    SourceDirective directive;
    // Steps over the 10 letters of "shellcheck", then takes one key=value word per round. In `#
    // shellcheck source=lib/x.sh` the word spans 13 to 28. A second `#` ends the directives, and a
    // repeated `source` key replaces the earlier value.
    for (at += 10; at < text.size();) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string::npos || text[start] == '#') break;
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        const std::string_view word = std::string_view(text).substr(start, end - start);
        at = end;
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos) break;  // prose after the directives
        const std::string_view key = word.substr(0, equals);
        const std::string value(word.substr(equals + 1));
        if (key == "source") directive.source = value;
        else if (key == "source-path") directive.sourcePath = value;
        else if (key == "disable")
            for (std::size_t rule = 0; rule <= value.size();) {
                // Walks a comma-separated list and compares whole entries. For `SC2034,SC1091` the
                // entries start at 0 and 7; the next start, 14, lies past the size of 13 and ends
                // the loop.
                const std::size_t comma = std::min(value.find(',', rule), value.size());
                if (value.compare(rule, comma - rule, "SC1091") == 0) directive.notFollowed = true;
                rule = comma + 1;
            }
    }
    return directive;
}

// The path of a source command ("source x.sh", ". ./x.sh", "load common"):
// the node lies in the command's first argument that is not an option, or
// in the command's name. A shellcheck directive above the command says
// where it leads before the path itself does.
std::optional<Resolution> sourcedFile(const SyntaxTree& tree, const SyntaxNode& node, std::string_view path,
                                      const SymbolWorld& world) {
    std::optional<SyntaxNode> part;  // the command's child that holds the node
    // The nearest enclosing command wins: a place inside `$(dirname $0)` belongs to `dirname`, not
    // to the `source` around it, and so yields no file here.
    for (std::optional<SyntaxNode> up = node; up; up = up->parent()) {
        const std::optional<SyntaxNode> parent = up->parent();
        if (parent && parent->type() == "command") {
            part = up;
            break;
        }
    }
    if (!part) return std::nullopt;
    const std::optional<std::string> field = part->fieldName();
    const bool onName = field == "name";
    if (!onName && field != "argument") return std::nullopt;
    const std::optional<SyntaxNode> command = part->parent();
    const std::optional<SyntaxNode> name = command->child("name");
    if (!name) return std::nullopt;
    std::string commandName = name->text();
    if (commandName.starts_with('\\')) commandName.erase(0, 1);
    const auto& commands = ShellPaths::sourceCommands();
    const auto suffixes = commands.find(commandName);
    if (suffixes == commands.end()) return std::nullopt;
    std::optional<SyntaxNode> argument;
    for (const SyntaxNode& c : command->namedChildren()) {
        if (c.fieldName() != "argument") continue;
        if (c.text().starts_with('-')) continue;
        argument = c;
        break;
    }
    // On the command's name any path argument will do. Elsewhere the node must lie in the path
    // itself, since in `source x.sh a b` the words `a` and `b` are parameters for the script.
    if (!argument || (!onName && !(*argument == *part))) return std::nullopt;
    const std::string folder = ShellPaths::folderOf(path);
    if (const std::optional<SourceDirective> directive = sourceDirective(*command)) {
        // A `source=` value is final: it outranks `disable=SC1091`, and when no such file is known
        // the command's own path is not tried instead.
        if (directive->source) {
            if (*directive->source == "/dev/null") return std::nullopt;
            return fileAt(ShellPaths::sourceTarget(*directive->source, folder, {}), suffixes->second, world);
        }
        if (directive->notFollowed) return std::nullopt;
        // Only a bare word can be joined to the folder as text; quoted or expanded paths go on to
        // the evaluation below. So does SCRIPTDIR, as that evaluation already gets the script's
        // own folder.
        if (directive->sourcePath && *directive->sourcePath != "SCRIPTDIR" && argument->type() == "word")
            return fileAt(ShellPaths::sourceTarget(*directive->sourcePath + "/" + argument->text(), folder, {}),
                          suffixes->second, world);
    }
    // The folders the script assigns to variables, as its facts know them.
    ShellFactsCollector collector{std::string(path)};
    collector.walk(tree.root());
    return fileAt(ShellPaths::sourceTarget(argument->text(), folder, collector.folders()), suffixes->second, world);
}

// "# shellcheck source=lib/x.sh": the path after "source=", taken from the
// script's folder, then from the root.
std::optional<Resolution> directiveFile(const SyntaxNode& node, std::size_t offset, std::string_view path,
                                        const SymbolWorld& world) {
    if (node.type() != "comment") return std::nullopt;
    const std::string text = node.text();
    const std::size_t directive = text.find("shellcheck");
    if (directive == std::string::npos) return std::nullopt;
    const std::size_t key = text.find("source=", directive);
    if (key == std::string::npos) return std::nullopt;
    const std::size_t start = key + 7;
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    // Turns the file offset into one within the comment, so that only a position on the path
    // counts. In `# shellcheck source=lib/x.sh` the path spans 20 to 28: 22 resolves, 15, on the
    // key, does not.
    const std::size_t at = offset - static_cast<std::size_t>(node.startByte());
    if (at < start || at >= end) return std::nullopt;
    const std::string value = text.substr(start, end - start);
    if (value == "/dev/null") return std::nullopt;
    return fileAt(ShellPaths::sourceTarget(value, ShellPaths::folderOf(path), {}), {""}, world);
}

}  // namespace

// All passes feed the same collector, so fileFacts() is read last. scanLines joins in only when
// the tree has syntax errors.
FileFacts ShellReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    ShellFactsCollector collector{std::string(path)};
    collector.walk(tree.root());
    collector.scanSources(tree);
    if (tree.root().hasError()) collector.scanLines(tree);
    return collector.fileFacts();
}

std::optional<Resolution> ShellReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                   const SymbolWorld& world) const {
    const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    if (auto file = directiveFile(*node, offset, path, world)) return file;
    // A variable inside a sourced path is looked up as a variable first, so `$DIR` in `source
    // $DIR/x.sh` can lead to its assignment. The path gets its turn at the very end.
    if (node->type() != "variable_name")
        if (auto file = sourcedFile(tree, *node, path, world)) return file;
    const std::optional<NamedReference> named = namedAt(*node);
    // The name can be empty when the word was a lone backslash, which namedAt strips.
    if (!named || named->name.empty()) return std::nullopt;

    // The definition the script itself shows at this place: the nearest one
    // before it in the enclosing statements, as the shell runs them.
    if (const auto line = ShellScopes::visibleDefinition(*node, static_cast<std::int64_t>(offset), named->name))
        return Resolution{Resolution::Place{Definition{std::string(path), *line, named->name}}};

    // Only the innermost function's scope is asked. Its type is keyed by the path and the line of
    // the function's name, so the line passed to scopeRef has to be that of the name node.
    std::optional<SyntaxNode> function;
    for (const SyntaxNode& up : SyntaxWalk::ancestors(*node))
        if (up.type() == "function_definition") {
            function = up;
            break;
        }
    if (function)
        if (const auto name = function->child("name"))
            if (auto found = memberIn({ShellFactsCollector::scopeRef(path, name->line())}, *named, world)) return found;

    if (auto found = memberIn({ShellPaths::fileRef(path)}, *named, world)) return found;

    // Files of all frameworks are pooled into one owner list, so no framework outranks another and
    // a name declared by several keeps them all as owners. The script itself was searched just
    // before and is skipped.
    std::vector<std::string> implicit;
    for (const ShellFramework::Description& framework : ShellFramework::all())
        for (std::string& file : ShellFramework::frameworkFiles(path, world, framework))
            if (file != path) implicit.push_back(std::move(file));
    std::vector<TypeRef> owners;
    for (const std::string& file : implicit) owners.push_back(ShellPaths::fileRef(file));
    if (auto found = memberIn(std::move(owners), *named, world)) return found;

    // Asked after the script, its sources and the framework files, because sharing a folder is the
    // only thing that ties a sibling to this script.
    if (auto found = inSiblings(path, *named, world)) return found;
    // A variable in a sourced path that nothing here defines ("$BATS_ROOT"
    // set by the caller) stands for the path it helps to name.
    if (node->type() == "variable_name") return sourcedFile(tree, *node, path, world);
    return std::nullopt;
}

}  // namespace tolvan
