/*
 * Works out which types a Lua expression can stand for by going from a use back to whatever gave
 * it its value. types() picks a helper by node kind, and the helpers call back into it with a
 * higher depth, which is what ends cyclic definitions. A result may hold a self placeholder:
 * returnTypes and the metatable helpers leave it in, and callTypes swaps it for the receiver
 * through replacingSelf. The file's own model is asked before the symbol world, which may be null.
 * An empty vector means that no type is known.
 */
#include "TolvanSymbols/lang/lua/LuaTyper.h"

#include <algorithm>

#include "TolvanSymbols/lang/lua/LuaDocs.h"
#include "TolvanSymbols/lang/lua/LuaModel.h"
#include "TolvanSymbols/lang/lua/LuaNames.h"
#include "TolvanSymbols/lang/lua/LuaSyntax.h"
#include "TolvanSymbols/lang/lua/LuaTypeText.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan {
namespace {

using Kind = LuaBinding::Kind;

// Keeps first-seen order, so earlier evidence stays ahead of later evidence. The linear search
// suits the short lists built here.
void appendUnique(std::vector<TypeRef>& into, const TypeRef& ref) {
    if (std::find(into.begin(), into.end(), ref) == into.end()) into.push_back(ref);
}

bool isFunctionNode(const SyntaxNode& node) {
    return node.type() == "function_declaration" || node.type() == "function_definition";
}

// Compares the key as source text and skips positional fields, which have no name child.
// metatableTypes uses it as a presence test for "__index".
std::optional<SyntaxNode> indexField(const SyntaxNode& constructor, std::string_view key) {
    for (const SyntaxNode& f : constructor.namedChildren()) {
        if (f.type() != "field") continue;
        const std::optional<SyntaxNode> name = f.child("name");
        if (name && name->text() == key) return f;
    }
    return std::nullopt;
}

// Gives the whole callee text, so a dotted call such as `a.setmetatable(...)` does not equal
// "setmetatable". A call without a name child gives an empty string, which matches no callee
// looked for here.
std::string calleeText(const SyntaxNode& call) {
    const std::optional<SyntaxNode> callee = call.child("name");
    return callee ? callee->text() : std::string();
}

// Comments are dropped so that positions count real arguments: in `setmetatable(o, --[[x]] mt)`
// the metatable is still args[1].
LuaSyntax::NodeList callArguments(const SyntaxNode& call) {
    const std::optional<SyntaxNode> arguments = call.child("arguments");
    return arguments ? LuaSyntax::nonComments(arguments->namedChildren()) : LuaSyntax::NodeList{};
}

}  // namespace

// keepSelf decides what a `self` parameter becomes: true leaves the placeholder for a caller that
// knows the receiver, false resolves it at once from the enclosing function.
std::vector<TypeRef> LuaTyper::types(const SyntaxNode& node, int depth, bool keepSelf) const {
    // Depths 0 to 7 are answered and 8 gives nothing. For `local a = b` and `local b = a` style
    // cycles this is the stop, since no set of visited nodes is kept.
    if (depth > kMaxDepth) return {};
    const std::string& type = node.type();
    if (type == "identifier") return identifierTypes(node, depth, keepSelf);
    if (type == "dot_index_expression") return dotIndexTypes(node, depth);
    if (type == "function_call") return callTypes(node, depth, keepSelf);
    if (type == "parenthesized_expression") {
        const LuaSyntax::NodeList inner = node.namedChildren();
        return inner.empty() ? std::vector<TypeRef>{} : types(inner.front(), depth + 1, keepSelf);
    }
    if (type == "binary_expression") {
        const auto op = node.child("operator");
        const auto left = node.child("left");
        const auto right = node.child("right");
        if (!op || !left || !right) return {};
        const std::string word = op->text();
        // `a and b` yields b whenever a is truthy, so the left side adds no type. In `x and A or
        // B` the parse is `(x and A) or B`, which gives the types of A followed by those of B.
        if (word == "and") return types(*right, depth + 1, keepSelf);
        // Arithmetic, comparison and concatenation operators end here with no type.
        if (word != "or") return {};
        std::vector<TypeRef> out = types(*left, depth + 1, keepSelf);
        for (const TypeRef& r : types(*right, depth + 1, keepSelf)) appendUnique(out, r);
        return out;
    }
    return {};
}

// Without a world this answers false, so callers can use it as a plain extra condition after they
// have tried the model's tables.
bool LuaTyper::hasGlobalType(const std::string& name) const {
    return world_ != nullptr &&
           !DefinitionEngine::declarations(LuaNames::exactRef(name, LuaNames::kGlobalModule), *world_).empty();
}

