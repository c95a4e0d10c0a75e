#pragma once
// The rows of a settings pane that show stored preferences. A row is added
// here with its key, so the pane follows exactly the keys its rows show:
// when another writer (a card's own switch, another window) changes one,
// the switches show the stored values again and the pane's own refresh
// runs for its other controls. GUI thread only.

#include <functional>
#include <vector>

#include <QObject>
#include <QStringList>

#include "TolvanUI/views/settings/SettingsForm.h"

namespace tolvan::ui {

struct BoolSetting;
class PartSwitch;
class Prefs;

class SettingRows : public QObject {
    Q_OBJECT
public:
    // `refresh` shows the stored values on the controls the pane built itself.
    SettingRows(Prefs& prefs, QObject* parent, std::function<void()> refresh);

    // A switch row titled with the setting's title: it writes the key when
    // toggled and shows what is stored (the default while nothing is). The
    // switch is named after the key.
    PartSwitch* addSwitch(SettingsForm::Section* section, const BoolSetting& setting);
    // Follows the key of a row the pane built itself.
    void follow(const char* key);
    // The switch row of `setting`, or null when it has none here.
    PartSwitch* switchOf(const BoolSetting& setting) const;

    // Shows every stored value; the pane calls it once its rows are added.
    void show();

private:
    struct Switch {
        const BoolSetting* setting;
        PartSwitch* toggle;
    };

    Prefs& prefs_;
    std::function<void()> refresh_;
    QStringList keys_;
    std::vector<Switch> switches_;
};

}  // namespace tolvan::ui
