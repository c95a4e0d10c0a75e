#pragma once
// A labelled pop-up that picks one value out of groups of options: the title
// (and a key cap when there is a key), then a menu button naming the
// selection. The menu lists each group's options as checkable items, a
// divider before every group after the first even when it is empty.
// GUI thread only.

#include <functional>
#include <optional>
#include <vector>

#include <QVariant>
#include <QWidget>

class QMenu;

namespace tolvan::ui {

class PartButton;

class PartPicker : public QWidget {
    Q_OBJECT
public:
    using Label = std::function<QString(const QVariant&)>;

    PartPicker(const QString& title, const std::optional<QString>& key, std::vector<std::vector<QVariant>> groups,
               Label label, QWidget* parent = nullptr);

    void setSelection(const QVariant& value);
    const QVariant& selection() const { return selection_; }
    // Builds the menu as it opens.
    QMenu* menu() const { return menu_; }
    PartButton* button() const { return button_; }

Q_SIGNALS:
    void selectionChanged(const QVariant& value);

private:
    void rebuildMenu();

    std::vector<std::vector<QVariant>> groups_;
    Label label_;
    QVariant selection_;
    PartButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace tolvan::ui
