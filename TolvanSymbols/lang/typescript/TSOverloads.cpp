/*
 * Turns overload signatures into text-coded facts and later picks the one that a call's arguments
 * fit. addFacts writes one MemberFacts per signature, an optional type-argument count first and
 * then one entry per parameter; takesTypeArguments and accepts read the same coding back, so both
 * sides have to change together. The resolve functions turn a name into an owning TypeRef, fetch
 * its signatures from DefinitionEngine in written order and wrap the match, or else the first
 * signature, in a Resolution. Matching leans towards acceptance: a type or argument whose kind
 * can't be told fits anything. No state is kept between calls.
 */
#include "TolvanSymbols/lang/typescript/TSOverloads.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "TolvanSymbols/lang/typescript/TSDeclarationMaps.h"
#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/lang/typescript/TSPaths.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan::TSOverloads {
namespace {

// A parameter is recorded as the kinds it takes joined by "|" ("*" for any
// value), after "?" when it may be left out or "..." when it takes the rest.
constexpr std::string_view kAnyKind = "*";
constexpr std::string_view kOptional = "?";
constexpr std::string_view kRest = "...";
// How many type arguments a generic signature takes, "<least,most>", ahead
// of its parameters; a signature without one takes none.
constexpr std::string_view kTypeArity = "<";

// A type outside this set, such as `object`, ends up recorded as "*", so it rules out no argument.
const std::set<std::string_view> kPrimitiveKinds = {"string", "number", "bigint", "boolean"};

bool isNamedChild(const SyntaxNode& n) { return n.type() != "comment"; }

// The primitive kinds a type takes, or none where it may take other values
// (a named type may alias anything; any and unknown take everything).
std::optional<std::set<std::string>> typeKinds(const SyntaxNode& type) {
    const std::string& t = type.type();
    if (t == "type_annotation" || t == "parenthesized_type") {
        for (const SyntaxNode& c : type.namedChildren())
            if (isNamedChild(c)) return typeKinds(c);
        return std::nullopt;
    }
    // `bigint` reads as a type name to the grammar.
    if (t == "predefined_type" || t == "type_identifier") {
        const std::string text = type.text();
        if (kPrimitiveKinds.contains(text)) return std::set<std::string>{text};
        return std::nullopt;
    }
    // A literal type is widened to its primitive: `"a"` gives string, `10n` gives bigint and `-1`
    // gives number. Other literals, such as `null`, give none.
    if (t == "literal_type") {
        for (const SyntaxNode& c : type.namedChildren()) {
            if (c.type() == "string") return std::set<std::string>{"string"};
            if (c.type() == "number") return std::set<std::string>{c.text().ends_with('n') ? "bigint" : "number"};
            if (c.type() == "true" || c.type() == "false") return std::set<std::string>{"boolean"};
            if (c.type() == "unary_expression") return std::set<std::string>{"number"};
        }
        return std::nullopt;
    }
    if (t == "template_literal_type") return std::set<std::string>{"string"};
    if (t == "union_type") {
        std::set<std::string> all;
        // One member without a known kind makes the whole union unknown: `string | Foo` gives
        // none, while `"a" | 1` gives number and string.
        for (const SyntaxNode& c : type.namedChildren()) {
            const auto kinds = typeKinds(c);
            if (!kinds) return std::nullopt;
            all.insert(kinds->begin(), kinds->end());
        }
        return all;
    }
    return std::nullopt;
}

// The set is sorted, so `string | number` and `number | string` are both written "number|string".
std::string kindsText(const std::optional<std::set<std::string>>& kinds) {
    if (!kinds || kinds->empty()) return std::string(kAnyKind);
    std::string out;
    for (const std::string& k : *kinds) out += (out.empty() ? "" : "|") + k;
    return out;
}

// The kind of a literal argument; none for any other expression.
std::optional<std::string> argumentKind(const SyntaxNode& argument) {
    const std::string& t = argument.type();
    if (t == "string" || t == "template_string") return "string";
    if (t == "number") return argument.text().ends_with('n') ? "bigint" : "number";
    if (t == "true" || t == "false") return "boolean";
    if (t == "unary_expression")
        if (const auto operand = argument.child("argument"); operand && operand->type() == "number")
            return operand->text().ends_with('n') ? "bigint" : "number";
    return std::nullopt;
}

bool takes(std::string_view parameter, const std::optional<std::string>& kind) {
    if (!kind || parameter == kAnyKind) return true;
    // Compares whole pieces between bars. For "number|string" and the kind string, the first piece
    // runs from 0 to 6 and differs, the second from 7 to 13 and matches. After the last piece `at`
    // is one past the size, which ends the loop.
    for (std::size_t at = 0; at <= parameter.size();) {
        const std::size_t bar = std::min(parameter.find('|', at), parameter.size());
        if (parameter.substr(at, bar - at) == *kind) return true;
        at = bar + 1;
    }
    return false;
}

// Whether a signature takes `given` type arguments: a call that writes none
// may call any signature.
bool takesTypeArguments(const MemberFacts& signature, std::optional<std::size_t> given) {
    if (!given) return true;
    std::size_t least = 0;
    std::size_t most = 0;
    // The count is looked for in the first entry alone, where addFacts puts it. "<1,2" reads as
    // least 1 and most 2, so `f<A>()` and `f<A, B>()` fit; with no such entry both bounds stay 0
    // and any written type argument rules the signature out.
    if (!signature.type.empty() && signature.type.front().name.starts_with(kTypeArity)) {
        const std::string& arity = signature.type.front().name;
        const std::size_t comma = arity.find(',');
        least = std::stoul(arity.substr(1, comma - 1));
        most = std::stoul(arity.substr(comma + 1));
    }
    return least <= *given && *given <= most;
}

// Walks parameters and arguments side by side, with `at` as the next argument not yet used. For
// "string" then "?number", `f("a")` fits because the second may be left out, while `f("a", 1, 2)`
// fails because one argument is left over at the end.
bool accepts(const MemberFacts& signature, const std::vector<SyntaxNode>& arguments) {
    std::size_t at = 0;
    for (const TypeRef& p : signature.type) {
        std::string_view kinds = p.name;
        if (kinds.starts_with(kTypeArity)) continue;
        // A rest parameter uses up the remaining arguments, possibly none, and each has to fit its
        // element kinds. Nothing can be left over after it, so the answer is final here.
        if (kinds.starts_with(kRest)) {
            kinds.remove_prefix(kRest.size());
            for (; at < arguments.size(); ++at)
                if (!takes(kinds, argumentKind(arguments[at]))) return false;
            return true;
        }
        const bool optional = kinds.starts_with(kOptional);
        if (optional) kinds.remove_prefix(kOptional.size());
        // With the arguments used up, the loop still goes on, since a later required parameter has
        // to reject the call.
        if (at >= arguments.size()) {
            if (!optional) return false;
            continue;
        }
        if (!takes(kinds, argumentKind(arguments[at]))) return false;
        ++at;
    }
    return at == arguments.size();
}

}  // namespace

