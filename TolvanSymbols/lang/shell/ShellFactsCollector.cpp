/*
 * Turns a shell script's syntax tree, and where needed its raw lines, into published facts. walk
 * comes first: it fills the function, alias, variable, folder and source lists that the two line
 * scans then compare against, adding just what the tree lacked. fileFacts comes last and changes
 * nothing; it resolves the collected source arguments into supertypes of the script's own type, so
 * sourcing is modelled as inheritance. Names a function declares local go into a separate type for
 * that function, whose supertype is the script.
 */
#include "TolvanSymbols/lang/shell/ShellFactsCollector.h"

#include <algorithm>
#include <memory>

#include "TolvanSymbols/lang/shell/ShellLines.h"
#include "TolvanSymbols/lang/shell/ShellPaths.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SourceText.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

// Inside a function all three keywords make a variable local, unless hasGlobalOption finds the
// option that undoes it.
bool isLocalCommand(std::string_view keyword) {
    return keyword == "local" || keyword == "declare" || keyword == "typeset";
}

// A "-g" style option among the declaration's words makes it global.
bool hasGlobalOption(const SyntaxNode& declaration) {
    for (const SyntaxNode& c : declaration.namedChildren()) {
        if (c.type() != "word") continue;
        const std::string text = c.text();
        if (text.starts_with('-') && text.find('g') != std::string::npos) return true;
    }
    return false;
}

std::string firstChildText(const SyntaxNode& node) {
    const std::vector<SyntaxNode> children = node.children();
    return children.empty() ? std::string() : children.front().text();
}

// Runs of blanks yield no empty words. The words are views into the line, so the text behind it
// must outlive them. Quotes are not understood: alias ll='ls -l' splits into alias, ll='ls and
// -l'.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        if (end > start) words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string_view trimmedLine(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Lines of the text outside here-documents, with their 1-based numbers.
std::vector<std::pair<std::int64_t, std::string_view>> linesOutsideHeredocs(std::string_view text) {
    std::vector<std::pair<std::int64_t, std::string_view>> lines;
    std::optional<std::string> pending;
    std::int64_t number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        ++number;
        // A final line feed leaves one empty piece after it, which is not counted as a line.
        if (end == text.size() && line.empty()) break;
        start = end + 1;
        // The number has already advanced, so lines after a here-document keep their true
        // position. The terminator is dropped along with the body, and an unterminated body hides
        // everything to the end of the text.
        if (pending) {
            if (trimmedLine(line) == *pending) pending.reset();
            continue;
        }
        pending = ShellLines::heredocDelimiter(line);
        lines.emplace_back(number, line);
    }
    return lines;
}

// A leading backslash just bypasses aliases in the shell, so \source counts as source.
std::string withoutBackslash(std::string text) {
    if (text.starts_with('\\')) text.erase(0, 1);
    return text;
}

}  // namespace

// The line is that of the function's name node, as walk passes it. A reference built from another
// line would carry a name under which no locals were published.
TypeRef ShellFactsCollector::scopeRef(std::string_view path, std::int64_t line) {
    return TypeRef{.name = "(sh fn) " + std::string(path) + ":" + std::to_string(line),
                   .module = std::string(path),
                   .exact = true};
}

