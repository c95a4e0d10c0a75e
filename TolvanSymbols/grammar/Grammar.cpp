/*
 * Opens a shared library holding a tree-sitter language, checks that the language can be used, and
 * pools the parsers set to it. Borrowers take a parser with lend and return it with giveBack, both
 * of which refresh the last-use time that usage reports. Parsers are made, reset and deleted
 * outside the lock. The counts of a loaded grammar change when parsers are made or freed, not when
 * they are lent.
 */
#include "TolvanSymbols/grammar/Grammar.h"

#include <dlfcn.h>

#include <utility>

#include <tree_sitter/api.h>

#include "TolvanSymbols/grammar/GrammarCounts.h"

namespace tolvan {

GrammarLoadError::GrammarLoadError(Kind kind, std::string message, std::uint32_t abi, const std::string& description)
    : std::runtime_error(description), kind_(kind), message_(std::move(message)), abi_(abi) {}

GrammarLoadError GrammarLoadError::load(const std::string& message) {
    return GrammarLoadError(Kind::Load, message, 0, "the grammar does not load: " + message);
}

// An ABI of 12 reads as "grammar abi 12, this runtime reads 13-15".
GrammarLoadError GrammarLoadError::abi(std::uint32_t abi) {
    return GrammarLoadError(Kind::Abi, "", abi,
                            "grammar abi " + std::to_string(abi) + ", this runtime reads " +
                                std::to_string(Grammar::kMinimumABI) + "-" + std::to_string(Grammar::kMaximumABI));
}

Grammar::Grammar(std::string id, std::string version, std::optional<std::string> symbol, const TSLanguage* language,
                 void* library)
    : id_(std::move(id)),
      version_(std::move(version)),
      symbol_(std::move(symbol)),
      language_(language),
      library_(library),
      used_(ContinuousClock::now()) {}

std::shared_ptr<Grammar> Grammar::load(std::string id, std::string version, std::string symbol,
                                       const std::filesystem::path& file) {
    // RTLD_LOCAL keeps each grammar's symbols to itself, so two versions of
    // one grammar can be loaded side by side.
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = ::dlerror();
        throw GrammarLoadError::load(error != nullptr ? error : "cannot open " + file.string());
    }
    // A symbol of "cpp" looks up `tree_sitter_cpp`.
    const std::string entry = "tree_sitter_" + symbol;
    using LanguageFunction = const TSLanguage* (*)();
    auto function = reinterpret_cast<LanguageFunction>(::dlsym(library, entry.c_str()));
    const TSLanguage* language = function != nullptr ? function() : nullptr;
    if (language == nullptr) {
        ::dlclose(library);
        throw GrammarLoadError::load("no language " + entry + " in " + file.filename().string());
    }
    // Read before any other call: tree-sitter reads no further than this word
    // of a language it cannot use.
    const std::uint32_t abi = ts_language_abi_version(language);
    if (abi < kMinimumABI || abi > kMaximumABI) {
        ::dlclose(library);
        throw GrammarLoadError::abi(abi);
    }
    // Setting the language on a real parser is the last test of it; the parser then stays as the
    // spare, so the first borrower need not make one.
    TSParser* spare = ts_parser_new();
    if (spare == nullptr || !ts_parser_set_language(spare, language)) {
        if (spare != nullptr) ts_parser_delete(spare);
        ::dlclose(library);
        throw GrammarLoadError::load("tree-sitter refuses the language " + entry);
    }
    // From here the grammar's destructor closes the library, so no later step does.
    std::shared_ptr<Grammar> grammar(
        new Grammar(std::move(id), std::move(version), std::move(symbol), language, library));
    grammar->spare_ = spare;
    GrammarCounts::adjust(grammar->id_, 1, 1);
    return grammar;
}

// The null library marks the grammar as native and keeps it out of the counts; it has no spare, so
// the first lend makes a parser.
std::shared_ptr<Grammar> Grammar::native(std::string id, std::string version, const TSLanguage* language) {
    return std::shared_ptr<Grammar>(new Grammar(std::move(id), std::move(version), std::nullopt, language, nullptr));
}

Grammar::~Grammar() {
    const std::int64_t freed = static_cast<std::int64_t>(idle_.size()) + (spare_ != nullptr ? 1 : 0);
    // Parsers go before the library, because the language they point to lives in it.
    for (TSParser* parser : idle_) ts_parser_delete(parser);
    if (spare_ != nullptr) ts_parser_delete(spare_);
    if (library_ != nullptr) {
        GrammarCounts::adjust(id_, -1, -freed);
        ::dlclose(library_);
    }
}

std::uint32_t Grammar::abi() const { return ts_language_abi_version(language_); }

TSParser* Grammar::lend() {
    TSParser* parser = nullptr;
    {
        std::scoped_lock lock(mutex_);
        // Counted before a parser is at hand, so a sweep that looks meanwhile sees the grammar in
        // use and does not evict it.
        lent_ += 1;
        used_ = ContinuousClock::now();
        // Idle parsers go before the spare. A lent spare comes back as an idle one, which parkIdle
        // may free.
        if (!idle_.empty()) {
            parser = idle_.back();
            idle_.pop_back();
        } else if (spare_ != nullptr) {
            parser = std::exchange(spare_, nullptr);
        }
    }
    if (parser != nullptr) return parser;

    parser = ts_parser_new();
    if (parser != nullptr && ts_parser_set_language(parser, language_)) {
        if (isLoaded()) GrammarCounts::adjust(id_, 0, 1);
        return parser;
    }
    // Takes back the loan counted above, or the grammar would look lent forever.
    if (parser != nullptr) ts_parser_delete(parser);
    std::scoped_lock lock(mutex_);
    lent_ -= 1;
    return nullptr;
}

void Grammar::giveBack(TSParser* parser) {
    if (parser == nullptr) return;
    // Drops what is left of an unfinished parse, so the next borrower starts fresh.
    ts_parser_reset(parser);
    std::scoped_lock lock(mutex_);
    idle_.push_back(parser);
    lent_ -= 1;
    used_ = ContinuousClock::now();
}

Grammar::Usage Grammar::usage() const {
    std::scoped_lock lock(mutex_);
    return Usage{used_, lent_, idle_.size(), spare_ != nullptr};
}

std::int64_t Grammar::parkIdle() {
    std::vector<TSParser*> taken;
    {
        std::scoped_lock lock(mutex_);
        // The swap empties the pool in one step; a parser given back from now on waits for the
        // next park.
        taken.swap(idle_);
    }
    for (TSParser* parser : taken) ts_parser_delete(parser);
    const auto freed = static_cast<std::int64_t>(taken.size());
    if (freed > 0 && isLoaded()) GrammarCounts::adjust(id_, 0, -freed);
    return freed;
}

}  // namespace tolvan