// Both addFacts and signaturesOf build the name here, so what is recorded and what is looked up
// can't drift apart: `parse` becomes "parse(signature)".
std::string memberName(std::string_view function) { return std::string(function) + "(signature)"; }

void addFacts(const SyntaxNode& signature, const std::string& name, std::vector<MemberFacts>& out) {
    const auto parameters = signature.child("parameters");
    // A node without a parameter list adds nothing to `out`.
    if (!parameters) return;
    MemberFacts facts{memberName(name), SymbolKind::Function, signature.line(), false, {}};
    if (const auto typeParameters = signature.child("type_parameters")) {
        // Type parameters with a default may be left out by the caller, so `<T, U = string>`
        // counts most 2 and defaulted 1, recorded as "<1,2". This has to be pushed before any
        // parameter, because takesTypeArguments reads the front entry.
        std::size_t most = 0;
        std::size_t defaulted = 0;
        for (const SyntaxNode& t : typeParameters->namedChildren()) {
            if (t.type() != "type_parameter") continue;
            ++most;
            if (t.child("value")) ++defaulted;
        }
        facts.type.push_back(
            TypeRef{.name = std::string(kTypeArity) + std::to_string(most - defaulted) + "," + std::to_string(most)});
    }
    for (const SyntaxNode& p : parameters->namedChildren()) {
        if (p.type() != "required_parameter" && p.type() != "optional_parameter") continue;
        const auto pattern = p.child("pattern");
        if (pattern && pattern->type() == "this") continue;  // callers pass no argument for it
        const auto annotation = p.child("type");
        std::optional<std::set<std::string>> kinds;
        if (annotation) kinds = typeKinds(*annotation);
        std::string recorded;
        if (pattern && pattern->type() == "rest_pattern") {
            // `...xs: string[]` takes strings one by one.
            std::optional<std::set<std::string>> element;
            // The kinds come from the array's element type, giving "...string" here. A rest type
            // written another way, such as `Array<string>`, leaves `element` unset and is recorded
            // as "...*".
            if (annotation)
                for (const SyntaxNode& c : annotation->namedChildren())
                    if (c.type() == "array_type")
                        if (const auto inner = c.namedChildren(); !inner.empty()) element = typeKinds(inner.front());
            recorded = std::string(kRest) + kindsText(element);
        } else {
            // A parameter with a default value parses as a required one, yet callers may omit it,
            // so both forms get the "?" mark.
            const bool optional = p.type() == "optional_parameter" || p.child("value");
            recorded = (optional ? std::string(kOptional) : std::string()) + kindsText(kinds);
        }
        facts.type.push_back(TypeRef{.name = std::move(recorded)});
    }
    out.push_back(std::move(facts));
}

