#pragma once
// The plan view's decisions: what the explain tab shows (the error, a line
// of text or the plan), the plan as a list of rows (a pre-order walk that
// leaves out what lies below a folded node), which node is marked, and the
// texts of its counts and times. It holds the one piece of state the view
// owns, the set of folded nodes, by node id; ids are positions in the tree,
// so a fold outlives a plan and applies to the next plan of the same shape.
// QtCore only; GUI thread (the pure functions run on any thread).

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <QLocale>
#include <QString>

#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanUI/models/query/ExplainTreeRow.h"

namespace tolvan::ui {

struct ExplainTreeSource;

class ExplainTree {
public:
    static constexpr const char* kExplaining = "Explaining…";
    static constexpr const char* kIdle = "Explain shows how the database runs the statement under the cursor.";
    static constexpr const char* kHotTimed = "Most time is spent here.";
    static constexpr const char* kHotByCost = "The most expensive node by the planner's cost.";
    // What a count or time that is no number shows.
    static constexpr const char* kNoNumber = "—";

    static constexpr const char* kChevronOpen = "chevron.down";
    static constexpr const char* kChevronClosed = "chevron.right";
    static constexpr const char* kLeaf = "circle.fill";

    // The header's columns, left to right; the first takes what is left of
    // the width (width 0), the others are fixed and aligned trailing.
    struct Column {
        const char* title;
        int width;
    };
    static std::span<const Column> columns();

    enum class Content { Error, Message, Plan };
    // An error hides any plan; without a plan, a line of text.
    static Content content(const ExplainTreeSource& source);
    static QString messageText(bool explaining);

    // The header, one row per visible node in pre-order, then the footer
    // when the plan has a planning time. The marked node is taken once over
    // the whole plan, folded branches included.
    std::vector<ExplainTreeRow> rows(const ExplainPlan& plan, bool analyzed, const QLocale& locale = QLocale()) const;
    // The node rows alone.
    std::vector<ExplainTreeRow> nodeRows(const ExplainPlan& plan, bool analyzed,
                                         const QLocale& locale = QLocale()) const;

    // Folds or unfolds a row's node; a leaf, the header and the footer
    // change nothing. True when the set changed.
    bool toggle(const ExplainTreeRow& row);
    bool isCollapsed(const std::string& id) const { return collapsed_.count(id) > 0; }
    const std::set<std::string>& collapsed() const { return collapsed_; }

    // A row count rounded half away from zero, in the locale's integer
    // format with its group separators; empty when absent.
    static QString countText(std::optional<double> rows, const QLocale& locale = QLocale());
    // Milliseconds in a cell: two fraction digits below 10, none from 10 on.
    static QString msText(double ms, const QLocale& locale = QLocale());
    // "Planning <ms> ms", then " · execution <ms> ms" when there is an
    // execution time; none without a planning time.
    static std::optional<QString> footerText(const ExplainPlan& plan, const QLocale& locale = QLocale());
    // The actual rows are more than ten times off the estimate, either way
    // (both counted as at least 1); never without actual rows.
    static bool misestimated(const ExplainPlan::Node& node);
    static QString helpOfHot(bool analyzed);

private:
    std::set<std::string> collapsed_;
};

}  // namespace tolvan::ui
