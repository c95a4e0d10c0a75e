#pragma once
// A card that runs the statement under its caret the way the run command
// does (placeholders asked first, writes as the connection allows): a query
// card opened to run at once. The card checks itself after every await.
// GUI thread only.

#include <QCoroTask>

namespace tolvan::ui {

class RunsStatement {
public:
    virtual ~RunsStatement() = default;
    virtual QCoro::Task<> runStatementNow() = 0;
};

}  // namespace tolvan::ui