std::vector<TypeRef> LuaTyper::identifierTypes(const SyntaxNode& node, int depth, bool keepSelf) const {
    const std::string name = node.text();
    const std::optional<LuaBinding> bound = LuaSyntax::binding(name, node);
    if (!bound) {
        // An unbound name is a global. The file's own tables are tried first, which also works
        // with no world; a table the model files under another module does not count as that
        // global.
        const auto it = model_.tables.find(name);
        if ((it != model_.tables.end() && it->second == LuaNames::kGlobalModule) || hasGlobalType(name))
            return {LuaNames::exactRef(name, LuaNames::kGlobalModule)};
        return {};
    }
    switch (bound->kind) {
        case Kind::Function:
        case Kind::Loop: return {};
        case Kind::Param: {
            const SyntaxNode& function = *bound->node;
            // Only a `self` in the receiver position gets the receiver's type; a later parameter
            // that happens to be called self is handled by its annotation like the others. When
            // the receiver is unknown, control also falls through to the annotations.
            if (name == "self" && bound->index < 1) {
                if (keepSelf) return {LuaNames::selfRef()};
                std::vector<TypeRef> self = selfTypes(function, depth + 1);
                if (!self.empty()) return self;
            }
            // The first "param" line with this name settles the answer, even when its type names
            // no class. A `self` inside that type is replaced by the function's own receiver
            // types.
            for (const LuaDoc& d : LuaDocs::ofFunction(function)) {
                if (d.tag != "param") continue;
                const auto param = LuaTypeText::paramAnnotation(d.rest);
                if (param && param->name == name)
                    return LuaTypeText::annotationTypes(param->type, selfTypes(function, depth + 1));
            }
            return {};
        }
        case Kind::Local: break;
    }
    const LuaLocal& local = *bound->local;
    const std::optional<SyntaxNode> parent = local.statement.parent();
    // A chunk-level local that is a module table is answered by its table ref, ahead of
    // annotations. The check against the recorded declaration keeps a second local of the same
    // name from being taken for it.
    if (parent && *parent == model_.chunk && model_.isModuleTable(name)) {
        const auto it = model_.locals.find(name);
        if (it != model_.locals.end() && it->second.name == local.name) return {model_.tableRef(name)};
    }
    const std::vector<LuaDoc> docs = LuaDocs::above(local.statement);
    // Reads the block from the bottom, so the "type" line nearest the statement counts. If it
    // names no class, the break leaves earlier "type" lines untried and the class lines below get
    // their turn.
    for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
        if (it->tag != "type") continue;
        std::vector<TypeRef> typed = LuaTypeText::annotationTypes(LuaTypeText::splitType(it->rest).first, {});
        if (!typed.empty()) return typed;
        break;
    }
    for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
        if (it->tag != "class" && it->tag != "enum") continue;
        if (const auto line = LuaTypeText::classAnnotation(it->rest)) return {LuaNames::annotationRef(line->name)};
        break;
    }
    // A value other than a table constructor decides alone, even if it yields nothing. `local o =
    // {}` and `local o` without a value go on to the search for a setmetatable call.
    if (local.value && local.value->type() != "table_constructor") return types(*local.value, depth + 1, keepSelf);
    // Ancestors run from the inside out, so the first function met is the one that holds the
    // local. A local outside any function leaves the loop and gets no type here.
    for (const SyntaxNode& up : SyntaxWalk::ancestors(local.statement)) {
        if (!isFunctionNode(up)) continue;
        const std::optional<SyntaxNode> body = up.child("body");
        if (!body) return {};
        std::vector<TypeRef> found = setmetatableTypes(name, *body, depth + 1);
        // In `function Account:new() local o = {}; setmetatable(o, self) ... end` the search finds
        // the placeholder. It stays for a caller that asked for it, and otherwise becomes Account.
        return keepSelf ? found : replacingSelf(found, selfTypes(up, depth + 1));
    }
    return {};
}

