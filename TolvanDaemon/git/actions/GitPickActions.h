#pragma once
// Continuing, skipping or aborting an operation git stopped, and picking or
// reverting one commit, over the checkouts.
// Thread-safe and not serialised, like the checkouts it stands on; no lock
// of this object is held while git runs.

#include <optional>
#include <string>

namespace tolvan {

class GitCheckouts;
struct GitActionResult;
enum class GitOperationAction;
enum class GitPick;

class GitPickActions {
public:
    explicit GitPickActions(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitPickActions(const GitPickActions&) = delete;
    GitPickActions& operator=(const GitPickActions&) = delete;

    // `message` (merge continue only): the commit's message in place of
    // git's merge message.
    GitActionResult operation(const std::string& checkout, GitOperationAction action,
                              const std::optional<std::string>& message = std::nullopt);
    GitActionResult pick(const std::string& checkout, GitPick kind, const std::string& hash);

private:
    GitCheckouts& checkouts_;
};

}  // namespace tolvan
