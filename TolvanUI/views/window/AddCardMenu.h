#pragma once
// The strip's "Add Card" button: a plus that opens a menu of the add-card
// entries, rebuilt each time it opens so the SQL entry names the current
// connection. Entries that pick in the palette open it seeded; the others hand
// their kind to the window's handler, which runs the entry's command
// (AddCardEntries::command). GUI thread only.

#include <functional>
#include <optional>

#include <QPointer>

#include "TolvanUI/models/window/AddCardEntries.h"
#include "TolvanUI/views/theme/IconButton.h"

class QMenu;

namespace tolvan::ui {

class FramePanels;

class AddCardMenu : public IconButton {
    Q_OBJECT
public:
    using ConnectionName = std::function<std::optional<QString>()>;
    using Handler = std::function<void(CardKind)>;

    AddCardMenu(FramePanels& panels, ConnectionName connectionName, Handler handler, QWidget* parent = nullptr);

    QMenu* menu() const { return menu_; }
    // Rebuilds the entries (the menu does this each time it opens).
    void rebuild();
    // What choosing an entry does.
    void choose(CardKind kind);

private:
    QPointer<FramePanels> panels_;
    ConnectionName connectionName_;
    Handler handler_;
    QMenu* menu_ = nullptr;
};

}  // namespace tolvan::ui