// A path the model knows as a table wins over member lookup, so `M.Sub` is the table itself.
// Otherwise the left side is typed and the field is looked up on each of its types.
std::vector<TypeRef> LuaTyper::dotIndexTypes(const SyntaxNode& node, int depth) const {
    if (const std::optional<std::string> path = model_.tablePath(node); path && model_.tables.contains(*path))
        return {model_.tableRef(*path)};
    const std::optional<SyntaxNode> table = node.child("table");
    const std::optional<SyntaxNode> field = node.child("field");
    if (!table || !field) return {};
    // keepSelf is false because the member lookup needs real owners; a placeholder could not be
    // searched for fields.
    const std::vector<TypeRef> owners = types(*table, depth + 1, false);
    if (owners.empty()) return {};
    std::vector<TypeRef> out;
    if (world_ != nullptr) {
        for (const auto& [declared, member] :
             DefinitionEngine::members(field->text(), owners, *world_, {}, false, false)) {
            // A function member's type list holds its results, as memberReturnTypes relies on.
            // Taking it here would give `a.f` the type of `a.f()`.
            if (member.kind == SymbolKind::Function || member.kind == SymbolKind::Method) continue;
            for (const TypeRef& r : member.type) appendUnique(out, r);
        }
        return out;
    }
    // With no world there are no members to consult, so only fields of a module are answered: the
    // field name becomes a ref inside that module, to be resolved later.
    for (const TypeRef& owner : owners)
        if (owner.name == LuaNames::kModule)
            out.push_back(
                TypeRef{.name = field->text(), .module = owner.module, .exact = owner.exact, .caseSensitive = true});
    return out;
}

// Built-in names come first, then unbound globals, local functions, callable module tables and
// finally member calls. Each branch that knows no receiver drops self placeholders by replacing
// them with an empty list.
std::vector<TypeRef> LuaTyper::callTypes(const SyntaxNode& node, int depth, bool keepSelf) const {
    const std::optional<SyntaxNode> callee = node.child("name");
    if (!callee) return {};
    if (callee->type() == "identifier") {
        const std::string name = callee->text();
        if (name == "require") return require_.moduleRefs(node);
        if (name == "setmetatable") {
            const LuaSyntax::NodeList args = callArguments(node);
            if (args.size() >= 2) {
                // The metatable is tried before the table because it carries the class:
                // `setmetatable({}, Account)` should give Account. When it says nothing, the first
                // argument's own identity is used, by name if it is a constructor.
                std::vector<TypeRef> found = metatableTypes(args[1], depth + 1);
                if (!found.empty()) return found;
            }
            if (args.empty()) return {};
            if (args[0].type() != "table_constructor") return types(args[0], depth + 1, keepSelf);
            const std::optional<std::string> table = tableName(args[0]);
            return table ? std::vector<TypeRef>{model_.tableRef(*table)} : std::vector<TypeRef>{};
        }
        const std::optional<LuaBinding> bound = LuaSyntax::binding(name, *callee);
        // Calling a table is read as making an instance, so `Account()` has the type Account. Only
        // when no such table is known is the name looked up as a global function for its declared
        // results.
        if (!bound) {
            const auto it = model_.tables.find(name);
            if (it != model_.tables.end() && it->second == LuaNames::kGlobalModule)
                return {LuaNames::exactRef(name, LuaNames::kGlobalModule)};
            if (world_ == nullptr) return {};
            if (hasGlobalType(name)) return {LuaNames::exactRef(name, LuaNames::kGlobalModule)};
            return replacingSelf(memberReturnTypes(name, {LuaNames::globalsRef()}, *world_), {});
        }
        if (bound->kind == Kind::Function) return replacingSelf(returnTypes(*bound->node, depth + 1), {});
        if (bound->kind != Kind::Local) return {};
        const LuaLocal& local = *bound->local;
        if (local.value && local.value->type() == "function_definition")
            return replacingSelf(returnTypes(*local.value, depth + 1), {});
        // A called chunk-level module table is typed as that table, like the global case above.
        // The same checks as in identifierTypes make sure the name refers to the recorded
        // declaration.
        const std::optional<SyntaxNode> parent = local.statement.parent();
        const auto it = model_.locals.find(name);
        if (parent && *parent == model_.chunk && it != model_.locals.end() && it->second.name == local.name &&
            model_.isModuleTable(name))
            return {model_.tableRef(name)};
        return {};
    }
    if (callee->type() != "dot_index_expression" && callee->type() != "method_index_expression") return {};
    const std::optional<SyntaxNode> table = callee->child("table");
    std::optional<SyntaxNode> member = callee->child("field");
    if (!member) member = callee->child("method");
    if (!table || !member) return {};
    const std::vector<TypeRef> owners = types(*table, depth + 1, false);
    if (owners.empty()) return {};
    const std::string method = member->text();
    // A class maker call gives the owner's types, so `Base:extend()` style subclasses keep the
    // base's members. The test stands before the world check so that it works without a world.
    if (LuaNames::classMakerMethods().contains(method)) return owners;
    if (world_ == nullptr) return {};
    return replacingSelf(memberReturnTypes(method, owners, *world_), owners);
}

