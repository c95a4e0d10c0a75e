/*
 * Keeps the current SQL and the SQL that last ran as two strings: construction and `restore` make
 * them equal, while `setSql` and `appendStatement` move only the first. Selection offsets count
 * the same UTF-16 units QString stores, so they reach the statement search unconverted.
 */
#include "TolvanUI/models/query/QueryText.h"

#include <string_view>
#include <utility>

#include "TolvanCore/sql/SQLStatements.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {
namespace {

std::u16string_view queryTextUtf16(const QString& text) {
    // Borrows the string's buffer, so the view must not outlive `text` or a change to it.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

// `ranText_` copies the member, not the moved-from parameter; this needs `sql_` declared first.
QueryText::QueryText(QString sql, DialectNow dialect, QObject* parent)
    : QObject(parent), sql_(std::move(sql)), ranText_(sql_), dialect_(std::move(dialect)) {}

void QueryText::setSql(const QString& sql) { setIfChanged(this, sql_, sql, &QueryText::sqlChanged); }

void QueryText::setRanText(QString text) {
    if (ranText_ == text) return;
    ranText_ = std::move(text);
    Q_EMIT ranTextChanged();
}

void QueryText::restore(const QString& sql) {
    // Set before `setSql`, so slots on `sqlChanged` already see both texts equal.
    ranText_ = sql;
    setSql(sql);
}

std::optional<QString> QueryText::statementUnderCursor() const {
    const std::optional<SQLRange> selection =
        selection_.length > 0 ? std::optional(selection_) : std::optional<SQLRange>();
    const auto found = SQLStatements::statement(queryTextUtf16(sql_), selection_.location, selection, dialect_());
    if (!found) return std::nullopt;
    return QString::fromUtf16(found->data(), static_cast<qsizetype>(found->size()));
}

void QueryText::appendStatement(const QString& text) {
    const QString added = text.trimmed();
    const QString current = sql_.trimmed();
    qsizetype start = 0;
    if (current.isEmpty()) {
        setSql(added);
    } else {
        QString joined = current;
        if (!joined.endsWith(QLatin1Char(';'))) joined += QLatin1Char(';');
        // Two more for the blank line: "SELECT 1" becomes 9 units with its semicolon, so the
        // addition starts at 11.
        start = joined.size() + 2;
        setSql(joined + QStringLiteral("\n\n") + added);
    }
    // The caret goes after the added text; ranText is left alone, so the
    // added SQL counts as SQL that never ran.
    selection_ = SQLRange{static_cast<std::size_t>(start + added.size()), 0};
    // A fresh id makes a repeated request for the same range compare unequal to the last.
    const std::int64_t id = selectRequest_ ? selectRequest_->id + 1 : 1;
    selectRequest_ = SelectRequest{id, selection_};
    Q_EMIT selectRequestChanged();
}

}  // namespace tolvan::ui
