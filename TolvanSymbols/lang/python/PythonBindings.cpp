#include "TolvanSymbols/lang/python/PythonBindings.h"

#include <algorithm>
#include <any>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>

#include "TolvanSymbols/lang/python/PythonAnnotations.h"
#include "TolvanSymbols/lang/python/PythonClassFacts.h"
#include "TolvanSymbols/lang/python/PythonContainers.h"
#include "TolvanSymbols/lang/python/PythonNames.h"
#include "TolvanSymbols/lang/walks/ScriptPattern.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::PythonBindings {
namespace {

constexpr std::string_view kPatternContainers[] = {"pattern_list",       "tuple_pattern", "list_pattern",
                                                   "list_splat_pattern", "tuple",         "list"};

bool isPatternContainer(const std::string& type) {
    return std::find(std::begin(kPatternContainers), std::end(kPatternContainers), type) !=
           std::end(kPatternContainers);
}

// The nearest entry that ends at or before `start` (the first in scan order
// among equals), or the empty binding when none does.
Binding nearestBefore(const std::vector<ScanEntry>& entries, std::int64_t start) {
    const ScanEntry* best = nullptr;
    for (const ScanEntry& e : entries)
        if (e.end <= start && (!best || e.end > best->end)) best = &e;
    return best ? best->binding : Binding{};
}

// `with m() as name`: the name holds what the manager's enter method returns.
Binding withTarget(const SyntaxNode& item, std::string_view name) {
    if (item.type() != "with_item") return {};
    const std::optional<SyntaxNode> value = item.child("value");
    if (!value || value->type() != "as_pattern") return {};
    const std::optional<SyntaxNode> alias = value->child("alias");
    const std::vector<SyntaxNode> parts = value->namedChildren();
    if (!alias || parts.empty() || alias->text() != name) return {};
    std::optional<SyntaxNode> statement = item.parent();
    if (statement && statement->type() == "with_clause") statement = statement->parent();
    const bool asynchronous =
        statement && statement->type() == "with_statement" && statement->text().starts_with("async");
    return Binding{std::nullopt, std::nullopt, parts.front(), asynchronous};
}

bool isAsynchronous(const SyntaxNode& node) {
    const std::vector<SyntaxNode> children = node.children();
    return !children.empty() && children.front().type() == "async";
}

// The places of `name` in a loop target, outermost first: empty for the
// target itself; none when it stands under a starred pattern (which holds a
// list of elements), after one (its place counts from the end) or deeper
// than any real unpacking.
std::optional<std::vector<std::size_t>> partsOf(const SyntaxNode& target, std::string_view name) {
    struct Step {
        SyntaxNode node;
        std::vector<std::size_t> parts;
    };
    std::vector<Step> stack{{target, {}}};
    while (!stack.empty()) {
        Step step = std::move(stack.back());
        stack.pop_back();
        const std::string& type = step.node.type();
        if (type == "identifier") {
            if (step.node.text() == name) return step.parts;
            continue;
        }
        if (type == "list_splat_pattern" || !isPatternContainer(type) ||
            step.parts.size() >= PythonContainers::kMaxSteps)
            continue;
        const std::vector<SyntaxNode> children = step.node.namedChildren();
        std::size_t known = 0;
        while (known < children.size() && children[known].type() != "list_splat_pattern") ++known;
        for (std::size_t i = std::min(known + 1, children.size()); i-- > 0;) {
            std::vector<std::size_t> parts = step.parts;
            parts.push_back(i);
            stack.push_back({children[i], std::move(parts)});
        }
    }
    return std::nullopt;
}

Binding loopBinding(const SyntaxNode& target, const std::optional<SyntaxNode>& walked, std::string_view name,
                    bool asynchronous) {
    std::optional<std::vector<std::size_t>> parts = partsOf(target, name);
    if (!walked || !parts) return {};
    Binding binding;
    binding.walked = walked;
    binding.parts = std::move(*parts);
    binding.asynchronous = asynchronous;
    return binding;
}

bool bindingsIsComprehension(const std::string& type) {
    return type == "list_comprehension" || type == "set_comprehension" || type == "dictionary_comprehension" ||
           type == "generator_expression";
}

// The clause of a comprehension that binds `name` for a use inside it: the
// last one that binds it before the clause whose iterable holds the use (an
// iterable is read before its own clause binds anything).
std::optional<Binding> comprehensionBinding(const SyntaxNode& comprehension, std::string_view name,
                                            const SyntaxNode& use) {
    std::optional<Binding> found;
    for (const SyntaxNode& clause : comprehension.namedChildren()) {
        if (clause.type() != "for_in_clause") continue;
        const std::optional<SyntaxNode> left = clause.child("left");
        const std::optional<SyntaxNode> right = clause.child("right");
        if (right && right->startByte() <= use.startByte() && use.endByte() <= right->endByte()) break;
        if (left && patternBinds(*left, name)) found = loopBinding(*left, right, name, isAsynchronous(clause));
    }
    return found;
}

// Whether the scan descends into `node`; appends what `node` binds.
bool visitForBinding(const SyntaxNode& node, const SyntaxNode& scope, std::string_view name,
                     std::vector<ScanEntry>& into) {
    const std::string& type = node.type();
    if (!(node == scope) && PythonAnnotations::scopeTypes().contains(type)) {
        // A class defined inside a function binds its name there; the
        // module's own classes are found as the module's types.
        if (type == "function_definition" || (type == "class_definition" && scope.type() != "module"))
            if (const auto n = node.child("name"); n && n->text() == name) {
                Binding binding;
                if (type == "function_definition") binding.function = node;
                into.push_back({node.endByte(), binding, node.startByte(), n->line()});
            }
        return false;
    }
    if (type == "assignment") {
        const std::optional<SyntaxNode> left = node.child("left");
        if (left && left->type() == "identifier" && left->text() == name)
            into.push_back(
                {node.endByte(), Binding{node.child("type"), node.child("right")}, node.startByte(), left->line()});
        else if (left && patternBinds(*left, name))
            into.push_back({node.endByte(), {}, node.startByte(), left->line()});
        return true;
    }
    if (type == "for_statement") {
        const std::optional<SyntaxNode> target = node.child("left");
        if (target && (target->text() == name || patternBinds(*target, name))) {
            const std::optional<SyntaxNode> walked = node.child("right");
            into.push_back({walked ? walked->endByte() : node.endByte(),
                            loopBinding(*target, walked, name, isAsynchronous(node)), node.startByte(),
                            target->line()});
        }
        return true;
    }
    if (type == "augmented_assignment" || type == "named_expression" || type == "as_pattern") {
        std::optional<SyntaxNode> target = node.child("left");
        if (!target) target = node.child("name");
        if (!target) target = node.child("alias");
        if (target && (target->text() == name || patternBinds(*target, name)))
            into.push_back({node.endByte(), {}, node.startByte(), target->line()});
        return true;
    }
    if (type == "with_item" || type == "except_clause") {
        // Only a clause's head binds: `as` names in the handler's body are
        // the statements' own there.
        std::string head = node.text();
        for (const SyntaxNode& c : node.namedChildren())
            if (c.type() == "block") {
                head.resize(static_cast<std::size_t>(c.startByte() - node.startByte()));
                break;
            }
        const ScriptPattern pattern("\\bas\\s+" + ScriptPattern::quoted(name) + "\\b");
        if (pattern.found(head))
            into.push_back({node.endByte(), withTarget(node, name), node.startByte(), node.line()});
        return true;
    }
    return type != "import_statement" && type != "import_from_statement";
}

// Whether a scan of `scope` descends into `node`, as visitForBinding
// answers for every name: not into another scope, nor into an import.
bool scanDescends(const SyntaxNode& node, const SyntaxNode& scope) {
    const std::string& type = node.type();
    if (!(node == scope) && PythonAnnotations::scopeTypes().contains(type)) return false;
    return type != "import_statement" && type != "import_from_statement";
}

// The identifiers a target unpacks to, as patternBinds walks them.
void patternNames(const SyntaxNode& target, std::vector<std::string>& into) {
    std::vector<SyntaxNode> stack{target};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (node.type() == "identifier") {
            into.push_back(node.text());
            continue;
        }
        if (isPatternContainer(node.type())) node.pushNamedChildren(stack);
    }
}

