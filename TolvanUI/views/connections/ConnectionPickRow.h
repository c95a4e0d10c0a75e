#pragma once
// A checkable row for one saved connection: the check, the connection's
// label (environment dot and name) and its id at the right edge; a click
// anywhere on the row toggles it. GUI thread only.

#include "TolvanUI/views/design/buttons/PickRow.h"

namespace tolvan {
struct DBConnection;
}

namespace tolvan::ui {

class ConnectionLabel;

class ConnectionPickRow : public PickRow {
    Q_OBJECT
public:
    explicit ConnectionPickRow(const DBConnection& connection, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    ConnectionLabel* label() const { return label_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ConnectionLabel* label_ = nullptr;
    int detailWidth_ = 0;
};

}  // namespace tolvan::ui
