#include "TolvanSymbols/index/SymbolDefinitions.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "TolvanCore/symbols/DefinitionResolver.h"
#include "TolvanCore/symbols/SymbolRanker.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanSymbols/index/CallOverloads.h"
#include "TolvanSymbols/index/SymbolLanguages.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "TolvanSymbols/packs/CppHeaders.h"

namespace tolvan {
namespace {

constexpr std::size_t kMaxSummaryFileBytes = 1'048'576;
constexpr std::size_t kMaxParentWalk = 64;
// Go to definition by name lists no more than this many places.
constexpr std::int64_t kDefinitionHitLimit = 50;
constexpr std::size_t kSignatureCharacters = 160;

std::string lastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::string> readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxSummaryFileBytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Where the 1-based line starts in the text; none past its last line feed.
// A large file's question asks for a line thousands down: whole blocks
// are counted at once (a loop without an early way out, which the compiler
// widens), and only the block holding the line is walked byte by byte.
std::optional<std::size_t> lineStart(std::string_view text, std::int64_t line) {
    constexpr std::size_t kBlock = 256;
    std::size_t at = 0;
    std::int64_t left = line - 1;
    while (left > 0 && text.size() - at >= kBlock) {
        std::int64_t feeds = 0;
        for (std::size_t i = at; i < at + kBlock; ++i) feeds += text[i] == '\n' ? 1 : 0;
        if (feeds >= left) break;
        left -= feeds;
        at += kBlock;
    }
    for (; left > 0; --left) {
        const std::size_t feed = text.find('\n', at);
        if (feed == std::string_view::npos) return std::nullopt;
        at = feed + 1;
    }
    return at;
}

// The 1-based line of a text as its lines split at line feeds give it (a
// CR before the LF dropped); none past the last.
std::optional<std::string_view> lineOf(std::string_view text, std::int64_t line) {
    if (line < 1) return std::nullopt;
    const std::optional<std::size_t> start = lineStart(text, line);
    if (!start) return std::nullopt;
    const std::size_t from = *start;
    const std::size_t feed = text.find('\n', from);
    std::string_view piece = text.substr(from, feed == std::string_view::npos ? std::string_view::npos : feed - from);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    return piece;
}

// The column of the row's name in its line of the file's bytes, and the
// line as a signature.
std::optional<std::pair<std::int64_t, std::string>> summaryOfLine(std::string_view bytes, const Definition& row);

// Unicode blanks (space separators and the tab) at both ends.
std::string_view trimLine(std::string_view line) { return trimBlanks(line); }

}  // namespace

std::optional<std::size_t> byteOffset(std::string_view text, std::int64_t line, std::int64_t column) {
    const std::optional<std::size_t> start = lineStart(text, line);
    if (!start) return std::nullopt;
    std::size_t at = *start;
    for (std::int64_t units = 0; units < column;) {
        if (at >= text.size() || text[at] == '\n') return std::nullopt;
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        at = std::min(text.size(), at + length);
        units += length == 4 ? 2 : 1;
    }
    return at;
}

namespace {

// Whether an argument list follows the name asked at the context's place
// (`cur.Value()`, `config ()`): the question then wants what can be called.
bool isCalledAt(std::string_view text, std::string_view name, const SymbolContext& context) {
    if (!context.line || !context.column) return false;
    std::optional<std::size_t> at = byteOffset(text, *context.line, *context.column);
    if (!at) return false;
    if (*at < text.size() && text[*at] == '$' && !name.starts_with('$')) ++*at;
    if (text.substr(*at, name.size()) != name) return false;
    std::size_t after = *at + name.size();
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
    return after < text.size() && text[after] == '(';
}

enum class LanguageFamily { Script, Php, Python, C, Jvm, Swift, Csharp, Go, Rust, Ruby, Shell, Zig, Elixir, Lua, Dart };

// The languages whose declarations one another's code reaches: a script and
// the components written in it, C and C++ (which share their headers), the
// languages of the JVM. Templates, data and text files have none: a question
// asked there is answered from every language.
std::optional<LanguageFamily> languageFamily(SyntaxLanguage language) {
    switch (language) {
        case SyntaxLanguage::Script:
        case SyntaxLanguage::Vue: return LanguageFamily::Script;
        case SyntaxLanguage::Php: return LanguageFamily::Php;
        case SyntaxLanguage::Python: return LanguageFamily::Python;
        case SyntaxLanguage::C:
        case SyntaxLanguage::Cpp: return LanguageFamily::C;
        case SyntaxLanguage::Java:
        case SyntaxLanguage::Kotlin:
        case SyntaxLanguage::Scala: return LanguageFamily::Jvm;
        case SyntaxLanguage::Swift: return LanguageFamily::Swift;
        case SyntaxLanguage::Csharp: return LanguageFamily::Csharp;
        case SyntaxLanguage::Go: return LanguageFamily::Go;
        case SyntaxLanguage::Rust: return LanguageFamily::Rust;
        case SyntaxLanguage::Ruby: return LanguageFamily::Ruby;
        case SyntaxLanguage::Shell: return LanguageFamily::Shell;
        case SyntaxLanguage::Zig: return LanguageFamily::Zig;
        case SyntaxLanguage::Elixir: return LanguageFamily::Elixir;
        case SyntaxLanguage::Lua: return LanguageFamily::Lua;
        case SyntaxLanguage::Dart: return LanguageFamily::Dart;
        default: return std::nullopt;
    }
}

}  // namespace

namespace {

// The pack that reads the file at go to definition.
std::optional<PackChoice> packReading(const SymbolTable& table, std::string_view path, std::string_view text,
                                      const SymbolLanguages& languages) {
    std::optional<PackChoice> pack = languages.packForFile(path, text);
    // A `.h` header of a C++ root, of C++ text or without the C pack is read
    // as the scan read it.
    if (CppHeaders::isAmbiguousHeader(path) && (!languages.availablePack(path) || CppHeaders::textIsCpp(text) ||
                                                CppHeaders::extensionsHoldCpp(table.extensions)))
        if (std::optional<PackChoice> cpp = languages.availablePack(std::string(path) + "pp")) pack = cpp;
    return pack;
}

// Where no resolver reads the language: the declared type of the variable
// that a member's receiver names, where a scope of the file declares it
// (`JsonLike in` as a parameter, then `in.peek()`), so the members of that
// type rank first.
std::optional<std::string> scopedReceiverType(const SymbolTable& table, std::string_view name,
                                              const SymbolContext& context, std::string_view text,
                                              const SymbolLanguages& languages) {
    if (context.access != SymbolAccess::Instance || !context.receiver || !context.path || !context.line ||
        !context.column)
        return std::nullopt;
    const std::string& receiver = *context.receiver;
    if (receiver.empty() || receiver == "this" || receiver == "self" || receiver == "super") return std::nullopt;
    const std::optional<PackChoice> pack = packReading(table, *context.path, text, languages);
    if (!pack || pack->resolves || pack->source != PackChoice::Source::Grammar) return std::nullopt;
    const std::optional<std::size_t> at = byteOffset(text, *context.line, *context.column);
    if (!at || text.substr(*at, name.size()) != name) return std::nullopt;
    // Back over the access (`.`, `->`) to the receiver's first byte.
    std::size_t end = *at;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n')) --end;
    if (end > 0 && text[end - 1] == '.') --end;
    else if (end > 1 && text[end - 1] == '>' && text[end - 2] == '-') end -= 2;
    else return std::nullopt;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n')) --end;
    if (end < receiver.size() || text.substr(end - receiver.size(), receiver.size()) != receiver) return std::nullopt;
    const std::unique_ptr<ParsedSource> source =
        languages.parse(text, *pack, *context.path, table.root ? std::string_view(*table.root) : std::string_view());
    if (!source) return std::nullopt;
    const std::optional<ScopedDeclaration> declared = source->scopedDeclaration(end - receiver.size());
    if (!declared || declared->type.empty()) return std::nullopt;
    return declared->type;
}

// A function or method whose first answer a header declares, and which a
// source file defines with the same parameters, answers that definition
// first, as the compilers' servers do; the one source definition of its
// name and container where the parameters cannot be read.
void definitionBeforeDeclaration(std::vector<SymbolHit>& ranked, std::string_view name) {
    if (ranked.empty()) return;
    const SymbolHit& declared = ranked.front();
    if (declared.kind != SymbolKind::Method && declared.kind != SymbolKind::Function) return;
    const std::string_view header = declared.path;
    if (!CppHeaders::isAmbiguousHeader(header) && !header.ends_with(".hpp") && !header.ends_with(".hh") &&
        !header.ends_with(".hxx"))
        return;
    const auto isSource = [](std::string_view path) {
        return path.ends_with(".c") || path.ends_with(".cc") || path.ends_with(".cpp") || path.ends_with(".cxx") ||
               path.ends_with(".c++");
    };
    const std::optional<std::vector<std::string>> wanted = CallOverloads::parameterTypes(declared.signature, name);
    std::vector<std::vector<SymbolHit>::iterator> sources;
    // An out-of-line definition names its class in its qualifier, not as its container.
    const std::string qualified = declared.container ? *declared.container + "::" + std::string(name) : std::string();
    for (auto it = ranked.begin() + 1; it != ranked.end(); ++it)
        if (it->kind == declared.kind && isSource(it->path) &&
            (it->container == declared.container ||
             (!it->container && !qualified.empty() && it->signature.find(qualified) != std::string::npos)))
            sources.push_back(it);
    std::optional<std::vector<SymbolHit>::iterator> chosen;
    for (const auto& it : sources)
        if (wanted && CallOverloads::parameterTypes(it->signature, name) == wanted) {
            chosen = it;
            break;
        }
    if (!chosen && !wanted && sources.size() == 1) chosen = sources.front();
    if (chosen) std::rotate(ranked.begin(), *chosen, *chosen + 1);
}

// The class a method's hit belongs to: its container, or for an out-of-line
// definition the qualifier before its name (`shape` of `int shape::scale(`).
std::string ownerOf(const SymbolHit& hit, std::string_view name) {
    if (hit.container) return *hit.container;
    const std::string needle = "::" + std::string(name);
    const std::size_t at = hit.signature.find(needle);
    if (at == std::string::npos) return {};
    std::size_t from = at;
    while (from > 0 &&
           (std::isalnum(static_cast<unsigned char>(hit.signature[from - 1])) != 0 || hit.signature[from - 1] == '_'))
        --from;
    return hit.signature.substr(from, at - from);
}

// Types the C++ arguments the call's own file cannot, from the declarations
// the table holds of what they call or name: a method declared in a header,
// a member of a class.
void typeArgumentsFromTable(const SymbolTable& table, std::string_view root,
                            std::vector<CallOverloads::Argument>& arguments) {
    constexpr std::size_t kMaxDeclarations = 16;
    for (CallOverloads::Argument& argument : arguments) {
        if (argument.type || argument.declaredBy.empty()) continue;
        const NamedRefs refs = table.named(lowercased(argument.declaredBy));
        if (!refs) continue;
        std::vector<SymbolHit> hits;
        for (const SymbolRef& ref : *refs) {
            if (ref.name() != argument.declaredBy) continue;
            const SymbolKind kind = ref.kind();
            const bool fits = argument.declaredByCall ? kind == SymbolKind::Method || kind == SymbolKind::Function
                                                      : kind == SymbolKind::Property || kind == SymbolKind::Constant;
            if (!fits) continue;
            if (hits.size() == kMaxDeclarations) return;
            hits.push_back(ref.hit(std::string(root)));
        }
        std::vector<std::string_view> lines;
        for (const SymbolHit& hit : hits) lines.push_back(hit.signature);
        CallOverloads::typeFromDeclarations(argument, lines);
    }
}

// A C or C++ resolver places a method by its class, not by the call's
// arguments: among the overloads of the same class in the answer's file,
// the one the arguments take comes first.
void overloadTheCallTakes(const SymbolTable& table, std::string_view root, std::string_view name,
                          const SymbolContext& context, std::string_view text, std::vector<SymbolHit>& exact) {
    if (!isCalledAt(text, name, context)) return;
    const std::optional<std::size_t> at = byteOffset(text, *context.line, *context.column);
    if (!at) return;
    auto arguments = CallOverloads::argumentsAt(text, *at + name.size(), CallOverloads::Dialect::Cpp);
    if (!arguments) return;
    const SymbolHit first = exact.front();
    if (first.kind != SymbolKind::Method && first.kind != SymbolKind::Function) return;
    const std::string owner = ownerOf(first, name);
    std::vector<SymbolHit> overloads{first};
    std::vector<SymbolHit> found;  // as the table holds them
    if (const NamedRefs refs = table.named(lowercased(name)))
        for (const SymbolRef& ref : *refs) {
            if (ref.path() != first.path || ref.line() == first.line) continue;
            SymbolHit hit = ref.hit(std::string(root));
            if (hit.kind != first.kind || hit.name != first.name || ownerOf(hit, name) != owner) continue;
            found.push_back(hit);
            // One container for all, so the ordering weighs them together.
            hit.container = first.container;
            overloads.push_back(std::move(hit));
        }
    if (found.empty()) return;
    typeArgumentsFromTable(table, root, *arguments);
    CallOverloads::orderByArguments(overloads, *arguments, CallOverloads::Dialect::Cpp);
    const std::int64_t best = overloads.front().line;
    if (best == first.line) return;
    for (const SymbolHit& hit : found)
        if (hit.line == best) {
            exact.insert(exact.begin(), hit);
            return;
        }
}

}  // namespace

std::vector<SymbolHit> SymbolDefinitions::lookup(const SymbolTable& table, std::string_view root, std::string_view name,
                                                 const SymbolContext& context, const std::optional<std::string>& text,
                                                 const SymbolLanguages& languages) {
    // "$" is a sigil to drop but where the file's name rules make it a letter of names.
    if (name.starts_with('$') && !DefinitionResolver::keepsDollarInNames(context.path)) name.remove_prefix(1);
    // The language's answer stands, and so does its word that the
    // declaration lies outside the project: no search by name then.
    if (text)
        if (auto exact = definitions(table, root, name, context, *text, languages)) {
            if (!exact->empty() && context.path &&
                languageFamily(syntaxLanguageForFileName(*context.path)) == LanguageFamily::C)
                overloadTheCallTakes(table, root, name, context, *text, *exact);
            return std::move(*exact);
        }

    // The name of a declaration asked at the declaration itself has no
    // other place to go: a list of every same-named declaration of the root,
    // led by this one, would answer nothing that was asked. The answer is
    // the declaration alone, as the languages' servers show it, and for PHP,
    // whose declaration names lead nowhere, nothing.
    if (context.path && context.line && context.column)
        if (const auto file = table.files.find(*context.path); file != table.files.end())
            for (std::size_t i = file->second.symbols.findAt(*context.line, *context.column);
                 i < file->second.symbols.size();
                 i = file->second.symbols.findAt(*context.line, *context.column, i + 1)) {
                const SymbolList& symbols = file->second.symbols;
                const std::string_view symbolName = symbols.name(i);
                if (symbolName == name || (symbolName.starts_with('$') && symbolName.substr(1) == name)) {
                    if (syntaxLanguageForFileName(*context.path) == SyntaxLanguage::Php) return {};
                    return {symbols.hit(i, std::string(root), *context.path)};
                }
            }

    std::vector<SymbolHit> hits;
    const std::string key = lowercased(name);
    // A question is answered from declarations of its own language family
    // (or of files no language claims), never from a same-named method of a
    // PHP, Python or TypeScript file that happens to share the root.
    const std::optional<LanguageFamily> family =
        context.path ? languageFamily(syntaxLanguageForFileName(*context.path)) : std::nullopt;
    if (const NamedRefs refs = table.named(key))
        for (const SymbolRef& ref : *refs) {
            if (family)
                if (const SyntaxLanguage language = syntaxLanguageForFileName(ref.path());
                    language != SyntaxLanguage::Plain && languageFamily(language) != family)
                    continue;
            hits.push_back(ref.hit(std::string(root)));
        }
    std::sort(hits.begin(), hits.end(), [](const SymbolHit& a, const SymbolHit& b) {
        return std::tie(a.path, a.line, a.column) < std::tie(b.path, b.line, b.column);
    });

    std::vector<std::string> typeNames;
    if (context.path)
        if (const auto file = table.files.find(*context.path); file != table.files.end())
            for (std::size_t i = file->second.symbols.findType(); i < file->second.symbols.size();
                 i = file->second.symbols.findType(i + 1))
                typeNames.emplace_back(file->second.symbols.name(i));

    std::vector<std::string> worklist;
    for (const std::string& t : typeNames) worklist.push_back(lowercased(t));
    SymbolContext ranking = context;
    if (text)
        if (std::optional<std::string> type = scopedReceiverType(table, name, context, *text, languages))
            ranking.receiver = std::move(type);
    if (ranking.receiver) worklist.push_back(lowercased(*ranking.receiver));
    SymbolRanker::ParentMap parents;
    for (std::size_t taken = 0; !worklist.empty() && taken < kMaxParentWalk; ++taken) {
        const std::string type = std::move(worklist.back());
        worklist.pop_back();
        if (parents.contains(type)) continue;
        const NamedRefs refs = table.named(type);
        if (!refs) continue;
        const auto typed =
            std::find_if(refs->begin(), refs->end(), [](const SymbolRef& r) { return isType(r.kind()) && r.parent(); });
        if (typed == refs->end()) continue;
        std::string parent = lowercased(*(*typed).parent());
        if (parent == type) continue;
        parents[type] = parent;
        worklist.push_back(std::move(parent));
    }
    const bool called = text && isCalledAt(*text, name, context);
    std::vector<SymbolHit> ranked =
        SymbolRanker::rankDefinitions(name, hits, ranking, typeNames, parents, kDefinitionHitLimit, called);
    // Where no resolver tells overloads apart (Java, C#, C and C++), the
    // call's arguments choose among those of the first answer's type, and a
    // test's method of the same name is no answer for code outside the tests.
    if (family == LanguageFamily::Jvm || family == LanguageFamily::C || family == LanguageFamily::Csharp) {
        const auto dialect = family == LanguageFamily::C ? CallOverloads::Dialect::Cpp : CallOverloads::Dialect::Plain;
        if (called)
            if (const std::optional<std::size_t> at = byteOffset(*text, *context.line, *context.column))
                if (auto arguments = CallOverloads::argumentsAt(*text, *at + name.size(), dialect)) {
                    if (dialect == CallOverloads::Dialect::Cpp) typeArgumentsFromTable(table, root, *arguments);
                    CallOverloads::orderByArguments(ranked, *arguments, dialect);
                }
        if (!ranked.empty() && !SymbolRanker::isTestPath(*context.path) &&
            !SymbolRanker::isTestPath(ranked.front().path))
            std::erase_if(ranked, [](const SymbolHit& hit) { return SymbolRanker::isTestPath(hit.path); });
        if (family == LanguageFamily::C) definitionBeforeDeclaration(ranked, name);
    }
    return ranked;
}

std::optional<std::vector<SymbolHit>> SymbolDefinitions::definitions(const SymbolTable& table, std::string_view root,
                                                                     std::string_view name,
                                                                     const SymbolContext& context,
                                                                     std::string_view text,
                                                                     const SymbolLanguages& languages) {
    if (!context.path || !context.line || !context.column) return std::nullopt;
    const std::optional<PackChoice> pack = packReading(table, *context.path, text, languages);
    // A pack without a resolver or template rules places only what the
    // scopes of a grammar's tree declare; without a grammar, nothing: no parse.
    if (!pack || (!pack->resolves && pack->source != PackChoice::Source::Grammar)) return std::nullopt;
    const std::unique_ptr<ParsedSource> source =
        languages.parse(text, *pack, *context.path, table.root ? std::string_view(*table.root) : std::string_view());
    std::optional<std::size_t> offset = source ? source->offset(*context.line, *context.column) : std::nullopt;
    if (!offset) offset = byteOffset(text, *context.line, *context.column);
    if (!offset || !source) return std::nullopt;
    if (*offset < text.size() && text[*offset] == '$' && !name.starts_with('$')) ++*offset;
    if (*offset + name.size() > text.size() || text.substr(*offset, name.size()) != name) return std::nullopt;

    const std::optional<std::vector<Definition>> rows = source->definitions(*offset, table);
    if (!rows) return std::nullopt;
    if (rows->empty()) return std::vector<SymbolHit>{};  // outside the project

    std::vector<SymbolHit> exact;
    std::vector<SymbolHit> guessed;
    const auto addOnce = [](std::vector<SymbolHit>& list, SymbolHit hit) {
        if (std::find(list.begin(), list.end(), hit) == list.end()) list.push_back(std::move(hit));
    };
    for (const Definition& row : *rows) {
        if (row.name.empty()) {
            // A whole file, at the line its resolver places it on (its first).
            addOnce(exact, SymbolHit{std::string(root), row.path, lastComponent(row.path), SymbolKind::Type,
                                     std::max<std::int64_t>(row.line, 1), 0, std::nullopt, row.path});
            continue;
        }
        std::optional<SymbolRef> found;
        if (const NamedRefs refs = table.named(lowercased(row.name)))
            for (const SymbolRef& ref : *refs)
                if (ref.path() == row.path && ref.line() == row.line) {
                    found = ref;
                    break;
                }
        if (found) {
            addOnce(exact, found->hit(std::string(root)));
        } else if (table.files.contains(row.path) && row.line >= 1) {
            // A row in the asked file is on a line of the text asked in,
            // which the question holds already (a large file is not read again).
            const bool asked = row.path == *context.path && table.root && text.size() <= kMaxSummaryFileBytes;
            const auto summary = asked ? summaryOfLine(text, row) : lineSummary(table, row);
            addOnce(guessed,
                    SymbolHit{std::string(root), row.path, row.name, SymbolKind::Constant, row.line,
                              summary ? summary->first : 0, std::nullopt, summary ? summary->second : row.name});
        }
    }
    if (exact.empty() && guessed.empty()) return std::nullopt;
    return exact.empty() ? guessed : exact;
}

std::optional<std::pair<std::int64_t, std::string>> SymbolDefinitions::lineSummary(const SymbolTable& table,
                                                                                   const Definition& row) {
    if (!table.root) return std::nullopt;
    const std::optional<std::string> bytes = readSmallFile(*table.root + "/" + row.path);
    if (!bytes) return std::nullopt;
    return summaryOfLine(*bytes, row);
}

namespace {

std::optional<std::pair<std::int64_t, std::string>> summaryOfLine(std::string_view bytes, const Definition& row) {
    // Only the row's line is read, as the file's lines give it: a large
    // file's question costs no copy of its every line. Invalid sequences
    // never hold a line feed, so the line's own repair is the whole text's.
    const std::optional<std::string_view> raw = lineOf(bytes, row.line);
    if (!raw) return std::nullopt;
    const std::string line = withValidUtf8(*raw);  // invalid sequences become U+FFFD
    const std::string_view trimmed = trimLine(line);
    const std::size_t at = line.find(row.name);
    if (at == std::string::npos) return std::pair{std::int64_t{0}, std::string(trimmed)};
    return std::pair{static_cast<std::int64_t>(utf16Offset(line, at)),
                     std::string(firstGraphemes(trimmed, kSignatureCharacters))};
}

}  // namespace

}  // namespace tolvan
