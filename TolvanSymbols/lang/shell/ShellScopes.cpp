#include "TolvanSymbols/lang/shell/ShellScopes.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::ShellScopes {
namespace {

// One definition of the asked name: where it begins, and whether it is a
// variable (a function may be called before the line that defines it).
struct Seen {
    std::int64_t line = 0;
    std::int64_t start = 0;
    bool variable = true;
    bool nested = false;  // a function defined inside another function
};

// The node's own bytes, without copying them.
std::string_view bytesOf(const SyntaxNode& node) {
    const std::string& text = node.tree().bytes();
    const auto start = static_cast<std::size_t>(node.startByte());
    const auto end = static_cast<std::size_t>(node.endByte());
    return start <= end && end <= text.size() ? std::string_view(text).substr(start, end - start) : std::string_view();
}

bool isShellIdentifier(std::string_view s) {
    if (s.empty()) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(s.front())) return false;
    for (const char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// What a word, a quoted string without expansions, or a run of those stands
// for; none where an expansion decides it at run time.
std::optional<std::string> staticText(const SyntaxNode& node) {
    const std::string& type = node.type();
    if (type == "concatenation") {
        std::string joined;
        for (const SyntaxNode& c : node.namedChildren()) {
            const std::optional<std::string> part = staticText(c);
            if (!part) return std::nullopt;
            joined += *part;
        }
        return joined;
    }
    if (type == "word") return node.text();
    if (type == "string" || type == "raw_string") {
        const std::vector<SyntaxNode> parts = node.namedChildren();
        if (parts.empty()) {
            const std::string text = node.text();
            return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
        }
        if (parts.size() == 1 && parts.front().type() == "string_content") return parts.front().text();
        return std::nullopt;
    }
    return std::nullopt;
}

std::string nextSiblingType(const SyntaxNode& node) {
    const std::optional<SyntaxNode> parent = node.parent();
    if (!parent) return {};
    const std::vector<SyntaxNode> children = parent->children();
    for (std::size_t i = 0; i + 1 < children.size(); ++i)
        if (children[i] == node) return children[i + 1].type();
    return {};
}

// A name a local, declare or typeset inside a function makes local: the node
// that names it, and the node the definition is read from (the assignment
// when it has a value).
struct LocalName {
    SyntaxNode name;
    SyntaxNode definition;
};

// The locals one declaration declares; none for "-g" (a global), for modes
// that declare nothing (-f, -p) and where an expansion might be an option.
std::vector<LocalName> declaredLocals(const SyntaxNode& command, bool withinFunction) {
    if (!withinFunction || command.type() != "declaration_command") return {};
    const std::vector<SyntaxNode> all = command.children();
    if (all.empty()) return {};
    const std::string keyword = all.front().text();
    if (keyword != "local" && keyword != "declare" && keyword != "typeset") return {};
    std::vector<LocalName> locals;
    bool options = true;
    for (const SyntaxNode& argument : command.namedChildren()) {
        std::optional<SyntaxNode> name = argument.type() == "variable_name" ? argument : argument.child("name");
        if (name && name->type() == "subscript") name = name->child("name");
        if (options) {
            const std::optional<std::string> option = staticText(argument);
            if (option == "--") {
                options = false;
                continue;
            }
            if (option && option->size() >= 2 && ((*option)[0] == '-' || (*option)[0] == '+')) {
                const bool known = option->find_first_not_of("aAgiIlnrtux", 1) == std::string::npos;
                if (!known || ((*option)[0] == '-' && option->find('g') != std::string::npos)) return {};
                continue;
            }
            if (!name) return {};
            options = false;
        }
        if (name && name->type() == "variable_name") {
            const bool assigned = argument.type() == "variable_assignment" && argument.child("name") == name;
            locals.push_back({*name, assigned ? argument : *name});
        }
    }
    return locals;
}

struct InputName {
    std::string name;
    std::int64_t line = 0;
    std::int64_t start = 0;
};

// The variables that read, readarray and mapfile fill, where their names are
// written literally; none inside a pipeline, a substitution or a background
// job, whose assignments the script itself never sees.
std::vector<InputName> inputNames(const SyntaxNode& command) {
    if (command.type() != "command") return {};
    const std::optional<SyntaxNode> commandName = command.child("name");
    const std::string_view builtin = commandName ? bytesOf(*commandName) : std::string_view();
    if (builtin != "read" && builtin != "readarray" && builtin != "mapfile") return {};
    if (nextSiblingType(command) == "&") return {};
    for (const SyntaxNode& up : SyntaxWalk::ancestors(command)) {
        const std::string& type = up.type();
        if (type == "pipeline" || type == "command_substitution" || type == "process_substitution") return {};
        if (nextSiblingType(up) == "&") return {};
    }
    const bool isRead = builtin == "read";
    const std::vector<SyntaxNode> arguments = SyntaxWalk::fieldChildren(command, "argument");
    const std::string_view flags = isRead ? "ersE" : "t";
    const std::string_view withValues = isRead ? "adinNptu" : "dnOscuC";
    const auto destination = [](const SyntaxNode& node, std::size_t skip) -> std::optional<InputName> {
        const std::optional<std::string> value = staticText(node);
        if (!value || value->size() < skip) return std::nullopt;
        const std::string name = value->substr(skip);
        if (!isShellIdentifier(name)) return std::nullopt;
        const std::string& type = node.type();
        const std::size_t quote = type == "string" || type == "raw_string" ? 1 : 0;
        const std::string text = node.text();
        if ((type != "word" && !quote) || text.size() < 2 * quote ||
            text.substr(quote, text.size() - 2 * quote) != *value)
            return std::nullopt;
        return InputName{name, node.line(), node.startByte() + static_cast<std::int64_t>(quote + skip)};
    };
    std::vector<InputName> names;
    std::optional<std::optional<InputName>> array;
    bool options = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const SyntaxNode& argument = arguments[i];
        if (options) {
            const std::optional<std::string> value = staticText(argument);
            if (!value) return {};
            if (*value == "--") {
                options = false;
                continue;
            }
            if (value->starts_with('-') && value->size() > 1) {
                for (std::size_t j = 1; j < value->size(); ++j) {
                    const char option = (*value)[j];
                    if (flags.find(option) != std::string_view::npos) continue;
                    if (withValues.find(option) == std::string_view::npos) return {};
                    const bool attached = j + 1 < value->size();
                    std::optional<SyntaxNode> operand;
                    if (attached) operand = argument;
                    else if (++i < arguments.size()) operand = arguments[i];
                    if (!operand || (operand->type() != "number" && !staticText(*operand))) return {};
                    if (option == 'a' && isRead) array = destination(*operand, attached ? j + 1 : 0);
                    break;
                }
                continue;
            }
            options = false;
        }
        if (array) continue;
        std::optional<InputName> name = destination(argument, 0);
        if (!name) break;
        names.push_back(std::move(*name));
        if (!isRead) break;
    }
    if (!array) return names;
    if (!*array) return {};
    return {std::move(**array)};
}

// The definitions of `name` that `c`, a statement directly in `block`, makes.
void definitionsOf(const SyntaxNode& c, const SyntaxNode& block, bool withinFunction, const std::string& name,
                   std::vector<Seen>& out) {
    for (const InputName& input : inputNames(c))
        if (input.name == name) out.push_back({input.line, input.start});
    const std::string& type = c.type();
    if (type == "declaration_command") {
        const std::vector<LocalName> locals = declaredLocals(c, withinFunction);
        for (const LocalName& local : locals)
            if (local.name.text() == name) out.push_back({local.definition.line(), local.definition.startByte()});
        if (!locals.empty()) return;
        for (const SyntaxNode& d : c.children()) {
            if (d.type() != "variable_assignment") continue;
            const std::optional<SyntaxNode> assigned = d.child("name");
            if (assigned && bytesOf(*assigned) == name) out.push_back({d.line(), d.startByte()});
            break;
        }
    } else if (type == "for_statement") {
        const std::vector<SyntaxNode> parts = c.children();
        if (parts.size() > 1 && parts[1].type() == "variable_name" && bytesOf(parts[1]) == name)
            out.push_back({parts[1].line(), parts[1].startByte()});
    } else if (type == "variable_assignment" || type == "function_definition") {
        const std::optional<SyntaxNode> defined = c.child("name");
        if (defined && bytesOf(*defined) == name)
            out.push_back({c.line(), c.startByte(), type == "variable_assignment",
                           type == "function_definition" && withinFunction});
    } else if (type == "command" && bytesOf(c).starts_with(": ")) {
        // ': "${NAME:=default}"' gives the variable its default.
        for (const SyntaxNode& s : c.namedChildren()) {
            if (s.type() != "string") continue;
            for (const SyntaxNode& e : s.namedChildren()) {
                if (e.type() != "expansion") continue;
                for (const SyntaxNode& v : e.namedChildren())
                    if (v.type() == "variable_name") {
                        if (bytesOf(v) == name) out.push_back({v.line(), v.startByte()});
                        break;
                    }
                break;
            }
            break;
        }
    }
    if (block.type() == "command")
        for (const InputName& input : inputNames(block))
            if (input.name == name && input.start >= c.startByte() && input.start < c.endByte())
                out.push_back({input.line, input.start});
}

// For each node of `chain` (the reference and its ancestors), its children
// that hold a place where the name is spelled, in the order of the text: a
// statement that never spells the name defines nothing of it. Found from
// those places, so that a block of thousands of statements costs what the
// name's occurrences cost.
std::vector<std::vector<SyntaxNode>> statementsSpelling(const std::vector<SyntaxNode>& chain,
                                                        const std::vector<std::int64_t>& written) {
    std::vector<std::vector<SyntaxNode>> found(chain.size());
    if (chain.empty()) return found;
    const SyntaxTree& tree = chain.front().tree();
    for (const std::int64_t spelled : written) {
        const std::optional<SyntaxNode> node = tree.node(spelled);
        if (!node) continue;
        std::vector<SyntaxNode> up{*node};  // the node, then its ancestors up to the root
        for (const SyntaxNode& a : SyntaxWalk::ancestors(*node)) up.push_back(a);
        std::size_t i = chain.size();
        std::size_t j = up.size();
        while (i > 0 && j > 0 && chain[i - 1] == up[j - 1]) {
            --i;
            --j;
        }
        // chain[level] == up[j + level - i] for every level from i on.
        for (std::size_t level = i; level < chain.size(); ++level) {
            const std::size_t at = j + level - i;
            if (at == 0) continue;  // the place is the node itself
            const SyntaxNode& child = up[at - 1];
            std::vector<SyntaxNode>& list = found[level];
            if (list.empty() || !(list.back() == child)) list.push_back(child);
        }
    }
    return found;
}

// Names a function body makes local by a declaration standing directly in
// it, each with the byte from which the local hides the global.
std::map<std::string, std::int64_t> unconditionalLocals(const SyntaxNode& body) {
    std::map<std::string, std::int64_t> locals;
    for (const SyntaxNode& statement : body.namedChildren()) {
        if (statement.type() != "declaration_command" || nextSiblingType(statement) == "&") continue;
        for (const LocalName& local : declaredLocals(statement, true))
            locals.try_emplace(local.name.text(), statement.endByte());
    }
    return locals;
}

bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Every assignment of `name` in the file that is not a function's local, and
// every read that fills it outside a subshell, in the order of the text.
// Found from where the name is written, so that a question costs what the
// name's occurrences cost, not what the whole tree does.
std::vector<Seen> assignmentsAnywhere(const SyntaxNode& root, const std::string& name,
                                      const std::vector<std::int64_t>& written) {
    std::vector<Seen> out;
    const std::string& text = root.tree().bytes();
    std::map<std::int64_t, std::map<std::string, std::int64_t>> localsByFunction;
    const auto hiddenByLocal = [&](const std::vector<SyntaxNode>& ancestors, std::int64_t at) {
        for (const SyntaxNode& up : ancestors) {
            if (up.type() != "function_definition") continue;
            const std::vector<SyntaxNode> named = up.namedChildren();
            if (named.empty()) return false;
            auto [entry, fresh] = localsByFunction.try_emplace(up.startByte());
            if (fresh) entry->second = unconditionalLocals(named.back());
            const auto local = entry->second.find(name);
            return local != entry->second.end() && local->second <= at;
        }
        return false;
    };
    for (const std::int64_t spelled : written) {
        const auto at = static_cast<std::size_t>(spelled);
        // "$name" and "${name}" read the variable; they never define it.
        if (at > 0 && (text[at - 1] == '$' || text[at - 1] == '{')) continue;
        const std::optional<SyntaxNode> node = root.tree().node(spelled);
        if (!node || node->startByte() > spelled) continue;
        const std::optional<SyntaxNode> parent = node->parent();
        if (!parent) continue;
        const std::int64_t position = spelled;
        if (node->type() == "variable_name" && parent->type() == "variable_assignment" &&
            parent->child("name") == node) {
            const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(*parent);
            if (!ancestors.empty() && ancestors.front().type() == "declaration_command") continue;
            if (!hiddenByLocal(ancestors, parent->startByte())) out.push_back({parent->line(), parent->startByte()});
            continue;
        }
        // A destination of read, readarray or mapfile: a word or a quoted
        // string standing as the command's argument.
        std::optional<SyntaxNode> command = parent;
        if (command->type() != "command") command = command->parent();
        if (!command || command->type() != "command") continue;
        for (const InputName& input : inputNames(*command)) {
            if (input.start != position || input.name != name) continue;
            const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(*command);
            const bool inSubshell = std::any_of(ancestors.begin(), ancestors.end(),
                                                [](const SyntaxNode& up) { return up.type() == "subshell"; });
            if (!inSubshell && !hiddenByLocal(ancestors, position)) out.push_back({input.line, input.start});
        }
    }
    return out;
}

// Where the text spells the name as a whole word in a way that can define
// it, in order: "$name" only reads it, "${name" only when it gives a
// default (${name:=x}).
std::vector<std::int64_t> spelledAt(const std::string& text, const std::string& name) {
    std::vector<std::int64_t> found;
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at > 0 && isNameByte(text[at - 1])) || (end < text.size() && isNameByte(text[end]))) continue;
        if (at > 0 && text[at - 1] == '$') continue;
        if (at > 0 && text[at - 1] == '{' && text.compare(end, 2, ":=") != 0) continue;
        found.push_back(static_cast<std::int64_t>(at));
    }
    return found;
}

}  // namespace

