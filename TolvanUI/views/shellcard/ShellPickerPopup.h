#pragma once
// The command picker, shown as a popup under the card's "$" button: a search
// field, the recent commands and the folder's scripts in their sections,
// and the key hints. Return (or a click) hands the picked command to
// `choose`; Escape closes it. Loads through its own ShellPickerModel when
// shown. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QFrame>

#include "TolvanUI/models/shellcard/ShellPickerModel.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace tolvan::ui {

struct CardContext;

class ShellPickerPopup : public QFrame {
    Q_OBJECT
public:
    using Choose = std::function<void(const ShellPickerModel::Choice&)>;
    ShellPickerPopup(const CardContext& context, std::string root, std::optional<std::string> dir, Choose choose,
                     QWidget* parent = nullptr);

    ShellPickerModel& model() { return picker_; }
    void popUp(const QPoint& at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void pick();

    ShellPickerModel picker_;
    Choose choose_;
    QLineEdit* search_;
    QTreeWidget* list_;
    QLabel* empty_;
};

}  // namespace tolvan::ui
