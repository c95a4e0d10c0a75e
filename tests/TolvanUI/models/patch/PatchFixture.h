#pragma once
// Small diffs for the patch tests, written as text: each line of a hunk
// starts with " ", "+" or "-", and "\" marks the line before it as having
// no newline. Line numbers follow from the hunk's starts.

#include <sstream>
#include <string>

#include <QStringList>

#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/patch/PatchDocument.h"

namespace tolvan::ui::patchtest {

inline GitHunk hunk(std::int64_t oldStart, std::int64_t oldCount, std::int64_t newStart, std::int64_t newCount,
                    const std::string& body) {
    GitHunk h{"@@ -" + std::to_string(oldStart) + " +" + std::to_string(newStart) + " @@",
              oldStart,
              oldCount,
              newStart,
              newCount,
              {}};
    std::int64_t o = oldCount == 0 ? oldStart + 1 : oldStart;
    std::int64_t n = newCount == 0 ? newStart + 1 : newStart;
    std::istringstream in(body);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '\\') {
            h.lines.back().noNewline = true;
            continue;
        }
        GitDiffLine l;
        l.text = line.substr(1);
        if (line[0] == '+') {
            l.kind = GitDiffLine::Kind::Added;
            l.newLine = n++;
        } else if (line[0] == '-') {
            l.kind = GitDiffLine::Kind::Removed;
            l.oldLine = o++;
        } else {
            l.oldLine = o++;
            l.newLine = n++;
        }
        h.lines.push_back(l);
    }
    return h;
}

// One word per item: h<hunk>[c], l<hunk>.<index>, c<new>/<old>,
// e<gap>:<hidden or ?><D when it can grow down><U when up>, t.
inline std::string describe(const std::vector<PatchItem>& items) {
    std::string out;
    for (const PatchItem& i : items) {
        if (!out.empty()) out += ' ';
        switch (i.kind) {
            case PatchItem::Kind::Header: out += "h" + std::to_string(i.hunk) + (i.collapsed ? "c" : ""); break;
            case PatchItem::Kind::Line: out += "l" + std::to_string(i.hunk) + "." + std::to_string(i.index); break;
            case PatchItem::Kind::Context:
                out += "c" + std::to_string(i.newLine) + "/" + std::to_string(i.oldLine);
                break;
            case PatchItem::Kind::Expander:
                out += "e" + std::to_string(i.gap) + ":" + (i.hidden ? std::to_string(*i.hidden) : "?") +
                       (i.canDown ? "D" : "") + (i.canUp ? "U" : "");
                break;
            case PatchItem::Kind::Truncated: out += "t"; break;
        }
    }
    return out;
}

// One word per row: H, E, N, F<number>, or the kind letter (" " context,
// "+", "-") with old and new numbers ("_" for none), e.g. "+_/5".
inline std::string describe(const PatchDocument& doc) {
    std::string out;
    const auto number = [](const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : std::string("_"); };
    for (int r = 0; r < doc.rowCount(); ++r) {
        if (!out.empty()) out += ' ';
        const auto& row = doc.rows()[static_cast<std::size_t>(r)];
        switch (row.kind) {
            case PatchDocument::Row::Kind::Header: out += "H"; break;
            case PatchDocument::Row::Kind::Expander: out += "E"; break;
            case PatchDocument::Row::Kind::Note: out += "N"; break;
            case PatchDocument::Row::Kind::Filler:
                out += "F" + std::to_string(doc.ids()[static_cast<std::size_t>(r)].first);
                break;
            case PatchDocument::Row::Kind::Context: out += "c" + number(row.oldLine) + "/" + number(row.newLine); break;
            case PatchDocument::Row::Kind::Added: out += "+" + number(row.oldLine) + "/" + number(row.newLine); break;
            case PatchDocument::Row::Kind::Removed: out += "-" + number(row.oldLine) + "/" + number(row.newLine); break;
        }
    }
    return out;
}

inline QStringList contextLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("line %1").arg(i);
    return lines;
}

}  // namespace tolvan::ui::patchtest