bool isAsciiWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Every name an `as` of a clause's head may bind: each run of name bytes
// and each part of it between a change from ASCII to other bytes or back,
// so that the pattern visitForBinding matches finds its name among them
// however it draws the edges of words.
void headNames(std::string_view head, std::vector<std::string>& into) {
    const auto nameByte = [](char c) { return isAsciiWordByte(c) || static_cast<unsigned char>(c) >= 0x80; };
    for (std::size_t i = 0; i < head.size();) {
        if (!nameByte(head[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        std::vector<std::size_t> cuts{i};
        for (; end < head.size() && nameByte(head[end]); ++end)
            if (end > i && isAsciiWordByte(head[end]) != isAsciiWordByte(head[end - 1])) cuts.push_back(end);
        cuts.push_back(end);
        for (std::size_t a = 0; a + 1 < cuts.size(); ++a)
            for (std::size_t b = a + 1; b < cuts.size(); ++b)
                into.emplace_back(head.substr(cuts[a], cuts[b] - cuts[a]));
        i = end;
    }
}

// The names `node` may bind in a scan of `scope`: every name for which
// visitForBinding could add an entry there, and maybe a few more, for which
// it adds none.
std::vector<std::string> boundNames(const SyntaxNode& node, const SyntaxNode& scope) {
    std::vector<std::string> names;
    const std::string& type = node.type();
    if (!(node == scope) && PythonAnnotations::scopeTypes().contains(type)) {
        if (type == "function_definition" || (type == "class_definition" && scope.type() != "module"))
            if (const auto n = node.child("name")) names.push_back(n->text());
    } else if (type == "assignment" || type == "for_statement" || type == "augmented_assignment" ||
               type == "named_expression" || type == "as_pattern") {
        std::optional<SyntaxNode> target = node.child("left");
        if (!target) target = node.child("name");
        if (!target) target = node.child("alias");
        if (target) {
            names.push_back(target->text());
            patternNames(*target, names);
        }
    } else if (type == "with_item" || type == "except_clause") {
        std::string head = node.text();
        for (const SyntaxNode& c : node.namedChildren())
            if (c.type() == "block") {
                head.resize(static_cast<std::size_t>(c.startByte() - node.startByte()));
                break;
            }
        headNames(head, names);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Every binding of a scope by the name it binds, from one walk of the scope
// in the order a scan of each name would find them.
using ScopeBindings = std::unordered_map<std::string, std::vector<ScanEntry>>;

ScopeBindings walkBindings(const SyntaxNode& scope) {
    ScopeBindings bindings;
    std::vector<SyntaxNode> stack{scope};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        for (const std::string& name : boundNames(node, scope)) {
            std::vector<ScanEntry> entries;
            visitForBinding(node, scope, name, entries);
            if (!entries.empty()) {
                std::vector<ScanEntry>& kept = bindings[name];
                kept.insert(kept.end(), std::make_move_iterator(entries.begin()),
                            std::make_move_iterator(entries.end()));
            }
        }
        if (scanDescends(node, scope)) node.pushNamedChildren(stack);
    }
    return bindings;
}

// A scope's bindings, walked once per tree: every name asked in a scope
// looks them up there instead of walking the scope again, which in a
// module of thousands of statements is most of a question's time.
const ScopeBindings& scopeBindings(const SyntaxNode& scope) {
    // The memo is the tree's own scratch space, used by one caller at a
    // time; it lives and dies with the tree, as the nodes kept here do.
    auto& memo = const_cast<SyntaxTree&>(scope.tree()).memo();
    const std::string key = "python.bindings:" + std::to_string(scope.startByte()) + ":" +
                            std::to_string(scope.endByte()) + ":" + scope.type();
    if (const auto it = memo.find(key); it != memo.end())
        if (const auto* kept = std::any_cast<std::shared_ptr<const ScopeBindings>>(&it->second)) return **kept;
    auto made = std::make_shared<const ScopeBindings>(walkBindings(scope));
    const ScopeBindings& bindings = *made;
    memo[key] = std::move(made);
    return bindings;
}

bool anyIsFunction(const std::vector<SyntaxNode>& ancestors) {
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [](const SyntaxNode& n) { return PythonAnnotations::functionTypes().contains(n.type()); });
}

enum class OuterName { None, Nonlocal, Global };

// Whether the function's own body declares `name` nonlocal or global: its
// assignments there bind the enclosing function's name or the module's.
OuterName outerName(const SyntaxNode& function, std::string_view name) {
    const std::optional<SyntaxNode> body = function.child("body");
    if (!body) return OuterName::None;
    std::vector<SyntaxNode> stack{*body};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        const std::string& type = node.type();
        if (PythonAnnotations::scopeTypes().contains(type)) continue;
        if (type == "nonlocal_statement" || type == "global_statement") {
            for (const SyntaxNode& c : node.namedChildren())
                if (c.type() == "identifier" && c.text() == name)
                    return type == "global_statement" ? OuterName::Global : OuterName::Nonlocal;
            continue;
        }
        node.pushNamedChildren(stack);
    }
    return OuterName::None;
}

// The line of the entry that comes first in the file.
std::int64_t bindingsEarliestLine(const std::vector<ScanEntry>& entries) {
    const ScanEntry* first = &entries.front();
    for (const ScanEntry& e : entries)
        if (e.start < first->start) first = &e;
    return first->line;
}

}  // namespace

std::optional<std::int64_t> bindingLine(std::string_view name, const SyntaxNode& use) {
    bool global = false;
    for (const SyntaxNode& up : SyntaxWalk::ancestors(use)) {
        const std::string& type = up.type();
        if (global && type != "module") continue;
        if (type == "lambda" || type == "function_definition") {
            if (const auto parameters = up.child("parameters"))
                for (const SyntaxNode& p : parameters->namedChildren())
                    if (parameterName(p) == name) return p.line();
            if (type == "lambda") continue;
            if (const OuterName outer = outerName(up, name); outer != OuterName::None) {
                global = outer == OuterName::Global;
                continue;
            }
            if (const auto body = up.child("body")) {
                const std::vector<ScanEntry> entries = scan(name, *body);
                if (!entries.empty()) return bindingsEarliestLine(entries);
            }
        } else if (bindingsIsComprehension(type)) {
            for (const SyntaxNode& clause : up.namedChildren()) {
                if (clause.type() != "for_in_clause") continue;
                const std::optional<SyntaxNode> left = clause.child("left");
                if (left && patternBinds(*left, name)) return left->line();
            }
        } else if (type == "module") {
            const std::vector<ScanEntry> entries = scan(name, up);
            if (entries.empty()) return std::nullopt;
            return bindingsEarliestLine(entries);
        }
    }
    return std::nullopt;
}

std::optional<Binding> of(std::string_view name, const SyntaxNode& use) {
    const std::int64_t start = use.startByte();
    std::optional<SyntaxNode> module;
    bool global = false;  // a function on the way declares the name global
    const std::vector<SyntaxNode> ancestors = SyntaxWalk::ancestors(use);
    for (const std::optional<SyntaxNode> up : ancestors) {
        const std::string& type = up->type();
        if (global && type != "module") continue;
        if (type == "lambda") {
            if (declaresParameter(*up, name)) return Binding{};
        } else if (bindingsIsComprehension(type)) {
            if (auto binding = comprehensionBinding(*up, name, use)) return binding;
        } else if (type == "function_definition") {
            if (const auto parameters = up->child("parameters"))
                for (const SyntaxNode& p : parameters->namedChildren())
                    if (parameterName(p) == name) return Binding{p.child("type"), std::nullopt};
            if (const OuterName outer = outerName(*up, name); outer != OuterName::None) {
                global = outer == OuterName::Global;
                continue;
            }
            if (const auto body = up->child("body")) {
                const std::vector<ScanEntry> entries = scan(name, *body);
                if (!entries.empty()) return nearestBefore(entries, start);
            }
        } else if (type == "module") {
            module = up;
            break;
        }
    }
    if (!module) return std::nullopt;
    const std::vector<ScanEntry> entries = scan(name, *module);
    if (entries.empty()) return std::nullopt;
    // Code in a function runs after the module's statements: only a name
    // bound exactly once at module level says what it holds.
    if (anyIsFunction(ancestors)) return entries.size() == 1 ? entries.front().binding : Binding{};
    return nearestBefore(entries, start);
}

std::optional<TypeRef> selfType(const SyntaxNode& identifier, const PythonNames& names) {
    const std::string name = identifier.text();
    for (const std::optional<SyntaxNode> up : SyntaxWalk::ancestors(identifier)) {
        const std::string& type = up->type();
        if (type == "lambda" && declaresParameter(*up, name)) return std::nullopt;
        if (type != "function_definition" || !declaresParameter(*up, name)) continue;
        if (PythonClassFacts::firstParameterName(*up) != name) return std::nullopt;
        const std::optional<MethodContext> context = methodContext(*up);
        if (!context) return std::nullopt;
        if (std::find(context->decorators.begin(), context->decorators.end(), "staticmethod") !=
            context->decorators.end())
            return std::nullopt;
        const std::optional<SyntaxNode> className = context->classNode.child("name");
        if (!className) return std::nullopt;
        return TypeRef{
            .name = className->text(), .module = names.module, .exact = true, .within = false, .file = names.path};
    }
    return std::nullopt;
}

std::vector<ScanEntry> scan(std::string_view name, const SyntaxNode& scope) {
    const ScopeBindings& bindings = scopeBindings(scope);
    const auto it = bindings.find(std::string(name));
    return it == bindings.end() ? std::vector<ScanEntry>{} : it->second;
}

void walkScope(const SyntaxNode& scope) { scopeBindings(scope); }

bool patternBinds(const SyntaxNode& target, std::string_view name) {
    // Nested patterns are walked with a stack of their own.
    std::vector<SyntaxNode> stack{target};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (node.type() == "identifier") {
            if (node.text() == name) return true;
            continue;
        }
        if (!isPatternContainer(node.type())) continue;
        const std::vector<SyntaxNode> children = node.namedChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return false;
}

bool declaresParameter(const SyntaxNode& function, std::string_view name) {
    const std::optional<SyntaxNode> parameters = function.child("parameters");
    if (!parameters) return false;
    for (const SyntaxNode& p : parameters->namedChildren())
        if (parameterName(p) == name) return true;
    return false;
}

std::optional<std::string> parameterName(const SyntaxNode& parameter) {
    const std::string& type = parameter.type();
    const auto firstNamedText = [](const SyntaxNode& n) -> std::optional<std::string> {
        const std::vector<SyntaxNode> children = n.namedChildren();
        if (children.empty()) return std::nullopt;
        return children.front().text();
    };
    if (type == "identifier") return parameter.text();
    if (type == "typed_parameter") {
        for (const SyntaxNode& c : parameter.namedChildren()) {
            if (c.type() == "identifier") return c.text();
            if (c.type() == "list_splat_pattern" || c.type() == "dictionary_splat_pattern") return firstNamedText(c);
        }
        return std::nullopt;
    }
    if (type == "default_parameter" || type == "typed_default_parameter") {
        if (const auto n = parameter.child("name")) return n->text();
        return std::nullopt;
    }
    if (type == "list_splat_pattern" || type == "dictionary_splat_pattern") return firstNamedText(parameter);
    return std::nullopt;
}

std::optional<MethodContext> methodContext(const SyntaxNode& function) {
    std::optional<SyntaxNode> up = function.parent();
    if (!up) return std::nullopt;
    std::vector<std::string> decorators;
    if (up->type() == "decorated_definition") {
        for (const SyntaxNode& d : up->namedChildren()) {
            if (d.type() != "decorator") continue;
            std::string text = d.text();
            text = text.empty() ? text : text.substr(1);
            if (const std::size_t paren = text.find('('); paren != std::string::npos) text.resize(paren);
            decorators.push_back(std::move(text));
        }
        up = up->parent();
        if (!up) return std::nullopt;
    }
    if (up->type() != "block") return std::nullopt;
    const std::optional<SyntaxNode> cls = up->parent();
    if (!cls || cls->type() != "class_definition") return std::nullopt;
    return MethodContext{*cls, std::move(decorators)};
}

}  // namespace tolvan::PythonBindings
