/*
 * Turns the syntax tree of one Python class into a TypeFacts record. The steps run in a fixed
 * order: supers, then the assignments standing directly in the class body, then the methods with
 * their return types, and last the attributes that methods assign through their receiver. The
 * order matters because attributes are merged into the members already found, and a value such as
 * `self._make()` takes its type from the method entry recorded before it. Attribute assignments
 * are first gathered as candidates, so that an attribute's line can be chosen with all of them in
 * view.
 */
#include "TolvanSymbols/lang/python/PythonClassFacts.h"

#include <algorithm>

#include "TolvanSymbols/lang/python/PythonAnnotations.h"
#include "TolvanSymbols/lang/python/PythonBindings.h"
#include "TolvanSymbols/lang/python/PythonContainers.h"
#include "TolvanSymbols/lang/python/PythonNames.h"

namespace tolvan::PythonClassFacts {
namespace {

namespace A = PythonAnnotations;

// Drops the leading `@`, then cuts at the first parenthesis, then trims the blanks around the
// rest: `@app.route("/x")` gives `app.route`. A text with nothing left after that gives an empty
// string.
std::string decoratorName(const SyntaxNode& decorator) {
    std::string text = decorator.text();
    text = text.empty() ? text : text.substr(1);
    if (const std::size_t paren = text.find('('); paren != std::string::npos) text.resize(paren);
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Compares the whole stored name, so a dotted decorator such as `abc.abstractclassmethod` does not
// count as `classmethod`.
bool hasDecorator(const Method& m, std::string_view name) {
    return std::find(m.decorators.begin(), m.decorators.end(), name) != m.decorators.end();
}

// The annotation of the method's parameter `name`, if it has one.
std::optional<SyntaxNode> parameterAnnotation(const SyntaxNode& method, const std::string& name) {
    const std::optional<SyntaxNode> parameters = method.child("parameters");
    if (!parameters) return std::nullopt;
    // A parameter without an annotation has another node type, so it is passed over even when its
    // name matches.
    for (const SyntaxNode& p : parameters->namedChildren())
        if ((p.type() == "typed_parameter" || p.type() == "typed_default_parameter") &&
            PythonBindings::parameterName(p) == name)
            return p.child("type");
    return std::nullopt;
}

// What an annotation says the attribute is and holds, else the class its
// value's constructor call makes, else the annotation of the method's
// parameter it is given (`self._request = request`).
std::vector<TypeRef> annotationOrCall(const SyntaxNode& assignment, const std::optional<SyntaxNode>& method,
                                      const PythonNames& names, const std::optional<TypeRef>& selfType) {
    std::vector<TypeRef> types;
    if (const auto annotation = assignment.child("type"))
        types = PythonContainers::declaredTypes(*annotation, names, selfType);
    // An annotation that yields no type does not end the search; the assigned value is still tried
    // after it.
    if (types.empty()) types = callTypes(assignment.child("right"), names);
    // Class body assignments pass no method and stop before this step. Only a bare name on the
    // right is looked up: `self._request = request` takes the parameter's annotation,
    // `self._request = request.copy()` does not.
    if (const auto right = assignment.child("right"); types.empty() && method && right && right->type() == "identifier")
        if (const auto annotation = parameterAnnotation(*method, right->text()))
            types = PythonContainers::declaredTypes(*annotation, names, selfType);
    return types;
}

// Gives the first entry of that name, or null. The pointer leads into the vector, so it must not
// be used after a push_back, which may move the entries.
MemberFacts* memberNamed(std::vector<MemberFacts>& members, const std::string& name) {
    for (MemberFacts& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

// Collects the bases in source order, which the resolution order later depends on. Arguments of
// other node types, such as the keyword in `metaclass=Meta`, add nothing.
std::vector<TypeRef> superRefs(const SyntaxNode& argumentList, const PythonNames& names) {
    std::vector<TypeRef> supers;
    for (const SyntaxNode& base : argumentList.namedChildren()) {
        const std::string_view type = base.type();
        std::optional<SyntaxNode> named;
        if (type == "identifier" || type == "attribute") {
            // `object` is left out, so `class A(object)` has no supers and counts as a class
            // without bases when attribute lines are chosen.
            if (base.text() != "object") named = base;
        } else if (type == "subscript") {
            // A subscripted base stands for the name before the bracket: `Repo[User]` is recorded
            // as `Repo`. A name among the builtin type names is dropped in this form.
            const std::optional<SyntaxNode> value = base.child("value");
            if (value && !A::builtinTypeNames().contains(value->text())) named = value;
        }
        if (!named) continue;
        const std::vector<TypeRef> found = A::annotationTypes(*named, names, std::nullopt);
        supers.insert(supers.end(), found.begin(), found.end());
    }
    return supers;
}

// A method without a return annotation that returns its own receiver
// (`return self`, as `__enter__` and builder methods do) returns its class.
bool returnsReceiver(const Method& method) {
    // A static method has no receiver, and the first parameter of a class method is the class
    // itself, so returning it does not return an instance.
    if (hasDecorator(method, "staticmethod") || hasDecorator(method, "classmethod")) return false;
    const std::optional<std::string> receiver = firstParameterName(method.definition);
    if (!receiver) return false;
    bool returns = false;
    A::eachReturn(method.definition, [&](const std::vector<SyntaxNode>& values) {
        // Only a lone name counts: `return self` matches, while `return self, 1` and `return
        // self.x` do not. The name is compared with the method's own first parameter, whatever it
        // is called.
        returns = values.size() == 1 && values.front().type() == "identifier" && values.front().text() == *receiver;
        return !returns;
    });
    return returns;
}

// One assignment to an attribute of the receiver, as found in a method body. Several candidates
// may share a name; they are merged only after all methods have been walked.
struct AttributeCandidate {
    std::string name;
    std::int64_t line = 0;
    // True for a statement standing in the body of __init__ itself, not under an if, a try or a
    // loop.
    bool direct = false;
    bool annotated = false;  // `self.x: T = v` in __init__, at any depth
    bool inInit = false;     // `self.x = v` in __init__, at any depth
    // Empty for a target of an unpacking, and when neither the annotation nor the value tells a
    // type.
    std::vector<TypeRef> type;
};

// Where an attribute without a declaration in the class body is declared:
// its first annotated assignment in __init__, else its first one there that
// stands in the body itself, else, in a class without bases, its first
// assignment in __init__ under an if or a try; 0 when there is none. A base
// may declare the attribute with a type, where a checker leads instead.
std::int64_t attributeLine(const std::vector<AttributeCandidate>& candidates, const std::string& name, bool baseless) {
    // Zero means "not found yet" in all three. The annotated and nested lines keep the smallest
    // value, whatever the order of the candidates, while the direct one keeps the first in the
    // list.
    std::int64_t annotated = 0;
    std::int64_t direct = 0;
    std::int64_t nested = 0;
    for (const AttributeCandidate& c : candidates) {
        if (c.name != name) continue;
        if (c.annotated && (annotated == 0 || c.line < annotated)) annotated = c.line;
        if (c.direct && direct == 0) direct = c.line;
        if (c.inInit && (nested == 0 || c.line < nested)) nested = c.line;
    }
    if (annotated != 0) return annotated;
    if (direct != 0) return direct;
    return baseless ? nested : 0;
}

// What a call of one of the class's own methods through the receiver
// (`self._init_transport(...)`) returns, as the methods' facts record it.
std::vector<TypeRef> receiverCallTypes(const std::optional<SyntaxNode>& value, const std::string& receiver,
                                       const std::vector<MemberFacts>& members) {
    if (!value || value->type() != "call") return {};
    const std::optional<SyntaxNode> function = value->child("function");
    if (!function || function->type() != "attribute") return {};
    const std::optional<SyntaxNode> object = function->child("object");
    const std::optional<SyntaxNode> attribute = function->child("attribute");
    if (!object || !attribute || object->type() != "identifier" || object->text() != receiver) return {};
    // The first method of that name decides, even when its return types are empty. Inherited
    // methods are not searched, since `members` holds only this class's own.
    for (const MemberFacts& m : members)
        if (m.kind == SymbolKind::Method && m.name == attribute->text()) return m.type;
    return {};
}

// Walks one method's body for assignments to attributes of its first parameter and appends a
// candidate for each. `members` must already hold the class's methods, or calls through the
// receiver would find no type.
void collectCandidates(const Method& method, const PythonNames& names, const std::optional<TypeRef>& selfType,
                       const std::vector<MemberFacts>& members, std::vector<AttributeCandidate>& candidates) {
    if (hasDecorator(method, "staticmethod")) return;
    const std::optional<std::string> receiver = firstParameterName(method.definition);
    const std::optional<SyntaxNode> body = method.definition.child("body");
    if (!receiver || !body) return;
    const std::optional<SyntaxNode> methodName = method.definition.child("name");
    const bool isInit = methodName && methodName->text() == "__init__";

    // The walk starts at the body, not at the definition, because function definitions are skipped
    // below and the method would otherwise skip itself.
    std::vector<SyntaxNode> stack{*body};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        const std::string_view type = node.type();
        // Nested functions, classes and lambdas are not entered, so an assignment to `self.x`
        // inside an inner function gives no candidate.
        if (type == "function_definition" || type == "class_definition" || type == "lambda") continue;
        if (type == "assignment") {
            const std::optional<SyntaxNode> left = node.child("left");
            const std::optional<SyntaxNode> statement = node.parent();
            // The receiver has to be literally `self` here: an __init__ with another receiver name
            // still gives candidates, but none that can supply a line.
            const bool direct = isInit && *receiver == "self" && statement &&
                                statement->type() == "expression_statement" && statement->parent() == body;
            // In `self.a = self.b = v` the inner assignment has the outer one as its parent
            // instead of a statement, so it is neither direct nor in __init__ by these flags.
            const bool inInit =
                isInit && *receiver == "self" && statement && statement->type() == "expression_statement";
            const bool annotated = inInit && node.child("type").has_value();
            // `typed` is false for the targets of an unpacking: they get no type and can supply a
            // line only by being direct.
            const auto candidate = [&](const SyntaxNode& target, bool typed) {
                const std::optional<SyntaxNode> object = target.child("object");
                const std::optional<SyntaxNode> attribute = target.child("attribute");
                // The object must be the receiver itself. For `self.conf.path = p` the object is
                // `self.conf`, so no attribute `path` is recorded for this class.
                if (!object || !attribute || object->text() != *receiver) return;
                std::vector<TypeRef> held;
                // Without an annotation, a call through the receiver is tried first, for its
                // result type is already known from the method's facts. The general rule runs when
                // that gives nothing.
                if (typed && !node.child("type")) held = receiverCallTypes(node.child("right"), *receiver, members);
                if (typed && held.empty()) held = annotationOrCall(node, method.definition, names, selfType);
                candidates.push_back(
                    {attribute->text(), attribute->line(), direct, typed && annotated, typed && inInit, held});
            };
            if (left && left->type() == "attribute") {
                candidate(*left, true);
            } else if (left && (left->type() == "pattern_list" || left->type() == "tuple_pattern")) {
                // "self.name, self.opts = parse()": each attribute of the
                // unpacking is assigned here (its type is not split out).
                for (const SyntaxNode& target : left->namedChildren())
                    if (target.type() == "attribute") candidate(target, false);
            }
        }
        // Children of an assignment are walked too, which is how the inner target of a chained
        // assignment is reached.
        node.pushNamedChildren(stack);
    }
}

// The names of "__slots__ = ("value", "type")" (a tuple, a list or one
// string) declare the instance's attributes where they are written.
void slotMembers(const SyntaxNode& value, std::vector<MemberFacts>& members) {
    std::vector<SyntaxNode> strings;
    if (value.type() == "string") strings.push_back(value);
    else if (value.type() == "tuple" || value.type() == "list")
        for (const SyntaxNode& c : value.namedChildren())
            if (c.type() == "string") strings.push_back(c);
    for (const SyntaxNode& s : strings) {
        const std::vector<SyntaxNode> parts = s.namedChildren();
        // A literal without a content part, such as an empty string, declares no slot. A name that
        // is already a member keeps its earlier entry.
        const auto content =
            std::find_if(parts.begin(), parts.end(), [](const SyntaxNode& p) { return p.type() == "string_content"; });
        if (content == parts.end() || content->text().empty() || memberNamed(members, content->text())) continue;
        // The line is that of the string, so in a tuple written over several lines each name leads
        // to its own line.
        members.push_back({content->text(), SymbolKind::Property, s.line(), false, {}});
    }
}

}  // namespace

// Merges by name as it goes: the first entry fixes the kind, and later assignments may only fill
// in a missing type or, for an annotated assignment in __init__, move the line.
std::optional<TypeFacts> of(const SyntaxNode& classNode, const PythonNames& names) {
    const std::optional<SyntaxNode> name = classNode.child("name");
    const std::optional<SyntaxNode> body = classNode.child("body");
    if (!name || !body) return std::nullopt;
    TypeFacts facts{.name = name->text(), .module = names.module, .kind = SymbolKind::Class, .line = name->line()};
    const std::optional<TypeRef> selfType =
        TypeRef{.name = facts.name, .module = names.module, .exact = true, .within = false, .file = names.path};
    if (const auto superclasses = classNode.child("superclasses")) facts.supers = superRefs(*superclasses, names);

    // Names the class body annotates: declared with a type there.
    std::vector<std::string> annotatedInBody;
    // Only direct statements of the body are read, so a class attribute assigned under an `if` is
    // not recorded here.
    for (const SyntaxNode& statement : body->namedChildren()) {
        if (statement.type() != "expression_statement") continue;
        const std::vector<SyntaxNode> inner = statement.namedChildren();
        if (inner.empty() || inner.front().type() != "assignment") continue;
        const SyntaxNode& assignment = inner.front();
        const std::optional<SyntaxNode> left = assignment.child("left");
        if (!left || left->type() != "identifier") continue;
        // A bare `x: int` is an assignment node without a right side, so it is noted here as well.
        if (assignment.child("type")) annotatedInBody.push_back(left->text());
        std::vector<TypeRef> types = annotationOrCall(assignment, std::nullopt, names, selfType);
        if (MemberFacts* existing = memberNamed(facts.members, left->text())) {
            // A name assigned twice keeps its first line; the later assignment only supplies the
            // type if the first had none.
            if (existing->type.empty()) existing->type = std::move(types);
            continue;
        }
        facts.members.push_back({left->text(), SymbolKind::Property, left->line(), false, std::move(types)});
        // The slot names follow the `__slots__` entry itself. A second assignment to `__slots__`
        // never gets here, because the name is a member by then.
        if (left->text() == "__slots__")
            if (const auto right = assignment.child("right")) slotMembers(*right, facts.members);
    }

    const std::vector<Method> all = methods(*body);
    for (const Method& m : all) {
        const std::optional<SyntaxNode> methodName = m.definition.child("name");
        if (!methodName) continue;
        std::vector<TypeRef> returns;
        // A written return annotation is final: if it yields no type, the method's return
        // statements are not consulted.
        if (const auto annotation = m.definition.child("return_type"))
            returns = PythonContainers::declaredTypes(*annotation, names, selfType);
        else if (returnsReceiver(m)) returns = {*selfType};
        else returns = A::returnedInstances(m.definition, names);
        // Methods are added without looking for an earlier entry, so a property's getter and
        // setter both stay, each with its own line.
        facts.members.push_back({methodName->text(), SymbolKind::Method, methodName->line(),
                                 hasDecorator(m, "staticmethod") || hasDecorator(m, "classmethod"),
                                 std::move(returns)});
    }

    // __init__ first, the others in their order: each method's name is
    // read once, where a sort read it at every comparison.
    std::vector<Method> initFirst = all;
    // Candidates from __init__ have to come first because the merge below keeps the first
    // non-empty type for each attribute.
    std::stable_partition(initFirst.begin(), initFirst.end(), [](const Method& m) {
        const auto n = m.definition.child("name");
        return n && n->text() == "__init__";
    });
    std::vector<AttributeCandidate> candidates;
    const std::vector<MemberFacts> declared = facts.members;
    for (const Method& m : initFirst) collectCandidates(m, names, selfType, declared, candidates);
    for (const AttributeCandidate& c : candidates) {
        if (MemberFacts* existing = memberNamed(facts.members, c.name)) {
            // An attribute that shares its name with a method leaves the method's entry untouched.
            if (existing->kind != SymbolKind::Property) continue;
            if (existing->type.empty()) existing->type = c.type;
            // A declaration with a type is where a checker leads, before a
            // name of __slots__ or a class attribute the body leaves untyped.
            if (c.annotated &&
                std::find(annotatedInBody.begin(), annotatedInBody.end(), c.name) == annotatedInBody.end())
                existing->line = attributeLine(candidates, c.name, facts.supers.empty());
            continue;
        }
        // The line may come from a later candidate than the one that creates the entry. It is 0
        // for an attribute assigned only outside __init__; the member is still recorded, without a
        // place to lead to.
        facts.members.push_back(
            {c.name, SymbolKind::Property, attributeLine(candidates, c.name, facts.supers.empty()), false, c.type});
    }
    return facts;
}

// Lists the functions standing directly in the body, in source order. Decorated ones are unwrapped
// to the definition inside, and decorated classes are left out.
std::vector<Method> methods(const SyntaxNode& body) {
    std::vector<Method> out;
    for (const SyntaxNode& c : body.namedChildren()) {
        if (c.type() == "function_definition") {
            out.push_back({c, {}});
        } else if (c.type() == "decorated_definition") {
            const std::optional<SyntaxNode> definition = c.child("definition");
            if (!definition || definition->type() != "function_definition") continue;
            Method m{*definition, {}};
            for (const SyntaxNode& d : c.namedChildren())
                if (d.type() == "decorator") m.decorators.push_back(decoratorName(d));
            out.push_back(std::move(m));
        }
    }
    return out;
}

// Gives the receiver's name as the method spells it. A first parameter such as `*args` has no
// usable name here and yields none, so no attributes are collected from that method.
std::optional<std::string> firstParameterName(const SyntaxNode& definition) {
    const std::optional<SyntaxNode> parameters = definition.child("parameters");
    if (!parameters) return std::nullopt;
    const std::vector<SyntaxNode> list = parameters->namedChildren();
    if (list.empty()) return std::nullopt;
    const SyntaxNode& first = list.front();
    const std::string_view type = first.type();
    if (type == "identifier") return first.text();
    if (type == "typed_parameter") {
        // In `self: T` the name is an identifier child next to the annotation, so it is looked up
        // by node type and not by a field.
        if (const auto id = first.firstChild("identifier")) return id->text();
        return std::nullopt;
    }
    if (type == "default_parameter" || type == "typed_default_parameter") {
        if (const auto name = first.child("name")) return name->text();
    }
    return std::nullopt;
}

// Only the form of the call is judged: the called expression must be a name or a dotted name.
// `make()()` and `Foo[int]()` give nothing.
std::vector<TypeRef> callTypes(const std::optional<SyntaxNode>& node, const PythonNames& names) {
    if (!node || node->type() != "call") return {};
    const std::optional<SyntaxNode> function = node->child("function");
    if (!function) return {};
    if (function->type() == "identifier") {
        if (auto ref = A::typeRef(function->text(), names)) return {std::move(*ref)};
        return {};
    }
    if (function->type() == "attribute") return A::dottedTypes(function->text(), names, std::nullopt);
    return {};
}

}  // namespace tolvan::PythonClassFacts
