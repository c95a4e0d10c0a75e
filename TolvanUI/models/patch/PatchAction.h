#pragma once
// What a click on a live label of a patch document asks for: collapse or
// expand a hunk, reveal context lines of a gap, run a command on a hunk, or
// open the hunk's command menu. Plain value; any thread.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "TolvanCore/gitactions/GitStageCommand.h"

namespace tolvan::ui {

struct PatchAction {
    enum class Kind : std::uint8_t { Toggle, Reveal, Hunk, Menu };

    Kind kind = Kind::Toggle;
    int hunk = 0;                                      // Toggle, Hunk, Menu
    int gap = 0;                                       // Reveal
    int down = 0;                                      // Reveal: lines to reveal at the top of the gap
    int up = 0;                                        // Reveal: lines to reveal at the bottom of the gap
    GitStageCommand command = GitStageCommand::Stage;  // Hunk

    static PatchAction toggle(int hunk) { return {Kind::Toggle, hunk, 0, 0, 0, GitStageCommand::Stage}; }
    static PatchAction reveal(int gap, int down, int up) {
        return {Kind::Reveal, 0, gap, down, up, GitStageCommand::Stage};
    }
    static PatchAction hunkCommand(GitStageCommand command, int hunk) { return {Kind::Hunk, hunk, 0, 0, 0, command}; }
    static PatchAction menu(int hunk) { return {Kind::Menu, hunk, 0, 0, 0, GitStageCommand::Stage}; }

    bool operator==(const PatchAction&) const = default;
};

}  // namespace tolvan::ui

template <>
struct std::hash<tolvan::ui::PatchAction> {
    std::size_t operator()(const tolvan::ui::PatchAction& a) const noexcept {
        std::size_t h = static_cast<std::size_t>(a.kind);
        for (const int v : {a.hunk, a.gap, a.down, a.up, static_cast<int>(a.command)})
            h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::size_t>(static_cast<unsigned>(v));
        return h;
    }
};
