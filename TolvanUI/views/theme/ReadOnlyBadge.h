#pragma once
// "RO" on a faint rounded fill, or "RO · SU" with an amber SU when the login
// holds privileged rights; the tool tip says what those rights could do.
// GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "TolvanUI/models/theme/BadgeTexts.h"

namespace tolvan::ui {

class ReadOnlyBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 16;

    ReadOnlyBadge(const std::optional<std::vector<std::string>>& serverAccess, const DBKind& kind,
                  QWidget* parent = nullptr);
    const ReadOnlyLook& look() const { return look_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReadOnlyLook look_;
};

}  // namespace tolvan::ui