const MemberFacts* chosen(const SyntaxNode& call, const std::vector<const MemberFacts*>& signatures) {
    const auto arguments = call.child("arguments");
    // A tagged template has a template string in this place instead of an argument list, and no
    // signature is chosen for it.
    if (!arguments || arguments->type() != "arguments") return nullptr;
    std::vector<SyntaxNode> given;
    for (const SyntaxNode& a : arguments->namedChildren()) {
        // A spread argument may fill any number of parameters.
        if (a.type() == "spread_element") return nullptr;
        if (isNamedChild(a)) given.push_back(a);
    }
    // Left unset when the call writes no type arguments, which fits every signature; a written
    // list is counted from 0 instead.
    std::optional<std::size_t> typeArguments;
    if (const auto written = call.child("type_arguments")) {
        typeArguments = 0;
        for (const SyntaxNode& t : written->namedChildren())
            if (isNamedChild(t)) ++*typeArguments;
    }
    // The first fit wins, so the caller's order decides between signatures that both accept. The
    // result points at one of the caller's facts and lives no longer than they do.
    for (const MemberFacts* s : signatures)
        if (takesTypeArguments(*s, typeArguments) && accepts(*s, given)) return s;
    return nullptr;
}

namespace {

std::vector<DefinitionEngine::MemberHit> signaturesOf(const TypeRef& owner, const SymbolWorld& world) {
    // Copying the owner keeps its module and file fields; the name alone is replaced, so the
    // lookup is made on the module while the function's name goes into the member name.
    TypeRef module = owner;
    module.name = "(module)";
    return DefinitionEngine::members(TSOverloads::memberName(owner.name), {module}, world, {SymbolKind::Function},
                                     false, false);
}

// The function a declaration file's `export = make` gives as the whole
// module, which a require or a default import binds under a name of its
// own. A declaration file that exports by name (`export { make as
// default }`) gives the module itself to a require, never one function.
std::optional<TypeRef> declaredDefaultFunction(const std::string& text, const TSNames& names,
                                               const SymbolWorld& world) {
    const auto it = names.defaults.find(text);
    if (it == names.defaults.end()) return std::nullopt;
    TypeRef own = it->second;
    own.within = false;
    // Declarations outside a declaration file, or whose first super has no name, are passed over;
    // the first one left names the function.
    for (const DeclaredType& d : DefinitionEngine::declarations(own, world))
        if (TSDeclarationMaps::isDeclarationFile(d.path) && !d.facts.supers.empty() &&
            !d.facts.supers.front().name.empty())
            return d.facts.supers.front();
    return std::nullopt;
}

// The signatures of the function `owner` in the order they are written.
std::vector<DefinitionEngine::MemberHit> orderedSignatures(const TypeRef& owner, const SymbolWorld& world) {
    std::vector<DefinitionEngine::MemberHit> hits = signaturesOf(owner, world);
    // Choosing depends on written order, so hits are sorted by file and then by line. Hits on the
    // same line keep the order in which the engine gave them.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.path, a.second.line) < std::tie(b.first.path, b.second.line);
    });
    return hits;
}

