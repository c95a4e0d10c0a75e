#pragma once
// The Editor pane: the editor font and size with a sample, how new file
// cards show long lines, Markdown, SVG and HTML (a switch for each of the
// file switches' rows), and what Copy Path copies. Each control writes its
// key at once and follows the key when another writer changes it. GUI
// thread only.

#include "TolvanUI/views/settings/SettingsForm.h"

namespace tolvan::ui {

class FontSample;
class PartPicker;
class PartSwitch;
class Prefs;
class SettingRows;

class EditorSettingsPane : public SettingsForm {
    Q_OBJECT
public:
    explicit EditorSettingsPane(Prefs& prefs, QWidget* parent = nullptr);

    PartPicker* fontPicker() const { return font_; }
    PartPicker* sizePicker() const { return size_; }
    FontSample* sample() const { return sample_; }
    PartSwitch* wrapsSwitch() const;
    PartSwitch* readerSwitch() const;
    PartSwitch* htmlSwitch() const;
    PartPicker* copyPathPicker() const { return copyPath_; }

private:
    void refresh();

    Prefs& prefs_;
    SettingRows* rows_;
    PartPicker* font_ = nullptr;
    PartPicker* size_ = nullptr;
    FontSample* sample_ = nullptr;
    PartPicker* copyPath_ = nullptr;
};

}  // namespace tolvan::ui
