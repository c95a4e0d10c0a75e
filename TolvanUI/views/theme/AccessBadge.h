#pragma once
// How a connection takes writes: the read-only badge for a read-only
// connection, else a pill, solid red for direct writes and tinted for
// preview-first writes (red on production, accent otherwise). GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "TolvanUI/models/theme/BadgeTexts.h"

namespace tolvan::ui {

class ReadOnlyBadge;

class AccessBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 16;

    AccessBadge(DBAccess access, bool production, const std::optional<std::vector<std::string>>& serverAccess,
                bool compact, const DBKind& kind, QWidget* parent = nullptr);

    // The read-only badge shown instead of a pill, or none.
    ReadOnlyBadge* readOnlyBadge() const { return readOnly_; }
    // The pill's look; meaningless while a read-only badge is shown.
    const AccessPillLook& pill() const { return pill_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReadOnlyBadge* readOnly_ = nullptr;
    AccessPillLook pill_;
};

}  // namespace tolvan::ui