// Finds the receiver from where the function is written: `function A.b:c()` gives A.b, `A.c =
// function(self)` gives A, and a function in a table constructor gives the table being built. A
// plain `function f()` has no receiver.
std::vector<TypeRef> LuaTyper::selfTypes(const SyntaxNode& function, int depth) const {
    std::optional<SyntaxNode> receiver;
    if (function.type() == "function_declaration") {
        const std::optional<SyntaxNode> name = function.child("name");
        if (!name || name->type() == "identifier") return {};
        receiver = name->child("table");
    } else if (function.type() == "function_definition") {
        const std::optional<SyntaxNode> parent = function.parent();
        if (!parent) return {};
        if (parent->type() == "expression_list") {
            const std::optional<SyntaxNode> assignment = parent->parent();
            if (!assignment || assignment->type() != "assignment_statement") return {};
            auto [targets, values] = LuaSyntax::assignmentParts(*assignment);
            const auto at = std::find(values.begin(), values.end(), function);
            if (at == values.end()) return {};
            // Values and targets pair up by position. In `A.x, B.y = 1, function(self) end` the
            // function has index 1, so the receiver comes from B.y and is B. A value beyond the
            // last target has none.
            const auto i = static_cast<std::size_t>(at - values.begin());
            if (i >= targets.size() || targets[i].type() != "dot_index_expression") return {};
            receiver = targets[i].child("table");
        } else if (parent->type() == "field") {
            const std::optional<SyntaxNode> constructor = parent->parent();
            const std::optional<std::string> name = constructor ? tableName(*constructor) : std::nullopt;
            return name ? std::vector<TypeRef>{model_.tableRef(*name)} : std::vector<TypeRef>{};
        } else {
            return {};
        }
    }
    if (!receiver) return {};
    // A known path is turned into its ref without typing, which keeps self answers available for
    // tables with no further evidence. Other receivers are typed in full, one level deeper.
    if (const std::optional<std::string> path = model_.tablePath(*receiver)) return {model_.tableRef(*path)};
    return types(*receiver, depth + 1, false);
}

