/*
 * Reads statements, values and scopes straight from the syntax tree and keeps no state between
 * calls. Name lookup climbs from a place through its ancestors: blocks are scanned for earlier
 * local statements, functions for parameters and loops for their variables, and the first scope
 * that knows the name decides. The statement helpers pair names with values by position, which is
 * why comments and attributes are filtered out before anything is counted. Calls are recognised by
 * the text of the callee alone, so a local function named "require" or "class" is treated like the
 * usual one.
 */
#include "TolvanSymbols/lang/lua/LuaSyntax.h"

#include "TolvanSymbols/lang/lua/LuaNames.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::LuaSyntax {
namespace {

bool isLoopBlockStatement(const std::string& type) {
    return type == "do_statement" || type == "while_statement" || type == "repeat_statement" || type == "for_statement";
}

bool nameIs(const std::optional<SyntaxNode>& node, std::string_view text) { return node && node->text() == text; }

std::optional<LuaBinding> blockBinding(std::string_view name, const SyntaxNode& scope, const SyntaxNode& child,
                                       const SyntaxNode& at) {
    // Later statements overwrite the candidate, so the last declaration before the place wins, as
    // shadowing in Lua demands.
    std::optional<LuaBinding> candidate;
    for (const SyntaxNode& s : scope.namedChildren()) {
        // The statement holding the place is not scanned itself: in "local x = x" the right-hand x
        // is bound to an earlier x, or to one further out.
        if (s.startByte() >= child.startByte()) {
            // A local function sees itself inside its own body.
            if (s == child && s.type() == "function_declaration" && beginsWithLocal(s)) {
                const std::optional<SyntaxNode> declared = s.child("name");
                // The name must end before the place, so this holds for uses in the body and not
                // for the declared name itself.
                if (nameIs(declared, name) && declared->endByte() < at.startByte())
                    return LuaBinding{LuaBinding::Kind::Function, s, 0, std::nullopt};
            }
            break;
        }
        if (s.type() == "variable_declaration") {
            auto [names, values] = declaredNames(s);
            // Goes backwards because the last of two equal names is the visible one: in "local a,
            // a = 1, 2" the name a is bound to 2.
            for (std::size_t i = names.size(); i-- > 0;) {
                if (names[i].text() != name) continue;
                // A name beyond the list of values gets none, as b in "local a, b = f()", even
                // though the call may return a value for it at run time.
                const std::optional<SyntaxNode> value = i < values.size() ? std::optional(values[i]) : std::nullopt;
                candidate = LuaBinding{LuaBinding::Kind::Local, std::nullopt, 0, LuaLocal{names[i], value, s}};
                break;
            }
        } else if (s.type() == "function_declaration" && beginsWithLocal(s) && nameIs(s.child("name"), name)) {
            candidate = LuaBinding{LuaBinding::Kind::Function, s, 0, std::nullopt};
        }
    }
    return candidate;
}

}  // namespace

bool beginsWithLocal(const SyntaxNode& statement) {
    const std::string& bytes = statement.tree().bytes();
    const auto start = static_cast<std::size_t>(statement.startByte());
    // The bound on start keeps substr from throwing, and the length test keeps the match from
    // running past the end of the statement.
    return start <= bytes.size() && std::string_view(bytes).substr(start).starts_with("local") &&
           statement.endByte() - statement.startByte() >= 5;
}

NodeList nonComments(const NodeList& nodes) {
    NodeList out;
    for (const SyntaxNode& n : nodes)
        if (n.type() != "comment") out.push_back(n);
    return out;
}

std::pair<NodeList, NodeList> declaredNames(const SyntaxNode& declaration) {
    // A declaration with values wraps an assignment statement, while "local a, b" holds just the
    // list of names and so returns no values.
    if (const auto assignment = declaration.firstChild("assignment_statement")) return assignmentParts(*assignment);
    const auto list = declaration.firstChild("variable_list");
    if (!list) return {};
    NodeList names;
    for (const SyntaxNode& c : SyntaxWalk::fieldChildren(*list, "name"))
        if (c.isNamed() && c.type() == "identifier") names.push_back(c);
    return {names, {}};
}

std::pair<NodeList, NodeList> assignmentParts(const SyntaxNode& assignment) {
    NodeList targets;
    NodeList values;
    if (const auto list = assignment.firstChild("variable_list"))
        for (const SyntaxNode& c : list->namedChildren())
            if (c.type() != "attribute" && c.type() != "comment") targets.push_back(c);
    if (const auto list = assignment.firstChild("expression_list")) values = nonComments(list->namedChildren());
    return {targets, values};
}

bool isTableValue(const std::optional<SyntaxNode>& value) {
    if (!value) return false;
    if (value->type() == "table_constructor") return true;
    if (value->type() != "function_call") return false;
    const std::optional<SyntaxNode> callee = value->child("name");
    if (!callee) return false;
    if (callee->type() == "identifier") {
        const std::string name = callee->text();
        return name == "setmetatable" || LuaNames::classMakerNames().contains(name);
    }
    if (callee->type() == "method_index_expression" || callee->type() == "dot_index_expression") {
        // A colon call keeps its name under "method" and a dot call under "field", so
        // Shape:extend() and Shape.extend() are both accepted, whatever the receiver is.
        std::optional<SyntaxNode> method = callee->child("method");
        if (!method) method = callee->child("field");
        return method && LuaNames::classMakerMethods().contains(method->text());
    }
    return false;
}