std::optional<std::int64_t> visibleDefinition(const SyntaxNode& at, std::int64_t offset, const std::string& name) {
    if (name.empty()) return std::nullopt;
    const std::vector<std::int64_t> written = spelledAt(at.tree().bytes(), name);
    std::vector<SyntaxNode> chain{at};
    for (const SyntaxNode& up : SyntaxWalk::ancestors(at)) chain.push_back(up);
    // withinFunction[i]: a function definition is chain[i] or encloses it.
    std::vector<bool> withinFunction(chain.size(), false);
    for (std::size_t i = chain.size(); i-- > 0;)
        withinFunction[i] = chain[i].type() == "function_definition" || (i + 1 < chain.size() && withinFunction[i + 1]);

    std::vector<Seen> seen;
    const std::vector<std::vector<SyntaxNode>> statements = statementsSpelling(chain, written);
    for (std::size_t i = 0; i < chain.size(); ++i)
        for (const SyntaxNode& c : statements[i]) definitionsOf(c, chain[i], withinFunction[i], name, seen);
    if (seen.empty() && !chain.empty()) seen = assignmentsAnywhere(chain.back(), name, written);

    const std::int64_t line = at.line();
    const std::optional<SyntaxNode> parent = chain.size() > 1 ? std::optional<SyntaxNode>(chain[1]) : std::nullopt;
    const bool calledInFunction =
        at.type() == "word" && parent && parent->type() == "command_name" && withinFunction[1];
    const Seen* before = nullptr;
    const Seen* after = nullptr;
    for (const Seen& s : seen) {
        if (s.line > line || (s.variable && s.line == line && s.start > offset)) {
            if (!s.variable && !s.nested && calledInFunction && (!after || s.line < after->line)) after = &s;
            continue;
        }
        if (!before || s.line > before->line) before = &s;
    }
    if (before) return before->line;
    if (after) return after->line;
    return std::nullopt;
}

}  // namespace tolvan::ShellScopes