std::optional<std::string> LuaTyper::tableName(const SyntaxNode& constructor) const {
    // Climbs through enclosing constructors over one ancestry read, so deeply
    // nested tables cost neither stack nor repeated parent searches.
    const std::vector<SyntaxNode> chain = SyntaxWalk::ancestors(constructor);
    // Holds field names from the innermost outwards. For `M.a = { b = { c = {} } }` the innermost
    // table collects "c" then "b", and reading them backwards onto "M.a" gives "M.a.b.c".
    std::vector<std::string> fields;
    SyntaxNode current = constructor;
    for (std::size_t i = 0; i < chain.size();) {
        const SyntaxNode& parent = chain[i];
        const std::string& type = parent.type();
        if (type == "expression_list" && i + 1 < chain.size() && chain[i + 1].type() == "assignment_statement") {
            auto [targets, values] = LuaSyntax::assignmentParts(chain[i + 1]);
            const auto at = std::find(values.begin(), values.end(), current);
            if (at == values.end()) return std::nullopt;
            const auto index = static_cast<std::size_t>(at - values.begin());
            if (index >= targets.size()) return std::nullopt;
            std::optional<std::string> path = model_.tablePath(targets[index]);
            if (!path) return std::nullopt;
            for (auto it = fields.rbegin(); it != fields.rend(); ++it) *path += "." + *it;
            return path;
        }
        if (type == "field" && i + 1 < chain.size()) {
            // A positional field has no name, so a table inside one has no path and the whole
            // climb ends.
            const std::optional<SyntaxNode> name = parent.child("name");
            if (!name) return std::nullopt;
            fields.push_back(name->text());
            current = chain[i + 1];
            i += 2;
            continue;
        }
        // Steps over `A = setmetatable({...}, mt)` as if the constructor were assigned directly.
        // current must become the call, since the call is what stands in the assignment's value
        // list and is searched for there.
        if (type == "arguments" && i + 2 < chain.size() && chain[i + 1].type() == "function_call" &&
            calleeText(chain[i + 1]) == "setmetatable" && chain[i + 2].type() == "expression_list") {
            current = chain[i + 1];
            i += 2;
            continue;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// A constructor counts through its `__index` value, so `{__index = Account}` gives Account and one
// without that field gives nothing. Values are typed with keepSelf, so `{__index = self}` stays a
// placeholder.
std::vector<TypeRef> LuaTyper::metatableTypes(const SyntaxNode& metatable, int depth) const {
    if (metatable.type() == "table_constructor") {
        for (const SyntaxNode& f : metatable.namedChildren()) {
            if (f.type() != "field") continue;
            const std::optional<SyntaxNode> name = f.child("name");
            const std::optional<SyntaxNode> value = f.child("value");
            if (name && value && name->text() == "__index") return types(*value, depth + 1, true);
        }
        return {};
    }
    if (metatable.type() == "identifier") {
        const std::optional<LuaBinding> bound = LuaSyntax::binding(metatable.text(), metatable);
        // A local metatable is opened only if its constructor has `__index`. For `local Account =
        // {}` with `Account.__index = Account` set later, the code falls through and types the
        // name itself.
        if (bound && bound->kind == Kind::Local && bound->local->value &&
            bound->local->value->type() == "table_constructor" && indexField(*bound->local->value, "__index"))
            return metatableTypes(*bound->local->value, depth + 1);
    }
    return types(metatable, depth + 1, true);
}

std::vector<TypeRef> LuaTyper::setmetatableTypes(const std::string& name, const SyntaxNode& body, int depth) const {
    std::vector<SyntaxNode> stack{body};
    while (!stack.empty()) {
        // The node is copied before the pop, as a reference into the vector would dangle. Children
        // are pushed in order, so the last statement is taken first and the latest call wins.
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (isFunctionNode(node)) continue;
        if (node.type() == "function_call" && calleeText(node) == "setmetatable") {
            const LuaSyntax::NodeList args = callArguments(node);
            if (args.size() >= 2 && args[0].text() == name) {
                std::vector<TypeRef> found = metatableTypes(args[1], depth + 1);
                if (!found.empty()) return found;
                // A matching call that gives no type is passed over without searching its
                // arguments, and the walk goes on to earlier calls.
                continue;
            }
        }
        node.pushNamedChildren(stack);
    }
    return {};
}

std::vector<TypeRef> LuaTyper::returnTypes(const SyntaxNode& function, int depth) const {
    if (depth > kMaxDepth) return {};
    // The first "return" line ends the search even if it names no class, so a documented `number`
    // is not overruled by the body. splitType cuts off the name or description after the type.
    for (const LuaDoc& d : LuaDocs::ofFunction(function))
        if (d.tag == "return")
            return LuaTypeText::annotationTypes(LuaTypeText::splitType(d.rest).first, {LuaNames::selfRef()});
    const std::optional<SyntaxNode> body = function.child("body");
    if (!body) return {};
    // The walk starts at the body, not the function node, because function nodes are skipped to
    // keep nested returns out. Later returns are seen first; one without a type, such as `return
    // nil`, gives way to an earlier one.
    std::vector<SyntaxNode> stack{*body};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (isFunctionNode(node)) continue;
        if (node.type() == "return_statement") {
            const std::optional<SyntaxNode> list = node.firstChild("expression_list");
            const LuaSyntax::NodeList values =
                list ? LuaSyntax::nonComments(list->namedChildren()) : LuaSyntax::NodeList{};
            if (!values.empty()) {
                // Only the first returned value is typed, so `return obj, err` answers for obj.
                const SyntaxNode& value = values.front();
                std::vector<TypeRef> found = types(value, depth + 1, true);
                // local o = {}; setmetatable(o, mt); return o
                if (found.empty() && value.type() == "identifier")
                    found = setmetatableTypes(value.text(), *body, depth + 1);
                if (!found.empty()) return found;
                continue;
            }
        }
        node.pushNamedChildren(stack);
    }
    return {};
}

// With types {self, A} and self {A, B} the result is {A, B}: each placeholder expands in place and
// duplicates fall away. An empty self list removes the placeholder.
std::vector<TypeRef> LuaTyper::replacingSelf(const std::vector<TypeRef>& types, const std::vector<TypeRef>& self) {
    std::vector<TypeRef> out;
    for (const TypeRef& t : types) {
        if (LuaNames::isSelfPlaceholder(t)) {
            for (const TypeRef& s : self) appendUnique(out, s);
        } else {
            appendUnique(out, t);
        }
    }
    return out;
}

std::vector<TypeRef> LuaTyper::memberReturnTypes(const std::string& name, const std::vector<TypeRef>& owners,
                                                 const SymbolWorld& world) {
    std::vector<TypeRef> out;
    for (const auto& [declared, member] : DefinitionEngine::members(name, owners, world, {}, false, false)) {
        // Fields are left out, since their type list says what they hold and not what a call
        // returns. Results of several owners are merged without duplicates.
        if (member.kind != SymbolKind::Function && member.kind != SymbolKind::Method) continue;
        for (const TypeRef& r : member.type) appendUnique(out, r);
    }
    return out;
}

}  // namespace tolvan
