#pragma once
// One language pack in the language support sheet: its name, a check when
// installed, its extensions and the roots that need it, and at the right its
// state with the matching action (install, installing, size or "Built in",
// and "Remove" while the pointer is over an installed pack that has a
// download size). GUI thread only.

#include <QPointer>
#include <QWidget>

#include "TolvanCore/symbols/LanguagePackInfo.h"

namespace tolvan::ui {

class LanguageLabel;
class LanguageControls;
class MiniSpinner;
class PartButton;

class LanguageSupportRow : public QWidget {
    Q_OBJECT
public:
    LanguageSupportRow(LanguageControls& support, LanguagePackInfo pack, QWidget* parent = nullptr);

    const LanguagePackInfo& pack() const { return pack_; }
    // A new value for the same row; a row for another pack loses its hover.
    void setPack(LanguagePackInfo pack);
    bool isHovering() const { return hovering_; }
    QString detailText() const;
    // The right part's shown text: a button's title or a label.
    QString stateText() const;
    PartButton* actionButton() const { return action_; }
    QWidget* check() const { return check_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refresh();

    QPointer<LanguageControls> support_;
    LanguagePackInfo pack_;
    bool hovering_ = false;
    LanguageLabel* name_;
    QWidget* check_;
    LanguageLabel* detail_;
    QWidget* installing_;
    LanguageLabel* sizeLabel_;
    PartButton* action_;
};

}  // namespace tolvan::ui