void ShellFactsCollector::walk(const SyntaxNode& root) {
    struct Item {
        SyntaxNode node;
        std::shared_ptr<const Locals> locals;
        std::string_view parentType;  // the node's parent, known here for free
    };
    // An empty optional stands for the top level, while a function body carries a set, possibly an
    // empty one. That difference, not the set's size, tells the handlers where they are.
    std::vector<Item> stack{{root, std::make_shared<const Locals>(), {}}};
    while (!stack.empty()) {
        // Moved out before the pop, because the pushes below may reallocate the stack while node
        // is still in use.
        Item item = std::move(stack.back());
        stack.pop_back();
        const SyntaxNode& node = item.node;
        std::shared_ptr<const Locals> childLocals = item.locals;
        if (node.type() == "function_definition") {
            const std::optional<SyntaxNode> name = node.child("name");
            if (!name) continue;
            const std::int64_t line = name->line();
            functions_.push_back({name->text(), SymbolKind::Function, line, false, {}});
            const std::optional<SyntaxNode> body = node.child("body");
            if (!body) continue;
            std::set<std::string> names;
            TypeFacts scope{.name = scopeRef(path_, line).name,
                            .module = path_,
                            .kind = SymbolKind::Type,
                            .line = line,
                            .supers = {ShellPaths::fileRef(path_)}};
            for (const auto& [local, at] : functionLocals(*body))
                if (names.insert(local).second) scope.members.push_back({local, SymbolKind::Constant, at, false, {}});
            if (!scope.members.empty()) scopes_.push_back(std::move(scope));
            // The body gets a fresh set: a nested function does not inherit the locals of the one
            // around it, and functionLocals in turn stops at nested definitions.
            stack.push_back({*body, std::make_shared<const Locals>(std::move(names)), node.type()});
            continue;
        }
        visit(node, item.parentType, *item.locals);
        const std::vector<SyntaxNode> children = node.namedChildren();
        // Pushed in reverse so that nodes are popped in source order. record keeps the first
        // definition it meets, and LIB=$DIR/lib needs the folder of DIR to be known already.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, childLocals, node.type()});
    }
}

void ShellFactsCollector::visit(const SyntaxNode& node, std::string_view parentType, const Locals& locals) {
    const std::string& type = node.type();
    if (type == "variable_assignment") {
        assignment(node, parentType, locals);
    } else if (type == "declaration_command") {
        declaration(node, locals);
    } else if (type == "for_statement") {
        // A loop variable is a secondary definition, so a top-level assignment of the same name
        // wins even when it comes later.
        if (const auto variable = node.child("variable")) {
            const std::string name = variable->text();
            if (!locals || !locals->contains(name)) record(name, variable->line(), false);
        }
    } else if (type == "command") {
        command(node);
    }
}

std::vector<std::pair<std::string, std::int64_t>> ShellFactsCollector::functionLocals(const SyntaxNode& body) {
    std::vector<std::pair<std::string, std::int64_t>> locals;
    std::vector<SyntaxNode> stack;
    const std::vector<SyntaxNode> top = body.namedChildren();
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const SyntaxNode c = stack.back();
        stack.pop_back();
        if (c.type() == "function_definition") continue;
        // A declare -g is passed over here, which is why declaration later records that name for
        // the script instead.
        if (c.type() == "declaration_command" && isLocalCommand(firstChildText(c)) && !hasGlobalOption(c)) {
            for (const SyntaxNode& d : c.namedChildren()) {
                if (d.type() == "variable_name") {
                    locals.emplace_back(d.text(), d.line());
                } else if (d.type() == "variable_assignment") {
                    if (const auto name = d.child("name"); name && name->type() == "variable_name")
                        locals.emplace_back(name->text(), name->line());
                }
            }
        }
        const std::vector<SyntaxNode> children = c.namedChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return locals;
}

void ShellFactsCollector::record(const std::string& name, std::int64_t line, bool primary) {
    if (name.empty()) return;
    if (!primary_.contains(name) && !secondary_.contains(name)) order_.push_back(name);
    (primary ? primary_ : secondary_).try_emplace(name, MemberFacts{name, SymbolKind::Constant, line, false, {}});
}

