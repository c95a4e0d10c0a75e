/*
 * Fills a popup with a submenu for each snippet that fits the connection, and rebuilds the whole
 * menu whenever the library reports a new list. A click never reads the menu or the library again:
 * each entry carries its own copy of the callback and the snippet, and the call is queued to run
 * after the menu has closed.
 */
#include "TolvanUI/views/query/SnippetMenu.h"

#include "TolvanUI/models/scope/QueryLibrary.h"

namespace tolvan::ui {

SnippetMenu::SnippetMenu(QueryLibrary& library, std::string connectionId, Actions actions, QWidget* parent)
    : QMenu(parent), library_(library), connectionId_(std::move(connectionId)), actions_(std::move(actions)) {
    connect(&library, &QueryLibrary::snippetsChanged, this, [this] { fill(); });
    fill();
}

void SnippetMenu::fill() {
    clear();
    // Queued on the owner: a menu that goes with its exec still runs the entry.
    QObject* owner = parent() ? parent() : this;
    bool any = false;
    for (const Snippet& snippet : library_.snippets()) {
        // A snippet without a connection fits everywhere; one tied to "a" is skipped in a menu
        // made for "b".
        if (snippet.connection && *snippet.connection != connectionId_) continue;
        any = true;
        QMenu* sub = addMenu(QString::fromStdString(snippet.name));
        // The actions run once the menu is gone, with a copy of the snippet.
        auto later = [this](const std::function<void(const Snippet&)>& act, Snippet s) {
            return [act, s = std::move(s)] {
                if (act) act(s);
            };
        };
        connect(sub->addAction(QStringLiteral("Run")), &QAction::triggered, owner, later(actions_.run, snippet),
                Qt::QueuedConnection);
        connect(sub->addAction(QStringLiteral("Insert")), &QAction::triggered, owner, later(actions_.insert, snippet),
                Qt::QueuedConnection);
        connect(sub->addAction(QStringLiteral("Edit…")), &QAction::triggered, owner, later(actions_.edit, snippet),
                Qt::QueuedConnection);
    }
    if (!any) addAction(QStringLiteral("No Snippets for This Connection Yet"))->setEnabled(false);
    addSeparator();
    QAction* fromCurrent = addAction(QStringLiteral("New from Current SQL…"));
    // Asked once per fill, so the entry keeps that answer until the next one. Without a hasCurrent
    // function it stays enabled.
    fromCurrent->setEnabled(!actions_.hasCurrent || actions_.hasCurrent());
    connect(
        fromCurrent, &QAction::triggered, owner,
        [act = actions_.fromCurrent] {
            if (act) act();
        },
        Qt::QueuedConnection);
}

}  // namespace tolvan::ui
