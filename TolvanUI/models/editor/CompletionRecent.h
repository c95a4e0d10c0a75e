#pragma once
// The texts of accepted completions, most recent first, without repeats and
// at most 100, shared by every completion list of the process and kept in
// memory only; the completer ranks by it. GUI thread only.

#include <string>
#include <vector>

namespace tolvan::ui {

class CompletionRecent {
public:
    static constexpr std::size_t kLimit = 100;

    // The process-wide list.
    static CompletionRecent& shared();

    const std::vector<std::string>& texts() const { return texts_; }
    void remember(const std::string& text);
    void clear() { texts_.clear(); }

private:
    std::vector<std::string> texts_;
};

}  // namespace tolvan::ui
