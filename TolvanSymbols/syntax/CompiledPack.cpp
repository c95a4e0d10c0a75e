/*
 * Compiles a language pack's tags query over its grammar into a CompiledPack and keeps the result
 * in a process-wide cache keyed by pack id. A request first fetches the grammar, then looks for a
 * cached pack over that same grammar, and only then builds one under a lock of its own id. The
 * build sorts the definition patterns into those found from node kinds alone and those left to
 * tree-sitter's query engine, then derives tables indexed by symbol, capture or pattern number. A
 * hook on the grammar caches drops a pack when its grammar goes. The compile lock is taken before
 * the cache mutex and not while that mutex is held, which keeps the two from deadlocking.
 */
#include "TolvanSymbols/syntax/CompiledPack.h"

#include <atomic>
#include <mutex>

#include <tree_sitter/api.h>

#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/syntax/SourceText.h"

namespace tolvan {
namespace {

// Guards both compiledCache() and compilingLocks(). It is not recursive, so code that holds it
// must not call forget() or compiled().
std::mutex& compiledCacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::shared_ptr<const CompiledPack>>& compiledCache() {
    // Allocated and never deleted, so no destructor runs at exit and code that still runs then can
    // reach the map. The same goes for the locks below.
    static auto* cache = new std::map<std::string, std::shared_ptr<const CompiledPack>>();
    return *cache;
}

// One lock per pack id, taken while its query compiles; never removed (one
// small entry per pack the process ever scanned).
std::map<std::string, std::shared_ptr<std::mutex>>& compilingLocks() {
    static auto* locks = new std::map<std::string, std::shared_ptr<std::mutex>>();
    return *locks;
}

// The characters of node types and capture names in a query. The dot and hyphen are needed to step
// over a whole capture such as `@definition.function`.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// The node types one pattern's root can be, read from the pattern's text:
// "(name ...)", an alternation "[(a ...) (b ...)]" or a group "((name ...)
// (#eq? ...))". False for anything else (a wildcard, a supertype, a string),
// whose root cannot be told from the text.
bool readRootTypes(std::string_view text, std::size_t& at, std::vector<std::string>& types) {
    // On false, `types` may already hold some names and `at` may stand anywhere, so a caller must
    // use neither.
    KindPatterns::skipBlanks(text, at);
    if (at >= text.size()) return false;
    if (text[at] == '[') {
        ++at;
        for (;;) {
            KindPatterns::skipBlanks(text, at);
            if (at >= text.size()) return false;
            if (text[at] == ']') return true;
            if (text[at] != '(' && text[at] != '[') return false;
            const std::size_t open = at;
            // Adds the element's types, but leaves `at` somewhere inside it, which is why the
            // element is walked again from `open` below.
            if (!readRootTypes(text, at, types)) return false;
            // Past the element: to its closing bracket, then its captures.
            at = open;
            // Counts round and square brackets together. In `[(a (b)) @x (c)]` the depth over the
            // first element goes 1, 2, 1, 0, and the scan stops on the bracket that closes `(a
            // (b))`.
            int depth = 0;
            bool quoted = false;
            for (; at < text.size(); ++at) {
                const char c = text[at];
                // Brackets inside a string such as "(" are not counted. A backslash skips the
                // character after it, so an escaped quote does not end the string.
                if (quoted) {
                    if (c == '\\') ++at;
                    else if (c == '"') quoted = false;
                } else if (c == '"') {
                    quoted = true;
                } else if (c == '(' || c == '[') {
                    ++depth;
                } else if (c == ')' || c == ']') {
                    if (--depth == 0) break;
                }
            }
            // The text ended before the element closed, so no root can be told.
            if (at >= text.size()) return false;
            ++at;
            for (;;) {
                KindPatterns::skipBlanks(text, at);
                if (at >= text.size() || text[at] != '@') break;
                ++at;
                while (at < text.size() && isNameCharacter(text[at])) ++at;
            }
            // A repeated or optional element is refused, as the pattern's root is then not simply
            // one node of the types listed.
            if (at < text.size() && (text[at] == '*' || text[at] == '+' || text[at] == '?')) return false;
        }
    }
    if (text[at] != '(') return false;
    ++at;
    KindPatterns::skipBlanks(text, at);
    // A group: only its first node or alternation is read, and what follows it, predicates
    // included, is not looked at.
    if (at < text.size() && (text[at] == '(' || text[at] == '[')) return readRootTypes(text, at, types);
    const std::size_t start = at;
    while (at < text.size() && isNameCharacter(text[at])) ++at;
    const std::string_view name = text.substr(start, at - start);
    // An empty name means something other than a node type follows the bracket. The other three do
    // not name one ordinary node type.
    if (name.empty() || name == "_" || name == "ERROR" || name == "MISSING") return false;
    // The `supertype/subtype` form, where the name just read is the supertype and not the type of
    // the node itself.
    if (at < text.size() && text[at] == '/') return false;
    types.emplace_back(name);
    return true;
}

// Whether a step tree's captures are one definition at its root and one
// name, and nothing else the engine would have to check.
bool capturesOnlyTags(const KindPatterns::Step& step, const std::vector<CompiledPack::Role>& roles, bool root,
                      int& names) {
    // Called with `root` true for the topmost step only. `names` adds up over the whole tree, so
    // the caller must start it at 0 and check the total itself.
    if (step.capture) {
        const CompiledPack::RoleKind role =
            *step.capture < roles.size() ? roles[*step.capture].role : CompiledPack::RoleKind::Other;
        // A capture id beyond `roles` counts as Other and is refused here, as is a definition
        // captured below the root.
        if (role == CompiledPack::RoleKind::Name) {
            ++names;
        } else if (role != CompiledPack::RoleKind::Definition || !root) {
            return false;
        }
    } else if (root) {
        // A root without a capture would leave the match with no definition node.
        return false;
    }
    for (const KindPatterns::Step& child : step.children)
        if (!capturesOnlyTags(child, roles, false, names)) return false;
    return true;
}

// The steps of a definition pattern the kinds can find, or none.
std::optional<KindPatterns::Step> kindSteps(const TSQuery* query, std::uint32_t pattern, std::string_view text,
                                            const TSLanguage* language, const std::vector<CompiledPack::Role>& roles) {
    // A pattern with predicates must stay with the engine: build() records predicates only for
    // engine patterns, so here they would be lost. One with several roots, or one that is
    // non-local, is turned away too.
    std::uint32_t predicateSteps = 0;
    ts_query_predicates_for_pattern(query, pattern, &predicateSteps);
    if (predicateSteps != 0 || !ts_query_is_pattern_rooted(query, pattern) ||
        ts_query_is_pattern_non_local(query, pattern))
        return std::nullopt;
    std::optional<KindPatterns::Step> steps = KindPatterns::read(text, language, query);
    // Exactly one name is required. A pattern with none, or with two as in `(a (b) @name (c)
    // @name)`, stays with the engine.
    int names = 0;
    if (!steps || !capturesOnlyTags(*steps, roles, true, names) || names != 1) return std::nullopt;
    return steps;
}

// With a grammar given, only a pack over that very grammar goes, so one already compiled over a
// successor stays. With null, whatever pack the id has goes.
void forgetWithGrammar(const std::string& id, const Grammar* evicted) {
    if (evicted) CompiledPack::forget(id, evicted);
    else CompiledPack::forget(id);
}

// A pack compiled over a grammar goes when a grammar cache lets that grammar go.
[[maybe_unused]] const bool kForgetsWithGrammars = (GrammarCache::whenGrammarGoes(&forgetWithGrammar), true);

}  // namespace

// Several spellings share a kind: `struct` and `module` become Class, `macro` becomes Function. An
// unknown name gives none rather than a default.
std::optional<SymbolKind> CompiledPack::kindNamed(std::string_view name) {
    if (name == "class" || name == "struct" || name == "module") return SymbolKind::Class;
    if (name == "interface") return SymbolKind::Interface;
    if (name == "enum") return SymbolKind::Enum;
    if (name == "function" || name == "macro") return SymbolKind::Function;
    if (name == "method") return SymbolKind::Method;
    if (name == "field" || name == "property") return SymbolKind::Property;
    if (name == "constant") return SymbolKind::Constant;
    if (name == "type") return SymbolKind::Type;
    return std::nullopt;
}

// Splits a capture name into its role, kind and kept mark. `definition.function.kept` loses its
// prefix, then the 5 characters of `.kept`, and leaves `function`: a Definition of kind Function
// with kept true. `definition.widget` is still a Definition, but has no kind. Names without the
// prefix, other than `name`, get the default role.
CompiledPack::Role CompiledPack::roleOf(std::string_view name) {
    if (name == "name") return Role{RoleKind::Name, std::nullopt, false};
    constexpr std::string_view prefix = "definition.";
    if (!name.starts_with(prefix)) return Role{};
    std::string_view rest = name.substr(prefix.size());
    bool kept = false;
    if (rest.ends_with(".kept")) {
        kept = true;
        rest.remove_suffix(5);
    }
    return Role{RoleKind::Definition, kindNamed(rest), kept};
}

// Takes ownership of `query`. The language is read through the member grammar_, since the
// parameter has been moved from by then, so grammar_ must be declared before language_ in the
// class.
CompiledPack::CompiledPack(const LanguagePack& pack, std::shared_ptr<Grammar> grammar, TSQuery* query)
    : pack_(pack), grammar_(std::move(grammar)), language_(grammar_->language()), query_(query) {
    // Serials start at 1 and are shared by all packs of the process, so a pack built again for the
    // same id gets a new one. The counter is atomic because packs of different ids can be built at
    // once.
    static std::atomic<std::uint64_t> made{0};
    serial_ = ++made;
}

CompiledPack::~CompiledPack() {
    // The queries go in the destructor's body, before the members are destroyed, so grammar_ still
    // holds its reference to the grammar while they are deleted.
    ts_query_delete(query_);
    if (engineQuery_ != nullptr) ts_query_delete(engineQuery_);
}

// Gives null when the query does not compile against the grammar. Touches no cache and takes no
// lock: compiled() does both around it.
std::shared_ptr<const CompiledPack> CompiledPack::build(const LanguagePack& pack, std::shared_ptr<Grammar> grammar) {
    // The line feed keeps the two queries apart: were the first to end in a comment line, the
    // second's first pattern would otherwise become part of it. Pattern offsets below count from
    // the start of this joined text.
    const std::string source = pack.tagsQuery + "\n" + pack.extraQuery.value_or("");
    std::uint32_t errorOffset = 0;
    TSQueryError error = TSQueryErrorNone;
    // Read before `grammar` is moved into the pack below. The pointer stays good because the pack
    // holds the grammar.
    const TSLanguage* language = grammar->language();
    TSQuery* query =
        ts_query_new(language, source.data(), static_cast<std::uint32_t>(source.size()), &errorOffset, &error);
    if (query == nullptr) return nullptr;
    std::shared_ptr<CompiledPack> compiled(new CompiledPack(pack, std::move(grammar), query));

    const std::uint32_t captures = ts_query_capture_count(query);
    // Capture ids run from 0 without gaps, so roles_ can be indexed by the id. This must come
    // before the pattern loop, where kindSteps() reads the roles.
    for (std::uint32_t id = 0; id < captures; ++id) {
        std::uint32_t length = 0;
        const char* name = ts_query_capture_name_for_id(query, id, &length);
        compiled->roles_.push_back(roleOf(std::string_view(name, length)));
    }
    const std::uint32_t patterns = ts_query_pattern_count(query);
    std::vector<bool> skipped(patterns, false);  // by the engine: not definitions, or found by kinds
    bool engineLeft = false;
    bool keptAtDirectives = false;  // a definition kept in a function's body starts a preprocessor directive
    // Both flags feed the choice of bodySkip_ at the end. A kept definition at a directive only
    // weakens the skip to UnlessDirective, while one anywhere else rules it out.
    bool keptElsewhere = false;
    for (std::uint32_t p = 0; p < patterns; ++p) {
        // Only definitions matter to the scanner: reference patterns of a
        // shared tags file would cost every file a walk for nothing.
        const std::uint32_t start = ts_query_start_byte_for_pattern(query, p);
        // Clamped so that the slice stays inside `source`. An empty slice holds no definition and
        // is turned off below.
        const std::uint32_t end =
            std::min<std::uint32_t>(ts_query_end_byte_for_pattern(query, p), static_cast<std::uint32_t>(source.size()));
        const std::string_view text = end > start ? std::string_view(source).substr(start, end - start) : "";
        if (text.find("@definition") == std::string_view::npos) {
            ts_query_disable_pattern(query, p);
            skipped[p] = true;
            continue;
        }
        // Checked before the kinds take their patterns, so that kept definitions count whichever
        // way they are found. A root that cannot be read, or one type without the `preproc_`
        // prefix, counts as elsewhere.
        if (text.find(".kept") != std::string_view::npos) {
            std::vector<std::string> types;
            std::size_t at = 0;
            const bool directive =
                readRootTypes(text, at, types) && !types.empty() &&
                std::all_of(types.begin(), types.end(), [](const std::string& t) { return t.starts_with("preproc_"); });
            (directive ? keptAtDirectives : keptElsewhere) = true;
        }
        // The pattern stays enabled in `query`. It is turned off only in engineQuery_, through
        // `skipped`.
        if (std::optional<KindPatterns::Step> steps = kindSteps(query, p, text, language, compiled->roles_)) {
            compiled->kindPatterns_.add({p, std::move(*steps)});
            skipped[p] = true;
            continue;
        }
        engineLeft = true;
        if (!compiled->startsAnywhere_) {
            // The scanner runs the query only at nodes a definition can start
            // at, found by its own walk of the tree, which costs far less than
            // the query engine's visit of every node.
            std::vector<std::string> types;
            std::size_t at = 0;
            // A pattern whose start cannot be pinned to node types sets startsAnywhere_ for the
            // whole pack, and later patterns then gather no types.
            bool known = ts_query_is_pattern_rooted(query, p) && !ts_query_is_pattern_non_local(query, p) &&
                         readRootTypes(text, at, types);
            for (const std::string& type : types) {
                if (!known) break;
                const TSSymbol symbol =
                    ts_language_symbol_for_name(language, type.data(), static_cast<std::uint32_t>(type.size()), true);
                // Symbol 0 means the language has no named node of that type. A symbol that is not
                // regular, such as a supertype, does not stand for the type a node itself carries.
                if (symbol == 0 || ts_language_symbol_type(language, symbol) != TSSymbolTypeRegular) {
                    known = false;
                    break;
                }
                // Grown only as far as needed: symbol 42 makes it 43 long. A symbol past the end
                // is therefore one no pattern starts at.
                if (compiled->startKinds_.size() <= symbol) compiled->startKinds_.resize(symbol + 1, false);
                compiled->startKinds_[symbol] = true;
            }
            if (!known) compiled->startsAnywhere_ = true;
        }

        std::vector<Predicate> used;
        std::uint32_t stepCount = 0;
        const TSQueryPredicateStep* steps = ts_query_predicates_for_pattern(query, p, &stepCount);
        std::vector<TSQueryPredicateStep> group;
        // The steps of all the pattern's predicates come in one flat list, each predicate closed
        // by a Done step. `(#eq? @name "main")` arrives as string `eq?`, capture, string `main`,
        // Done, which makes a group of 3.
        for (std::uint32_t i = 0; i < stepCount; ++i) {
            if (steps[i].type != TSQueryPredicateStepTypeDone) {
                group.push_back(steps[i]);
                continue;
            }
            const bool wellFormed = group.size() >= 3 && group[0].type == TSQueryPredicateStepTypeString &&
                                    group[1].type == TSQueryPredicateStepTypeCapture &&
                                    std::all_of(group.begin() + 2, group.end(), [](const TSQueryPredicateStep& s) {
                                        return s.type == TSQueryPredicateStepTypeString;
                                    });
            if (wellFormed) {
                std::uint32_t length = 0;
                const char* op = ts_query_string_value_for_id(query, group[0].value_id, &length);
                const std::string_view name(op, length);
                std::vector<std::string> values;
                for (std::size_t k = 2; k < group.size(); ++k) {
                    const char* value = ts_query_string_value_for_id(query, group[k].value_id, &length);
                    values.emplace_back(value, length);
                }
                // Only these operators, with literal values, are recorded. Another operator, or a
                // comparison of two captures, adds nothing to `used`.
                if ((name == "eq?" || name == "not-eq?") && values.size() == 1) {
                    used.push_back({name == "not-eq?", group[1].value_id, std::move(values)});
                } else if (name == "any-of?") {
                    used.push_back({false, group[1].value_id, std::move(values)});
                }
            }
            group.clear();
        }
        // Pads for the patterns skipped so far, so that the index stays the pattern number. If 0
        // and 1 were skipped and p is 2, the list grows to 2 and this entry lands at index 2.
        compiled->predicates_.resize(p);
        compiled->predicates_.push_back(std::move(used));
    }
    // Pads for skipped patterns at the end. They have no predicates to check.
    compiled->predicates_.resize(patterns);
    if (engineLeft) {
        // The same query with the patterns the kinds find turned off: the
        // engine's work for them would only be thrown away.
        compiled->engineQuery_ =
            ts_query_new(language, source.data(), static_cast<std::uint32_t>(source.size()), &errorOffset, &error);
        // Returning here destroys `compiled`, which deletes the first query.
        if (compiled->engineQuery_ == nullptr) return nullptr;
        for (std::uint32_t p = 0; p < patterns; ++p)
            if (skipped[p]) ts_query_disable_pattern(compiled->engineQuery_, p);
    }
    const std::uint32_t symbols = ts_language_symbol_count(language);
    compiled->typeNames_.reserve(symbols);
    for (std::uint32_t s = 0; s < symbols; ++s) {
        const char* name = ts_language_symbol_name(language, static_cast<TSSymbol>(s));
        compiled->typeNames_.emplace_back(name != nullptr ? name : "");
    }
    const std::uint32_t fieldCount = ts_language_field_count(language);
    // Field ids start at 1, as tree-sitter uses 0 for no field.
    for (std::uint32_t f = 1; f <= fieldCount; ++f)
        if (const char* name = ts_language_field_name_for_id(language, static_cast<TSFieldId>(f)); name != nullptr)
            compiled->allFieldIds_.emplace(name, static_cast<std::uint16_t>(f));  // the first of a name, as tree-sitter
    // The fields the pack itself refers to. Repeats do no harm, as emplace keeps the first, and a
    // field the grammar lacks has id 0 and is left out.
    std::vector<std::string> fields = {"name", "body", pack.variantField};
    for (const auto& [type, field] : pack.containers) fields.push_back(field);
    for (const auto& [type, field] : pack.receivers) fields.push_back(field);
    for (const auto& field : fields) {
        const TSFieldId id =
            ts_language_field_id_for_name(language, field.data(), static_cast<std::uint32_t>(field.size()));
        if (id != 0) compiled->fieldIds_.emplace(field, id);
    }
    // Turns a field the grammar lacks into 0. It reads fieldIds_, so it works only after the loop
    // above.
    const auto idOf = [&](const std::string& field) -> std::uint16_t { return compiled->fieldId(field).value_or(0); };
    compiled->nameField_ = idOf("name");
    compiled->bodyField_ = idOf("body");
    compiled->variantField_ = idOf(pack.variantField);
    // Marks the symbols at which the kinds or the engine may begin a match. It needs the finished
    // kindPatterns_, startKinds_ and engineQuery_; without an engine query, only the kinds count.
    compiled->walkStarts_.resize(symbols, 0);
    for (std::uint32_t s = 0; s < symbols; ++s)
        compiled->walkStarts_[s] =
            compiled->kindPatterns_.startsAt(s) || (compiled->engineQuery_ != nullptr && compiled->startsAt(s));
    // One role per symbol, so that a walk can index by symbol instead of looking up type names.
    // Symbols that share a type name get equal roles.
    compiled->nodeRoles_.resize(symbols);
    for (std::uint32_t s = 0; s < symbols; ++s) {
        const std::string& name = compiled->typeNames_[s];
        NodeRole& role = compiled->nodeRoles_[s];
        // Looked up in the pack's own pack_ and not in the parameter, because role.variants keeps
        // a pointer into that map. The map must not change while the roles are in use.
        if (const auto it = compiled->pack_.kinds.find(name); it != compiled->pack_.kinds.end()) role.kind = it->second;
        if (const auto it = compiled->pack_.variants.find(name); it != compiled->pack_.variants.end())
            role.variants = &it->second;
        if (const auto it = compiled->pack_.containers.find(name); it != compiled->pack_.containers.end()) {
            role.container = true;
            // An entry with no field name asks for a search. An entry whose named field the
            // grammar lacks also has containerField 0, but containerSearch stays false, which
            // tells the two apart.
            role.containerSearch = it->second.empty();
            role.containerField = role.containerSearch ? 0 : idOf(it->second);
        }
        role.function = compiled->pack_.functions.contains(name);
        if (role.function) {
            // Stays empty when the grammar has no function type of the pack, which the bodySkip_
            // condition below tests.
            if (compiled->functionKinds_.size() <= s) compiled->functionKinds_.resize(s + 1, 0);
            compiled->functionKinds_[s] = 1;
        }
        if (const auto it = compiled->pack_.receivers.find(name); it != compiled->pack_.receivers.end())
            role.receiverField = idOf(it->second);
        role.heritage = compiled->pack_.heritage.contains(name);
    }
    // A definition in a function's body is a local, dropped unless its
    // pattern keeps it; a container between would make it a member.
    if (!compiled->startsAnywhere_ && pack.containers.empty() && !pack.methodFields && compiled->bodyField_ != 0 &&
        !compiled->functionKinds_.empty() && !keptElsewhere)
        compiled->bodySkip_ = keptAtDirectives ? BodySkip::UnlessDirective : BodySkip::Always;
    return compiled;
}

// Null when the pack has no grammar source, its grammar cannot be had, or its query does not
// compile. A failure is not cached, so the next call tries again.
std::shared_ptr<const CompiledPack> CompiledPack::compiled(const LanguagePack& pack, GrammarCache& grammars) {
    if (pack.source != PackSource::Grammar) return nullptr;
    std::shared_ptr<Grammar> grammar = grammars.grammar(pack.id);
    if (!grammar) return nullptr;
    // A cached pack counts only if it was built over this very grammar object. The lambda takes
    // the cache mutex itself, so it must not be called with that mutex held.
    const auto cachedNow = [&]() -> std::shared_ptr<const CompiledPack> {
        std::scoped_lock lock(compiledCacheMutex());
        const auto it = compiledCache().find(pack.id);
        if (it != compiledCache().end() && it->second->grammar() == grammar) return it->second;
        return nullptr;
    };
    if (auto cached = cachedNow()) return cached;
    // One compile per pack at a time: the scan's workers all meet a language
    // at once, and each compiling the same query wasted far more than the
    // wait for the first one.
    std::shared_ptr<std::mutex> compiling;
    {
        std::scoped_lock lock(compiledCacheMutex());
        // The lock is copied out as a shared pointer and the cache mutex let go before waiting on
        // it, so a slow compile of one language does not hold up lookups of others.
        auto& slot = compilingLocks()[pack.id];
        if (!slot) slot = std::make_shared<std::mutex>();
        compiling = slot;
    }
    std::scoped_lock compileLock(*compiling);
    // Looks again: a worker that waited finds the pack the first one made and does not compile it
    // a second time.
    if (auto cached = cachedNow()) return cached;
    std::shared_ptr<const CompiledPack> made = build(pack, grammar);
    if (!made) return nullptr;
    std::shared_ptr<const CompiledPack> replaced;  // let go after the lock
    std::scoped_lock lock(compiledCacheMutex());
    auto& slot = compiledCache()[pack.id];
    if (slot && slot->grammar() == grammar) return slot;
    // Displaces a pack over another grammar. Callers that still hold it keep it alive.
    replaced = std::exchange(slot, made);
    return made;
}

std::shared_ptr<const CompiledPack> CompiledPack::compiled(const LanguagePack& pack) {
    return compiled(pack, GrammarCache::shared());
}

void CompiledPack::forget(const std::string& id) {
    // Declared before the lock, so it is destroyed after the mutex is released. If this was the
    // last reference, the queries are then deleted without blocking other threads.
    std::shared_ptr<const CompiledPack> gone;
    std::scoped_lock lock(compiledCacheMutex());
    if (const auto it = compiledCache().find(id); it != compiledCache().end()) {
        gone = std::move(it->second);
        compiledCache().erase(it);
    }
}

// Matches by the grammar's address and never reads through the pointer. Does nothing when the id
// has no pack or one over a different grammar.
void CompiledPack::forget(const std::string& id, const Grammar* grammar) {
    std::shared_ptr<const CompiledPack> gone;
    std::scoped_lock lock(compiledCacheMutex());
    if (const auto it = compiledCache().find(id);
        it != compiledCache().end() && it->second->grammar().get() == grammar) {
        gone = std::move(it->second);
        compiledCache().erase(it);
    }
}

const std::string& CompiledPack::noTypeName() {
    // Static, so the reference returned stays valid after the call.
    static const std::string kNone;
    return kNone;
}

const CompiledPack::NodeRole& CompiledPack::noNodeRole() {
    static const NodeRole kNone;
    return kNone;
}

// Knows only the fields the pack refers to, and gives none for one the grammar lacks. anyFieldId()
// covers every field of the grammar and answers 0 instead.
std::optional<std::uint16_t> CompiledPack::fieldId(const std::string& name) const {
    const auto it = fieldIds_.find(name);
    if (it == fieldIds_.end()) return std::nullopt;
    return it->second;
}

std::uint16_t CompiledPack::anyFieldId(std::string_view name) const {
    const auto it = allFieldIds_.find(name);
    return it == allFieldIds_.end() ? 0 : it->second;
}

// Holds when every predicate holds for every node its capture took; a predicate whose capture is
// absent from the match is passed over.
bool CompiledPack::satisfiesPredicates(std::uint32_t pattern, const TSQueryCapture* captures, std::uint32_t count,
                                       std::string_view text) const {
    if (pattern >= predicates_.size()) return true;
    for (const Predicate& predicate : predicates_[pattern]) {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (captures[i].index != predicate.capture) continue;
            const std::string value =
                cutText(text, ts_node_start_byte(captures[i].node), ts_node_end_byte(captures[i].node));
            const bool found =
                std::find(predicate.values.begin(), predicate.values.end(), value) != predicate.values.end();
            // Equal flags mean failure: `eq?` and `any-of?` (negated false) fail when the text is
            // not among the values, `not-eq?` (negated true) when it is. With `not-eq?` and the
            // value `main`, a node reading `main` gives true and true, so the match is dropped.
            if (found == predicate.negated) return false;
        }
    }
    return true;
}

}  // namespace tolvan