std::optional<TypeRef> functionNamed(const std::string& text, const TSNames& names) {
    // An import is looked up before the file's own values, so it wins if the name is in both.
    if (const auto it = names.imports.find(text); it != names.imports.end()) return it->second;
    if (names.values.contains(text)) return names.localRef(text);
    return std::nullopt;
}

std::optional<Resolution> firstAmong(const TypeRef& owner, const SymbolWorld& world) {
    const std::vector<DefinitionEngine::MemberHit> hits = orderedSignatures(owner, world);
    if (hits.empty()) return std::nullopt;
    return Resolution{Resolution::Place{Definition{hits.front().first.path, hits.front().second.line, owner.name}}};
}

std::optional<Resolution> chosenAmong(const TypeRef& owner, const SyntaxNode& call, const SymbolWorld& world) {
    const std::vector<DefinitionEngine::MemberHit> hits = orderedSignatures(owner, world);
    if (hits.empty()) return std::nullopt;
    // These pointers lead into `hits`, which must stay unchanged until the result has been built.
    std::vector<const MemberFacts*> signatures;
    for (const DefinitionEngine::MemberHit& hit : hits) signatures.push_back(&hit.second);
    // Where no signature takes the arguments, the checker reports the call
    // at the first; the body's own signature is never one callers see.
    const MemberFacts* matched = TSOverloads::chosen(call, signatures);
    if (!matched) matched = signatures.front();
    // The facts hold a line but no path, so the position of the match leads back to the hit that
    // has the path. `matched` always comes from `signatures`, which keeps the index in range.
    const auto at = std::find(signatures.begin(), signatures.end(), matched) - signatures.begin();
    return Resolution{Resolution::Place{Definition{hits[at].first.path, matched->line, owner.name}}};
}

}  // namespace

std::optional<Resolution> resolveCall(const std::string& text, const SyntaxNode& call, const TSNames& names,
                                      const SymbolWorld& world) {
    const std::optional<TypeRef> owner = functionNamed(text, names);
    // None comes back both for an unknown name and for a function without signatures, so the
    // caller can't tell the two apart.
    if (!owner) return std::nullopt;
    return chosenAmong(*owner, call, world);
}

std::optional<Resolution> resolveReference(const std::string& text, const TSNames& names, const SymbolWorld& world) {
    const std::optional<TypeRef> owner = functionNamed(text, names);
    if (!owner) return std::nullopt;
    return firstAmong(*owner, world);
}

std::optional<Resolution> resolveAt(const Resolution& found, const TypeRef& imported, const SyntaxNode* call,
                                    const SymbolWorld& world) {
    const std::vector<Definition> rows = DefinitionEngine::definitions(found, world, false);
    if (rows.empty() || rows.front().name.empty()) return std::nullopt;
    // The function is looked up again under the name and file where it was finally defined, which
    // may differ from the imported ones after a renaming re-export. Only the first definition row
    // is followed.
    const TypeRef owner{.name = rows.front().name,
                        .module = TSPaths::stripExtension(rows.front().path),
                        .exact = true,
                        .file = rows.front().path};
    // Found in the module it was imported from, under its own name: that
    // module's signatures were looked at already.
    if (owner.name == imported.name && owner.module == imported.module) return std::nullopt;
    return call ? chosenAmong(owner, *call, world) : firstAmong(owner, world);
}

std::optional<Resolution> resolveModuleCall(const std::string& text, const SyntaxNode& call, const TSNames& names,
                                            const SymbolWorld& world) {
    // The owner comes from the module's default entry, not from functionNamed, since the local
    // name of a whole module needn't be the function's own name.
    const std::optional<TypeRef> owner = declaredDefaultFunction(text, names, world);
    if (!owner) return std::nullopt;
    return chosenAmong(*owner, call, world);
}

}  // namespace tolvan::TSOverloads
