#pragma once
// The SQL of a query card as its editor shows it: the text, the editor's
// selection or caret, the text the last answered run started from (SQL that
// differs from it never ran), the statement under the caret under the
// connection's dialect, and statements added after the text with a request
// for the editor to put the caret after them. GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/SQLRange.h"

namespace tolvan::ui {

class QueryText : public QObject {
    Q_OBJECT
public:
    // Asks the editor to select `range`; a new id per request.
    struct SelectRequest {
        std::int64_t id = 0;
        SQLRange range;
        bool operator==(const SelectRequest&) const = default;
    };

    using DialectNow = std::function<SQLDialect()>;

    // `dialect` answers the connection's dialect of this moment. The text
    // starts as SQL that ran, so a card opened on stored SQL has nothing unsaved.
    QueryText(QString sql, DialectNow dialect, QObject* parent = nullptr);

    const QString& sql() const { return sql_; }
    void setSql(const QString& sql);
    // The editor's selection or caret (location and length in UTF-16 units).
    const SQLRange& selection() const { return selection_; }
    void setSelection(SQLRange selection) { selection_ = selection; }
    const QString& ranText() const { return ranText_; }
    void setRanText(QString text);
    // Stored SQL put back: it counts as SQL that ran.
    void restore(const QString& sql);
    // The statement of `sql` under the caret or selection, under the
    // connection's dialect; none in blank text between statements.
    std::optional<QString> statementUnderCursor() const;
    // Adds a statement after the SQL (or replaces blank SQL) and puts the
    // caret after it.
    void appendStatement(const QString& text);
    const std::optional<SelectRequest>& selectRequest() const { return selectRequest_; }

Q_SIGNALS:
    void sqlChanged();
    void ranTextChanged();
    void selectRequestChanged();

private:
    QString sql_;
    QString ranText_;
    SQLRange selection_;
    std::optional<SelectRequest> selectRequest_;
    DialectNow dialect_;
};

}  // namespace tolvan::ui
