#pragma once
// One tree-sitter language of a language pack together with its pool of
// parsers. A grammar loaded from a pack's grammar object owns the loaded
// object and unloads it when the last holder lets go; a native grammar wraps
// a language the process already holds. Thread-safe: parsers are lent and
// given back from any thread; the pool is guarded by the grammar's own lock,
// which is held only for a few steps and never while tree-sitter works.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TolvanSymbols/grammar/ContinuousClock.h"

struct TSLanguage;
struct TSParser;

namespace tolvan {

// Why a grammar did not load; what() is the printable description.
class GrammarLoadError : public std::runtime_error {
public:
    enum class Kind { Load, Abi };

    static GrammarLoadError load(const std::string& message);
    static GrammarLoadError abi(std::uint32_t abi);

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }  // Load: the cause
    std::uint32_t abiVersion() const { return abi_; }        // Abi: the grammar's ABI
    bool operator==(const GrammarLoadError& other) const {
        return kind_ == other.kind_ && message_ == other.message_ && abi_ == other.abi_;
    }

private:
    GrammarLoadError(Kind kind, std::string message, std::uint32_t abi, const std::string& description);
    Kind kind_;
    std::string message_;
    std::uint32_t abi_ = 0;
};

class Grammar {
public:
    static constexpr std::uint32_t kMinimumABI = 13;
    static constexpr std::uint32_t kMaximumABI = 15;

    // Loads the language "tree_sitter_<symbol>" of the grammar object at
    // `file`. The caller has checked the file against its pins. Throws
    // GrammarLoadError; a failed load leaves nothing loaded and no count changed.
    static std::shared_ptr<Grammar> load(std::string id, std::string version, std::string symbol,
                                         const std::filesystem::path& file);
    // A language the process already holds: never counted, swept or unloaded.
    static std::shared_ptr<Grammar> native(std::string id, std::string version, const TSLanguage* language);

    ~Grammar();
    Grammar(const Grammar&) = delete;
    Grammar& operator=(const Grammar&) = delete;

    const std::string& id() const { return id_; }
    const std::string& version() const { return version_; }
    // True for a grammar loaded from a grammar object (the cache sweeps only these).
    bool isLoaded() const { return library_ != nullptr; }
    const std::optional<std::string>& symbol() const { return symbol_; }
    const TSLanguage* language() const { return language_; }
    std::uint32_t abi() const;

    // A parser set to the language, used by one borrower alone until given
    // back; none when no parser can be made.
    TSParser* lend();
    // Resets the parser and puts it back into the pool, taking the lock once.
    void giveBack(TSParser* parser);

    struct Usage {
        ContinuousInstant used;
        std::int64_t lent = 0;
        std::size_t idle = 0;
        bool hasSpare = false;
    };
    Usage usage() const;
    // Frees the idle parsers (not the spare one, not those lent out); answers
    // how many were freed.
    std::int64_t parkIdle();

private:
    Grammar(std::string id, std::string version, std::optional<std::string> symbol, const TSLanguage* language,
            void* library);

    const std::string id_;
    const std::string version_;
    const std::optional<std::string> symbol_;
    const TSLanguage* const language_;
    void* const library_;  // dlopen handle; null for a native grammar

    mutable std::mutex mutex_;
    // guarded by mutex_
    TSParser* spare_ = nullptr;    // made at load time, lent first
    std::vector<TSParser*> idle_;  // most recently given back last
    std::int64_t lent_ = 0;
    ContinuousInstant used_;
};

}  // namespace tolvan
