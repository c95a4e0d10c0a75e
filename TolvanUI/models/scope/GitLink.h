#pragma once
// What a link in a Git view points at: a commit (its hash and, when known,
// its subject), a file of the checkout, a symbol's definition, or the
// history of the ref the view shows. Plain value; any thread.

#include <optional>
#include <string>
#include <variant>

#include "TolvanCore/symbols/SymbolHit.h"

namespace tolvan::ui {

struct GitLink {
    struct Commit {
        std::string hash;
        std::optional<std::string> subject;
        bool operator==(const Commit&) const = default;
    };
    struct File {
        std::string path;  // relative to the checkout
        bool operator==(const File&) const = default;
    };
    struct Definition {
        SymbolHit symbol;
        bool operator==(const Definition&) const = default;
    };
    struct Log {
        bool operator==(const Log&) const = default;
    };

    std::variant<Commit, File, Definition, Log> value;

    static GitLink commit(std::string hash, std::optional<std::string> subject = std::nullopt) {
        return GitLink{Commit{std::move(hash), std::move(subject)}};
    }
    static GitLink file(std::string path) { return GitLink{File{std::move(path)}}; }
    static GitLink definition(SymbolHit symbol) { return GitLink{Definition{std::move(symbol)}}; }
    static GitLink log() { return GitLink{Log{}}; }

    bool operator==(const GitLink&) const = default;
};

}  // namespace tolvan::ui
