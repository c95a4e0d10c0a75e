#pragma once
// How a session runs one statement: read-only, as its own committed unit, or
// inside a transaction the session opens (committed, or rolled back for a
// preview). Plain value; never on the wire.

#include <chrono>
#include <cstdint>
#include <optional>
#include <variant>

namespace tolvan {

struct QueryMode {
    // The row count a previewed write reported, which the applying run must
    // reproduce; absent when the preview's command tag carried none.
    struct CountCheck {
        std::optional<std::int64_t> rows;
        bool operator==(const CountCheck&) const = default;
    };

    struct ReadOnly {
        bool operator==(const ReadOnly&) const = default;
    };
    struct Autocommit {
        std::optional<std::chrono::milliseconds> lockTimeout;  // none keeps the server's setting
        bool operator==(const Autocommit&) const = default;
    };
    struct Transaction {
        bool commit = false;               // false: roll back (a preview), and skip the count check
        std::optional<CountCheck> expect;  // checked before committing
        std::chrono::milliseconds lockTimeout{0};
        bool operator==(const Transaction&) const = default;
    };

    std::variant<ReadOnly, Autocommit, Transaction> value;

    static QueryMode readOnly() { return {ReadOnly{}}; }
    static QueryMode autocommit(std::optional<std::chrono::milliseconds> lockTimeout = std::nullopt) {
        return {Autocommit{lockTimeout}};
    }
    static QueryMode transaction(bool commit, std::optional<CountCheck> expect, std::chrono::milliseconds lockTimeout) {
        return {Transaction{commit, expect, lockTimeout}};
    }

    bool isReadOnly() const { return std::holds_alternative<ReadOnly>(value); }
    const Autocommit* asAutocommit() const { return std::get_if<Autocommit>(&value); }
    const Transaction* asTransaction() const { return std::get_if<Transaction>(&value); }

    bool operator==(const QueryMode&) const = default;
};

}  // namespace tolvan
