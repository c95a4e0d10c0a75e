#pragma once
// Where the parts of one log row go across the row, from the widths the view
// measured: from the left the graph columns, the short hash and the subject;
// from the right the date, the author and the change figures. When the row is
// too narrow, only the subject gives up width. When it has none left to give,
// the parts keep their sizes and their order and the row runs past its right
// edge, where the view clips it: the date goes out of sight first, while the
// graph and the hash stay where they always are. No part is ever placed over
// another. Pure; any thread.

#include <optional>

namespace tolvan::ui {

struct LogRowLayout {
    static constexpr int kInset = 6;
    static constexpr int kGap = 10;
    // The least gap between the subject and what follows it.
    static constexpr int kSubjectGap = 6;
    static constexpr int kFigureGap = 3;
    static constexpr int kAuthorWidth = 140;
    static constexpr int kDateWidth = 90;

    // A part's extent across the row; a part of width 0 is not drawn.
    struct Span {
        int left = 0;
        int width = 0;
        int right() const { return left + width; }
        bool operator==(const Span&) const = default;
    };

    struct Widths {
        int graph = 0;    // the reserved graph columns, 0 without a graph
        int hash = 0;     // the short hash as laid out
        int subject = 0;  // the whole subject as laid out
        // "+<additions>" and "−<deletions>", only once the detail is loaded.
        std::optional<int> plus;
        std::optional<int> minus;
        int author = 0;  // the author as laid out, already cut to kAuthorWidth
    };

    struct Parts {
        Span graph;
        Span hash;
        Span subject;  // narrower than Widths::subject when the subject is cut
        bool subjectCut = false;
        std::optional<Span> plus;
        std::optional<Span> minus;
        Span author;  // the author's own width, ending where its 140 box ends
        Span date;    // the 90 wide box the date is right-aligned in
    };

    // The parts of a row spanning [left, right) in the view.
    static Parts place(int left, int right, const Widths& widths);
};

}  // namespace tolvan::ui
