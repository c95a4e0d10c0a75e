/*
 * Turns a query plan into display rows: rows() puts a header before the output of nodeRows() and,
 * where there is one, a footer after it. The set of folded ids is the only state; toggle() changes
 * it, and nodeRows() reads it when it next builds the list. Rows already handed out do not change,
 * so a caller has to ask for them again after a toggle. The number texts depend only on their
 * arguments and the locale.
 */
#include "TolvanUI/models/query/ExplainTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "TolvanUI/models/query/ExplainTreeSource.h"

namespace tolvan::ui {
namespace {

constexpr ExplainTree::Column kExplainTreeColumns[] = {
    {"Node", 0}, {"Est. Rows", 80}, {"Rows", 80}, {"Loops", 50}, {"Self ms", 80}, {"Total ms", 80},
};

QString explainTreeText(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

// Formats one node without looking at the fold set or the rest of the plan; the caller passes in
// `open` and `hot`.
ExplainTreeRow explainTreeNodeRow(const ExplainPlan::Node& node, int depth, bool open, bool hot, bool analyzed,
                                  const QLocale& locale) {
    ExplainTreeRow row;
    row.kind = ExplainTreeRow::Kind::Node;
    row.key = QString::fromStdString(node.id);
    row.depth = depth;
    row.foldable = !node.children.empty();
    // A leaf is never in the open state, even though the caller passes true for any node that is
    // not folded.
    row.open = row.foldable && open;
    row.glyph = QString::fromUtf8(!row.foldable ? ExplainTree::kLeaf
                                  : row.open    ? ExplainTree::kChevronOpen
                                                : ExplainTree::kChevronClosed);
    row.nodeType = QString::fromStdString(node.nodeType);
    row.relation = explainTreeText(node.relation);
    if (node.index) row.index = QStringLiteral("using ") + QString::fromStdString(*node.index);
    row.estimatedRows = ExplainTree::countText(node.estimatedRows, locale);
    row.rows = ExplainTree::countText(node.actualRows, locale);
    row.rowsRole = ExplainTree::misestimated(node) ? PaletteRole::Amber : PaletteRole::Ink;
    // A plain integer, as a loop count is no quantity to group.
    if (node.loops) row.loops = QString::number(*node.loops);
    if (node.selfMs) row.selfMs = ExplainTree::msText(*node.selfMs, locale);
    if (node.totalMs) row.totalMs = ExplainTree::msText(*node.totalMs, locale);
    for (const std::string& line : node.details) row.details.push_back(QString::fromStdString(line));
    row.hot = hot;
    if (hot) row.help = ExplainTree::helpOfHot(analyzed);
    return row;
}

}  // namespace

std::span<const ExplainTree::Column> ExplainTree::columns() { return kExplainTreeColumns; }

// The order of the tests matters: an error is shown even while an earlier plan is still held.
ExplainTree::Content ExplainTree::content(const ExplainTreeSource& source) {
    if (source.explainError) return Content::Error;
    if (!source.plan) return Content::Message;
    return Content::Plan;
}

QString ExplainTree::messageText(bool explaining) { return QString::fromUtf8(explaining ? kExplaining : kIdle); }

QString ExplainTree::helpOfHot(bool analyzed) { return QString::fromUtf8(analyzed ? kHotTimed : kHotByCost); }

std::vector<ExplainTreeRow> ExplainTree::nodeRows(const ExplainPlan& plan, bool analyzed, const QLocale& locale) const {
    // Found once, before the walk, so folding never moves the mark to another node. If the hottest
    // node lies below a folded one, no visible row carries it.
    const std::string hot = plan.hottestNodeID();
    std::vector<ExplainTreeRow> out;
    // An explicit stack, so a plan nested thousands deep needs no deep call stack.
    std::vector<std::pair<const ExplainPlan::Node*, int>> pending{{&plan.root, 0}};
    while (!pending.empty()) {
        // Copies the pair, so node and depth stay valid after pop_back removes the entry.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        const bool open = !isCollapsed(node->id);
        out.push_back(explainTreeNodeRow(*node, depth, open, node->id == hot, analyzed, locale));
        if (!open) continue;
        // Pushed in reverse because the stack hands back the last entry first. For A with children
        // B and D, where B has child C, the rows come out as A, B, C, D.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.emplace_back(&*child, depth + 1);
    }
    return out;
}

std::vector<ExplainTreeRow> ExplainTree::rows(const ExplainPlan& plan, bool analyzed, const QLocale& locale) const {
    std::vector<ExplainTreeRow> out;
    ExplainTreeRow header;
    header.kind = ExplainTreeRow::Kind::Header;
    header.key = QStringLiteral("header");
    out.push_back(std::move(header));
    std::vector<ExplainTreeRow> nodes = nodeRows(plan, analyzed, locale);
    out.insert(out.end(), std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
    // Without a footer text the list ends with the last node, so callers cannot take the last row
    // for a footer.
    if (auto text = footerText(plan, locale)) {
        ExplainTreeRow footer;
        footer.kind = ExplainTreeRow::Kind::Footer;
        footer.key = QStringLiteral("footer");
        footer.text = std::move(*text);
        out.push_back(std::move(footer));
    }
    return out;
}

bool ExplainTree::toggle(const ExplainTreeRow& row) {
    if (row.kind != ExplainTreeRow::Kind::Node || !row.foldable) return false;
    const std::string id = row.key.toStdString();
    // erase returns the number of ids removed: 1 means the node was folded and is now open, 0
    // means it was open and is now inserted as folded.
    if (!collapsed_.erase(id)) collapsed_.insert(id);
    return true;
}

QString ExplainTree::countText(std::optional<double> rows, const QLocale& locale) {
    if (!rows) return {};
    if (!std::isfinite(*rows)) return QString::fromUtf8(kNoNumber);
    const double rounded = std::round(*rows);  // halves away from zero
    // The range is checked first because converting a double outside it to qint64 is undefined.
    // The upper bound is exclusive, as 2^63 itself does not fit. Example: 2.5 has been rounded to
    // 3 and takes this path.
    if (rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)
        return locale.toString(static_cast<qint64>(rounded));
    // Beyond 64 bits the value is already whole; the locale still groups it.
    return locale.toString(rounded, 'f', 0);
}

QString ExplainTree::msText(double ms, const QLocale& locale) {
    if (!std::isfinite(ms)) return QString::fromUtf8(kNoNumber);
    // The digits are chosen before rounding: 9.996 is below 10 and shows as 10.00 (in a locale
    // with a decimal point), while 10.4 shows as 10.
    return locale.toString(ms, 'f', ms < 10 ? 2 : 0);
}

std::optional<QString> ExplainTree::footerText(const ExplainPlan& plan, const QLocale& locale) {
    // The execution time is only ever an addition to the planning time; a plan with just an
    // execution time gets no footer.
    if (!plan.planningMs) return std::nullopt;
    QString text = QStringLiteral("Planning ") + locale.toString(*plan.planningMs, 'f', 2) + QStringLiteral(" ms");
    if (plan.executionMs)
        text += QStringLiteral(" · execution ") + locale.toString(*plan.executionMs, 'f', 2) + QStringLiteral(" ms");
    return text;
}

bool ExplainTree::misestimated(const ExplainPlan::Node& node) {
    if (!node.actualRows) return false;
    // Raising both to at least 1 avoids a division by zero and keeps tiny counts quiet: an
    // estimate of 0 against 8 rows gives a ratio of 8 and no mark, against 11 rows it gives 11 and
    // a mark. A ratio of exactly 10 is not marked.
    const double estimate = std::max(node.estimatedRows, 1.0);
    const double actual = std::max(*node.actualRows, 1.0);
    return actual / estimate > 10 || estimate / actual > 10;
}

}  // namespace tolvan::ui
