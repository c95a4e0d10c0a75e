/*
 * Builds the editor's font, size, file view and copy path controls over stored preferences.
 * Handlers only write a key; showing the result is left to refresh, which the row helper receives
 * as its callback and which sets the pickers and the font sample from the preferences. The file
 * view switches come from a table of settings, so the helper creates them and is asked for them
 * again when one is needed.
 */
#include "TolvanUI/views/settings/EditorSettingsPane.h"

#include <cmath>

#include "TolvanUI/models/cards/CopyPathStyle.h"
#include "TolvanUI/models/cards/FileHeaderActions.h"
#include "TolvanUI/models/runtime/BoolSetting.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/settings/FontSample.h"
#include "TolvanUI/views/settings/SettingRows.h"

namespace tolvan::ui {
namespace {

// Turns the family groups into picker values and leaves out empty groups, so the picker is not
// given a group without entries.
std::vector<std::vector<QVariant>> editorPaneFamilyGroups() {
    // The installed families are listed once per run of the program.
    static const QStringList installed = EditorFont::installedFamilies();
    // The static list above is filled on the first call, so a font installed later is missing
    // until the program restarts.
    std::vector<std::vector<QVariant>> groups;
    for (const QStringList& group : EditorFontChoices::familyGroups(installed)) {
        if (group.isEmpty()) continue;
        groups.emplace_back(group.begin(), group.end());
    }
    return groups;
}

// Drops the fraction for display only: 12.5 reads "12 pt", while the picker's value stays 12.5.
QString editorPaneSizeLabel(const QVariant& value) {
    return QString::number(static_cast<int>(std::trunc(value.toDouble()))) + QStringLiteral(" pt");
}

}  // namespace

EditorSettingsPane::EditorSettingsPane(Prefs& prefs, QWidget* parent)
    : SettingsForm(parent), prefs_(prefs), rows_(new SettingRows(prefs, this, [this] { refresh(); })) {
    Section* font = addSection(QStringLiteral("Font"));
    font_ = new PartPicker(QStringLiteral("Font"), std::nullopt, editorPaneFamilyGroups(),
                           [](const QVariant& v) { return EditorFontChoices::displayName(v.toString()); });
    font_->setObjectName(QStringLiteral("font"));
    rows_->follow(EditorFontChoices::kFamilyKey);
    font->addWide(font_);
    // Sizes stay doubles inside the variants, matching the type that the handler writes and
    // refresh reads.
    std::vector<QVariant> sizes;
    for (double size : EditorFontChoices::sizes()) sizes.emplace_back(size);
    size_ = new PartPicker(QStringLiteral("Size"), std::nullopt, {sizes}, editorPaneSizeLabel);
    size_->setObjectName(QStringLiteral("size"));
    rows_->follow(EditorFontChoices::kSizeKey);
    font->addWide(size_);
    // Starts with the stored font, so the sample is right before any change.
    sample_ = new FontSample(EditorFontChoices::current(prefs_));
    font->addWide(sample_);

    Section* cards = addSection(QStringLiteral("New File Cards"));
    for (const BoolSettingField<FileViewSwitches>& row : FileViewSwitches::kSettings)
        rows_->addSwitch(cards, row.setting);

    Section* paths = addSection(QStringLiteral("File and Diff Cards"));
    // The shortcut is read once, here. An empty text means that there is no key to show, and the
    // picker then gets no value instead of an empty one.
    const QString copyKey = KeyText::command("card.copyPath");
    copyPath_ = new PartPicker(
        QStringLiteral("Copy Path"), copyKey.isEmpty() ? std::nullopt : std::optional<QString>(copyKey),
        {{CopyPathStyles::rawValue(CopyPathStyle::Relative), CopyPathStyles::rawValue(CopyPathStyle::Full)}},
        [](const QVariant& v) { return CopyPathStyles::label(CopyPathStyles::fromRaw(v.toString())); });
    copyPath_->setObjectName(QStringLiteral("copyPath"));
    rows_->follow(CopyPathStyles::kKey);
    paths->addWide(copyPath_);
    finish();

    connect(font_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        prefs_.setString(QString::fromLatin1(EditorFontChoices::kFamilyKey), value.toString());
    });
    connect(size_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        prefs_.setDouble(QString::fromLatin1(EditorFontChoices::kSizeKey), value.toDouble());
    });
    // The raw text is turned into a style before it is stored, so writing goes through the same
    // type as reading.
    connect(copyPath_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        CopyPathStyles::store(prefs_, CopyPathStyles::fromRaw(value.toString()));
    });
    rows_->show();
}

// Looked up by setting, not kept in a member; the lookup depends on this field being among the
// rows added from kSettings.
PartSwitch* EditorSettingsPane::wrapsSwitch() const { return rows_->switchOf(settingOf(&FileViewSwitches::wraps)); }

PartSwitch* EditorSettingsPane::readerSwitch() const { return rows_->switchOf(settingOf(&FileViewSwitches::reader)); }

PartSwitch* EditorSettingsPane::htmlSwitch() const {
    return rows_->switchOf(settingOf(&FileViewSwitches::htmlPreview));
}

// Runs over all the controls whichever key changed, so one call brings the pane back in line with
// the preferences.
void EditorSettingsPane::refresh() {
    // Gives an optional, which lets a key that was never stored fall back to the default family.
    const auto stored = [this](const char* key) { return prefs_.stringValue(QString::fromLatin1(key)); };
    // The pickers show what is stored, also a value none of their entries has.
    font_->setSelection(stored(EditorFontChoices::kFamilyKey).value_or(EditorFontChoices::defaultFamily()));
    size_->setSelection(
        prefs_.doubleValue(QString::fromLatin1(EditorFontChoices::kSizeKey)).value_or(EditorFontChoices::kDefaultSize));
    // The sample is updated only here, so a new font or size reaches it by way of the stored value
    // and not straight from the picker.
    sample_->setSpec(EditorFontChoices::current(prefs_));
    copyPath_->setSelection(CopyPathStyles::rawValue(CopyPathStyles::current(prefs_)));
}

}  // namespace tolvan::ui
