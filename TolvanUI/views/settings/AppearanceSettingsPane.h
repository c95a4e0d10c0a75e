#pragma once
// The Appearance pane: the theme, rounded cards, how a new workspace starts
// and whether opening a card that is open shows that one. Each control
// writes its key the moment it changes and follows the key when another
// writer changes it. A new theme is applied through the theme controller
// (which leaves the look alone while TOLVAN_APPEARANCE is set; the Look
// section then says so, or a choice would seem to do nothing). GUI thread
// only.

#include "TolvanUI/views/settings/SettingsForm.h"

namespace tolvan::ui {

class PartPicker;
class PartSwitch;
class PartSwitcher;
class Prefs;
class SettingRows;
class ThemeController;

class AppearanceSettingsPane : public SettingsForm {
    Q_OBJECT
public:
    // `theme` may be null (tests): the choice is stored and nothing applied.
    AppearanceSettingsPane(Prefs& prefs, ThemeController* theme, QWidget* parent = nullptr);

    PartSwitcher* themeSwitcher() const { return theme_; }
    PartSwitch* roundedSwitch() const { return rounded_; }
    PartPicker* startsPicker() const { return starts_; }
    PartPicker* reusePicker() const { return reuse_; }
    // The Look section's note while the environment fixes the look; empty
    // when it does not.
    static QString fixedLookNote();

private:
    void refresh();

    Prefs& prefs_;
    ThemeController* controller_;
    SettingRows* rows_;
    PartSwitcher* theme_ = nullptr;
    PartSwitch* rounded_ = nullptr;
    PartPicker* starts_ = nullptr;
    PartPicker* reuse_ = nullptr;
};

}  // namespace tolvan::ui