void ShellFactsCollector::assignment(const SyntaxNode& node, std::string_view parentType, const Locals& locals) {
    const std::optional<SyntaxNode> name = node.child("name");
    if (!name || name->type() != "variable_name") return;
    const std::string text = name->text();
    // Folders are noted before the checks below, so a local or a command prefix can name one too,
    // and a later folder replaces an earlier one. In scripts/run.sh, DIR=lib has the candidates
    // scripts/lib and lib, and the first is stored.
    if (const auto value = node.child("value")) {
        const auto target = ShellPaths::sourceTarget(value->text(), ShellPaths::folderOf(path_), folders_);
        if (target && !target->candidates.empty()) folders_[text] = target->candidates.front();
    }
    // In X=1 cmd the value lasts for that one command and defines nothing; names in a declaration
    // command are recorded by declaration, which knows the keyword.
    if (parentType == "command" || parentType == "declaration_command") return;
    if (locals) {
        if (!locals->contains(text)) record(text, name->line(), false);
    } else {
        record(text, name->line(), true);
    }
}

void ShellFactsCollector::declaration(const SyntaxNode& node, const Locals& locals) {
    const std::string keyword = firstChildText(node);
    const bool global = hasGlobalOption(node);
    for (const SyntaxNode& d : node.namedChildren()) {
        std::optional<SyntaxNode> name;
        bool assigned = false;
        if (d.type() == "variable_assignment") {
            name = d.child("name");
            if (!name || name->type() != "variable_name") continue;
            assigned = true;
        } else if (d.type() == "variable_name") {
            name = d;
        } else {
            continue;
        }
        const std::string text = name->text();
        if (locals) {
            // A true local is already published in the function's own type. What remains is a
            // global such as declare -g X=1, taken as secondary, or export X=1, which is primary
            // even within a function.
            if ((isLocalCommand(keyword) && !global) || locals->contains(text)) continue;
            record(text, name->line(), keyword == "export" && assigned);
        } else {
            if (keyword == "local") continue;
            // A bare export X publishes a variable rather than defining it, so it is secondary; an
            // assigned name, or a bare declare X, is primary.
            record(text, name->line(), assigned || keyword != "export");
        }
    }
}

void ShellFactsCollector::command(const SyntaxNode& node) {
    const std::optional<SyntaxNode> name = node.child("name");
    if (!name) return;
    const std::string commandName = withoutBackslash(name->text());
    std::vector<SyntaxNode> arguments;
    for (const SyntaxNode& c : SyntaxWalk::fieldChildren(node, "argument"))
        if (c.isNamed()) arguments.push_back(c);
    if (commandName == "alias") {
        for (const SyntaxNode& a : arguments) {
            // With quotes removed, ll='ls -l' reads ll=ls -l, and the name is what stands before
            // the first equals sign. A bare name without one merely prints an alias.
            const std::string text = ShellPaths::unquoted(a.text());
            if (text.starts_with('-')) continue;
            const std::size_t eq = text.find('=');
            if (eq == std::string::npos || eq == 0) continue;
            aliases_.push_back({text.substr(0, eq), SymbolKind::Function, a.line(), false, {}});
        }
    }
    if (ShellPaths::sourceCommands().contains(commandName)) {
        for (const SyntaxNode& a : arguments) {
            const std::string raw = a.text();
            if (raw.starts_with('-')) continue;
            sources_.emplace_back(commandName, raw);
            // Just the first argument that is not an option is the script; the rest are parameters
            // passed to it.
            break;
        }
    }
}

void ShellFactsCollector::scanSources(const SyntaxTree& tree) {
    const std::string text = repairedUtf8(tree.bytes());
    for (const auto& [number, line] : linesOutsideHeredocs(text)) {
        // An argument with blanks arrives cut short: source "$(dirname $0)/x.sh" gives "$(dirname,
        // whose parenthesis never closes, so sourceTarget later finds no target for it.
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.size() < 2) continue;
        std::string first(words[0]);
        first = withoutBackslash(std::move(first));
        if (!ShellPaths::sourceCommands().contains(first) || words[1].starts_with('-')) continue;
        const std::pair<std::string, std::string> found{first, std::string(words[1])};
        // Compared by command and raw spelling, so a command the walk already found is not listed
        // twice.
        if (std::find(sources_.begin(), sources_.end(), found) == sources_.end()) sources_.push_back(found);
    }
}

