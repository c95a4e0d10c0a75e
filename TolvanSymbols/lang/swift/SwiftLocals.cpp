/*
 * Finds whether a name is bound between its use and the nearest type body or file level, and which
 * nodes tell its type. `local` climbs the ancestors of the use and asks each construct what it
 * binds; the first hit wins, so an inner binding hides an outer one. Declarations and conditions
 * go through `binding`, while the other constructs are read by small helpers or in place. An empty
 * `SwiftLocal` is a real answer that ends the climb, unlike nullopt from a helper, which lets it
 * go on.
 */
#include "TolvanSymbols/lang/swift/SwiftLocals.h"

#include <string>
#include <vector>

#include "TolvanSymbols/lang/swift/SwiftSyntax.h"
#include "TolvanSymbols/lang/walks/ScriptPattern.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"

namespace tolvan::SwiftLocals {
namespace {

namespace SS = SwiftSyntax;

// Past these nodes a name is a member or a file-level declaration, so the climb ends here without
// an answer.
bool isSwiftWall(const std::string& type) {
    return type == "class_body" || type == "enum_class_body" || type == "protocol_body" || type == "source_file";
}

bool isAccessorHolder(const std::string& type) {
    return type == "computed_setter" || type == "willset_clause" || type == "didset_clause" ||
           type == "computed_property" || type == "willset_didset_block";
}

// Signature parameters are tried first, then captures. In `{ (item: Foo) in }` the first child of
// the parameter that is not an identifier, `Foo`, becomes the type; a plain `item` gives a binding
// without one.
std::optional<SwiftLocal> closureParameter(std::string_view name, const SyntaxNode& closure) {
    if (const auto signature = closure.child("type")) {
        std::vector<SyntaxNode> stack{*signature};
        while (!stack.empty()) {
            const SyntaxNode node = stack.back();
            stack.pop_back();
            if (node.type() == "lambda_parameter") {
                const std::optional<SyntaxNode> own = node.child("name");
                if (own && own->text() == name) {
                    SwiftLocal found;
                    for (const SyntaxNode& c : node.namedChildren())
                        if (c.type() != "simple_identifier") {
                            found.type = c;
                            break;
                        }
                    return found;
                }
            }
            const std::vector<SyntaxNode> children = node.namedChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
    if (const auto captures = closure.firstChild("capture_list")) {
        // Captures are matched in the list's text; the word boundaries keep `id` from being found
        // in `[idle]`.
        const ScriptPattern word("\\b" + ScriptPattern::quoted(name) + "\\b");
        if (word.found(captures->text())) return SwiftLocal{};
    }
    return std::nullopt;
}

std::optional<SwiftLocal> functionParameter(std::string_view name, const SyntaxNode& function) {
    for (const SyntaxNode& p : function.namedChildren()) {
        if (p.type() != "parameter") continue;
        // The `name` field is read as covering both the parameter's name and its type, so node
        // types tell them apart: the first identifier is the name, the first other node the type.
        const std::vector<SyntaxNode> gathered = SyntaxWalk::fieldChildren(p, "name");
        std::optional<SyntaxNode> own;
        std::optional<SyntaxNode> type;
        for (const SyntaxNode& c : gathered) {
            if (c.type() == "simple_identifier") {
                if (!own) own = c;
            } else if (!type) {
                type = c;
            }
        }
        if (own && own->text() == name) return SwiftLocal{type, std::nullopt, std::nullopt};
    }
    return std::nullopt;
}

std::optional<SwiftLocal> conditionBinding(std::string_view name, const SyntaxNode& statement,
                                           const std::optional<SyntaxNode>& excluding, std::int64_t before) {
    const std::vector<SS::FieldChild> children = SS::childrenWithFields(statement);
    std::size_t at = children.size();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const SS::FieldChild& c = children[i];
        // In `if let x = x` the right-hand `x` starts after the bound one, so position alone would
        // match that binding; `excluding` can rule it out. `before` hides conditions written after
        // the use.
        if (c.node.startByte() < before && c.field == "bound_identifier" && c.node.text() == name &&
            !(excluding && c.node == *excluding)) {
            at = i;
            break;
        }
    }
    if (at < children.size()) {
        SwiftLocal found;
        // Reads what follows the bound name, up to the first named node that is not an annotation.
        // In `if let a, let b = f()` the second `let` ends the scan for `a`, so `f()` is not taken
        // as its value and `a` becomes the shorthand.
        for (std::size_t i = at + 1; i < children.size(); ++i) {
            const SS::FieldChild& c = children[i];
            if (!c.node.isNamed()) continue;
            if (c.node.type() == "type_annotation") {
                found.type = c.node;
                continue;
            }
            // The block after the conditions and a guard's else stand under
            // no field in this grammar; they are never the bound value.
            const std::string& type = c.node.type();
            const bool isValue =
                (c.field == "condition" || (c.field.empty() && type != "statements" && type != "else")) &&
                type != "value_binding_pattern";
            if (isValue) found.value = c.node;
            break;
        }
        if (!found.value) found.shorthand = children[at].node;
        return found;
    }
    // Names bound inside a pattern, as in `if case .some(let x) = y`, are local but give no node
    // to read a type from.
    for (const SS::FieldChild& c : children)
        if (c.node.startByte() < before && c.field == "condition" && c.node.type() != "value_binding_pattern" &&
            SS::binds(c.node, name))
            return SwiftLocal{};
    return std::nullopt;
}

}  // namespace

std::optional<SwiftLocal> binding(std::string_view name, const SyntaxNode& statement,
                                  const std::optional<SyntaxNode>& excluding, std::int64_t before) {
    const std::string& type = statement.type();
    if (type == "property_declaration") {
        const std::optional<SyntaxNode> pattern = statement.child("name");
        if (!pattern) return std::nullopt;
        const std::optional<SyntaxNode> bound = pattern->child("bound_identifier");
        if (bound && bound->text() == name)
            return SwiftLocal{statement.firstChild("type_annotation"), statement.child("value"), std::nullopt};
        if (SS::binds(*pattern, name)) return SwiftLocal{};
        return std::nullopt;
    }
    if (type == "if_statement" || type == "guard_statement" || type == "while_statement")
        return conditionBinding(name, statement, excluding, before);
    return std::nullopt;
}

std::optional<SwiftLocal> local(std::string_view name, const SyntaxNode& at,
                                const std::optional<SyntaxNode>& excluding) {
    if (name.empty()) return std::nullopt;
    // Covers closure arguments such as `$0`, which no declaration introduces.
    if (name.front() == '$') return SwiftLocal{};
    SyntaxNode position = at;
    for (const SyntaxNode& ancestor : SyntaxWalk::ancestors(at)) {
        const std::string& type = ancestor.type();
        if (isSwiftWall(type)) return std::nullopt;
        std::optional<SwiftLocal> found;
        if (type == "statements") {
            const std::vector<SyntaxNode> statements = ancestor.namedChildren();
            // Goes backwards so that the nearest earlier declaration wins. `position` is by now
            // the statement that holds the use, so in `let x = x` that statement is skipped and
            // the right-hand `x` finds an earlier binding.
            for (auto it = statements.rbegin(); it != statements.rend() && !found; ++it) {
                if (it->startByte() >= position.startByte()) continue;
                // Only a guard's conditions stay visible in the statements after it; those of an
                // `if` or `while` end with the statement.
                if (it->type() == "property_declaration" || it->type() == "guard_statement")
                    found = binding(name, *it, excluding);
            }
        } else if (type == "if_statement" || type == "guard_statement" || type == "while_statement") {
            found = binding(name, ancestor, excluding, position.startByte());
        } else if (type == "for_statement") {
            if (const auto item = ancestor.child("item"); item && SS::binds(*item, name)) found = SwiftLocal{};
        } else if (type == "catch_block") {
            if (name == "error") {
                found = SwiftLocal{};
            } else {
                for (const SyntaxNode& c : ancestor.namedChildren())
                    if (c.type() != "statements" && SS::binds(c, name)) {
                        found = SwiftLocal{};
                        break;
                    }
            }
        } else if (type == "switch_entry") {
            for (const SyntaxNode& c : ancestor.namedChildren())
                if (c.type() == "switch_pattern" && SS::binds(c, name)) {
                    found = SwiftLocal{};
                    break;
                }
        } else if (type == "lambda_literal") {
            found = closureParameter(name, ancestor);
        } else if (type == "function_declaration" || type == "init_declaration" || type == "subscript_declaration") {
            found = functionParameter(name, ancestor);
        } else if (isAccessorHolder(type)) {
            if (name == "newValue" || name == "oldValue") found = SwiftLocal{};
        }
        if (found) return found;
        // Has to follow the climb: the checks above compare start bytes with the child the climb
        // came from, not with the original use.
        position = ancestor;
    }
    return std::nullopt;
}

}  // namespace tolvan::SwiftLocals
