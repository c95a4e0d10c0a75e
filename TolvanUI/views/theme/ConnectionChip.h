#pragma once
// A chip for a saved connection: a dot in its environment's colour, then
// "<name> · <access>", with the environment and access in the tool tip.
// GUI thread only.

#include "TolvanUI/views/theme/Chip.h"

namespace tolvan {
struct DBConnection;
}

namespace tolvan::ui {

class ConnectionChip : public Chip {
    Q_OBJECT
public:
    explicit ConnectionChip(const DBConnection& connection, QWidget* parent = nullptr);
    QString text() const { return text_; }

private:
    QString text_;
};

}  // namespace tolvan::ui
