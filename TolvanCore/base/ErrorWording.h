#pragma once
// Turns an error that reached a front end (an APIError's fields, or just a
// message) into one plain sentence for the user, keeps the raw text as
// details, and says whether the text came from git. git's output, database
// errors and the box's own failures each have a fixed table; anything else
// is cut down to its most telling line. Plain value; pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

// A state of a checkout that a git error names: it lasts until something
// changes the checkout (a commit by a known author, a pull with rebase, a
// resolved file), and the error is stale once it has gone.
enum class NamedGitState { UnknownAuthor, Diverged, Conflicts };

struct ErrorWording {
    std::string sentence;                // never empty
    std::optional<std::string> details;  // the raw text, when it says more than the sentence's source
    bool isGit = false;                  // the message looks like git output
    std::optional<NamedGitState> state;  // the checkout state the error names, if it names one

    ErrorWording() = default;
    // `code`, `sqlstate`, `detail` and `hint` as an APIError carries them;
    // `place` is the label of the connection the failed call was about
    // (DBConnection::placeLabel).
    ErrorWording(std::optional<std::string_view> code, std::string_view message,
                 std::optional<std::string_view> sqlstate = std::nullopt,
                 std::optional<std::string_view> detail = std::nullopt,
                 std::optional<std::string_view> hint = std::nullopt,
                 std::optional<std::string_view> place = std::nullopt);

    // The finishing rule every sentence goes through: blanks trimmed, the
    // first letter upper case, a full stop unless it ends in . ? ! or ….
    static std::string finish(std::string_view raw);

    bool operator==(const ErrorWording&) const = default;
};

}  // namespace tolvan