void ShellFactsCollector::scanLines(const SyntaxTree& tree) {
    std::set<std::int64_t> functionLines;
    std::set<std::int64_t> aliasLines;
    for (const MemberFacts& f : functions_) functionLines.insert(f.line);
    for (const MemberFacts& a : aliases_) aliasLines.insert(a.line);
    const std::string text = repairedUtf8(tree.bytes());
    for (const auto& [number, line] : linesOutsideHeredocs(text)) {
        const std::vector<std::string_view> words = wordsOf(line);
        if (!words.empty() && words[0] == "alias" && !aliasLines.contains(number)) {
            // For alias ll='ls -l' the words are ll='ls, which yields ll, and -l', which the dash
            // test drops.
            for (std::size_t i = 1; i < words.size(); ++i) {
                const std::string word = ShellPaths::unquoted(words[i]);
                if (word.starts_with('-')) continue;
                const std::size_t eq = word.find('=');
                if (eq != std::string::npos && eq > 0)
                    aliases_.push_back({word.substr(0, eq), SymbolKind::Function, number, false, {}});
            }
        }
        if (functionLines.contains(number)) continue;
        for (std::string& name : ShellLines::definedFunctions(line)) {
            // Lines with a function known from the walk were skipped above, so this catches a name
            // written twice in one definition.
            const bool known = std::any_of(functions_.begin(), functions_.end(),
                                           [&](const MemberFacts& f) { return f.name == name && f.line == number; });
            if (!known) functions_.push_back({std::move(name), SymbolKind::Function, number, false, {}});
        }
    }
}

FileFacts ShellFactsCollector::fileFacts() const {
    const std::string folder = ShellPaths::folderOf(path_);
    std::vector<TypeRef> supers;
    for (const auto& [command, argument] : sources_) {
        // Resolved here rather than when found, so that the folder map is complete. An argument
        // such as $1 gives no target and adds no supertype.
        const auto target = ShellPaths::sourceTarget(argument, folder, folders_);
        if (!target) continue;
        const auto known = ShellPaths::sourceCommands().find(command);
        const std::vector<std::string> suffixes =
            known == ShellPaths::sourceCommands().end() ? std::vector<std::string>{""} : known->second;
        // With the suffix as the outer loop, load helper in test/a.bats gives test/helper.bash,
        // helper.bash, test/helper and helper, in that order. A reference to the script itself is
        // dropped, or the type would be its own supertype.
        for (const std::string& suffix : suffixes)
            for (TypeRef& ref : ShellPaths::sourceRefs(*target, suffix))
                if (ref.module != path_ && std::find(supers.begin(), supers.end(), ref) == supers.end())
                    supers.push_back(std::move(ref));
    }
    std::vector<MemberFacts> members = functions_;
    members.insert(members.end(), aliases_.begin(), aliases_.end());
    for (const std::string& name : order_) {
        // record put each name of order_ into at least one of the two maps, so at() finds it.
        const auto p = primary_.find(name);
        members.push_back(p != primary_.end() ? p->second : secondary_.at(name));
    }
    FileFacts facts;
    facts.types.push_back(TypeFacts{.name = ShellPaths::fileRef(path_).name,
                                    .module = path_,
                                    .kind = SymbolKind::Type,
                                    .line = 0,
                                    .supers = std::move(supers),
                                    .members = std::move(members)});
    // Carries no members; its name depends on the folder alone, so scripts of one folder publish
    // the same type name, each with its own module.
    facts.types.push_back(
        TypeFacts{.name = "(sh dir) " + folder, .module = path_, .kind = SymbolKind::Type, .line = 0});
    facts.types.insert(facts.types.end(), scopes_.begin(), scopes_.end());
    return facts;
}

}  // namespace tolvan