bool isRequireValue(const SyntaxNode& value) {
    const auto isRequireCall = [](const SyntaxNode& n) {
        return n.type() == "function_call" && nameIs(n.child("name"), "require");
    };
    if (isRequireCall(value)) return true;
    // Looks one level down only: require("m").a passes, require("m").a.b does not.
    for (const SyntaxNode& c : value.namedChildren())
        if (isRequireCall(c)) return true;
    return false;
}

std::optional<std::string> requireArgument(const SyntaxNode& node) {
    if (node.type() != "function_call") return std::nullopt;
    const std::optional<SyntaxNode> callee = node.child("name");
    if (!callee || callee->type() != "identifier" || callee->text() != "require") return std::nullopt;
    const std::optional<SyntaxNode> arguments = node.child("arguments");
    if (!arguments) return std::nullopt;
    std::optional<SyntaxNode> string = arguments->type() == "string" ? arguments : arguments->firstChild("string");
    if (!string) return std::nullopt;
    // More than one argument, comments aside, is not taken as a module name.
    if (arguments->type() != "string" && nonComments(arguments->namedChildren()).size() > 1) return std::nullopt;
    const std::optional<SyntaxNode> content = string->firstChild("string_content");
    if (!content) return std::nullopt;
    return content->text();
}

void collectStatements(const SyntaxNode& block, NodeList& into) {
    // An explicit stack keeps document order without recursion, however deep
    // the blocks nest: each entry is a statement to keep or a block to enter.
    struct Entry {
        SyntaxNode node;
        bool enter;
    };
    std::vector<Entry> stack{{block, true}};
    while (!stack.empty()) {
        const Entry top = stack.back();
        stack.pop_back();
        if (!top.enter) {
            into.push_back(top.node);
            continue;
        }
        std::vector<Entry> entries;
        for (const SyntaxNode& c : top.node.namedChildren()) {
            const std::string& type = c.type();
            if (type == "comment") continue;
            // The loop or do statement itself is not kept, only what its body holds. A function
            // declaration falls to the last branch and is kept whole, which is how its body stays
            // out.
            if (isLoopBlockStatement(type)) {
                if (const auto body = c.child("body")) entries.push_back({*body, true});
            } else if (type == "if_statement") {
                if (const auto consequence = c.child("consequence")) entries.push_back({*consequence, true});
                for (const SyntaxNode& alternative : SyntaxWalk::fieldChildren(c, "alternative")) {
                    if (!alternative.isNamed()) continue;
                    // An elseif branch has its statements under "consequence", an else branch
                    // under "body".
                    if (const auto branch = alternative.child("consequence")) entries.push_back({*branch, true});
                    else if (const auto body = alternative.child("body")) entries.push_back({*body, true});
                }
            } else {
                entries.push_back({c, false});
            }
        }
        // Pushed in reverse so the first child is popped first. For "a() do b() end c()" the do
        // body is opened and b() kept before c() comes off the stack.
        stack.insert(stack.end(), entries.rbegin(), entries.rend());
    }
}

// child is the node through which the climb entered the current scope. It tells blockBinding where
// to stop, and tells whether the place lies in a function's body or in a loop's clause.
std::optional<LuaBinding> binding(std::string_view name, const SyntaxNode& at) {
    std::optional<SyntaxNode> child = at;
    for (const SyntaxNode& scope : SyntaxWalk::ancestors(at)) {
        const std::string& type = scope.type();
        if (type == "block" || type == "chunk") {
            if (auto found = blockBinding(name, scope, *child, at)) return found;
        } else if (type == "function_declaration" || type == "function_definition") {
            const std::optional<SyntaxNode> body = scope.child("body");
            // Parameters are visible in the body alone, so a place in the function's name or
            // parameter list skips them.
            if (body && *body == *child) {
                if (const auto parameters = scope.child("parameters")) {
                    int index = 0;
                    for (const SyntaxNode& p : parameters->namedChildren()) {
                        // Only identifiers advance the index, so a vararg "..." is not counted.
                        if (p.type() != "identifier") continue;
                        if (p.text() == name) return LuaBinding{LuaBinding::Kind::Param, scope, index, std::nullopt};
                        ++index;
                    }
                }
                // Reached after the written parameters, so an explicit self keeps its own index.
                // The implicit one exists only for the colon form, "function T:m()".
                if (name == "self" && type == "function_declaration") {
                    const std::optional<SyntaxNode> declared = scope.child("name");
                    if (declared && declared->type() == "method_index_expression")
                        return LuaBinding{LuaBinding::Kind::Param, scope, -1, std::nullopt};
                }
            }
        } else if (type == "for_statement") {
            const std::optional<SyntaxNode> clause = scope.child("clause");
            // The clause is evaluated outside the loop's scope: in "for i = i, 10" the second i
            // refers to something further out.
            if (clause && !(*clause == *child)) {
                if (clause->type() == "for_numeric_clause" && nameIs(clause->child("name"), name))
                    return LuaBinding{LuaBinding::Kind::Loop, std::nullopt, 0, std::nullopt};
                if (clause->type() == "for_generic_clause")
                    if (const auto list = clause->firstChild("variable_list"))
                        for (const SyntaxNode& v : list->namedChildren())
                            if (v.text() == name)
                                return LuaBinding{LuaBinding::Kind::Loop, std::nullopt, 0, std::nullopt};
            }
        }
        child = scope;
    }
    return std::nullopt;
}

}  // namespace tolvan::LuaSyntax
