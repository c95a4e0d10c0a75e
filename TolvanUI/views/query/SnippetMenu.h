#pragma once
// The query card's Snippets menu: the snippets of its connection and of any
// connection, each with Run, Insert and Edit…, then "New from Current SQL…".
// Refills itself when the window's snippet list arrives. GUI thread only.

#include <functional>
#include <string>

#include <QMenu>

#include "TolvanCore/db/library/Snippet.h"

namespace tolvan::ui {

class QueryLibrary;

class SnippetMenu : public QMenu {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const Snippet&)> run;
        std::function<void(const Snippet&)> insert;
        std::function<void(const Snippet&)> edit;
        std::function<void()> fromCurrent;
        // Whether the card holds SQL to make a snippet of; blank text makes
        // a snippet that could never be saved.
        std::function<bool()> hasCurrent;
    };
    SnippetMenu(QueryLibrary& library, std::string connectionId, Actions actions, QWidget* parent = nullptr);

private:
    void fill();

    QueryLibrary& library_;
    std::string connectionId_;
    Actions actions_;
};

}  // namespace tolvan::ui
