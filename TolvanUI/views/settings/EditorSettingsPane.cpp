#include "TolvanUI/views/settings/EditorSettingsPane.h"

#include <cmath>

#include "TolvanUI/models/cards/CopyPathStyle.h"
#include "TolvanUI/models/cards/FileHeaderActions.h"
#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/design/PartPicker.h"
#include "TolvanUI/views/design/PartSwitch.h"
#include "TolvanUI/views/settings/FontSample.h"

namespace tolvan::ui {
namespace {

std::vector<std::vector<QVariant>> editorPaneFamilyGroups() {
    // The installed families are listed once per run of the program.
    static const QStringList installed = EditorFont::installedFamilies();
    std::vector<std::vector<QVariant>> groups;
    for (const QStringList& group : EditorFontChoices::familyGroups(installed)) {
        if (group.isEmpty()) continue;
        groups.emplace_back(group.begin(), group.end());
    }
    return groups;
}

QString editorPaneSizeLabel(const QVariant& value) {
    return QString::number(static_cast<int>(std::trunc(value.toDouble()))) + QStringLiteral(" pt");
}

}  // namespace

EditorSettingsPane::EditorSettingsPane(Prefs& prefs, QWidget* parent) : SettingsForm(parent), prefs_(prefs) {
    Section* font = addSection(QStringLiteral("Font"));
    font_ = new PartPicker(QStringLiteral("Font"), std::nullopt, editorPaneFamilyGroups(),
                           [](const QVariant& v) { return EditorFontChoices::displayName(v.toString()); });
    font_->setObjectName(QStringLiteral("font"));
    font->addWide(font_);
    std::vector<QVariant> sizes;
    for (double size : EditorFontChoices::sizes()) sizes.emplace_back(size);
    size_ = new PartPicker(QStringLiteral("Size"), std::nullopt, {sizes}, editorPaneSizeLabel);
    size_->setObjectName(QStringLiteral("size"));
    font->addWide(size_);
    sample_ = new FontSample(EditorFontChoices::current(prefs_));
    font->addWide(sample_);

    Section* cards = addSection(QStringLiteral("New File Cards"));
    wraps_ = addSwitch(cards, QStringLiteral("Wrap Long Lines"), FileViewSwitches::kWrapsKey, true);
    reader_ = addSwitch(cards, QStringLiteral("Markdown and SVG as a Preview"), FileViewSwitches::kReaderKey, true);
    html_ = addSwitch(cards, QStringLiteral("HTML as a Page"), FileViewSwitches::kHtmlPreviewKey, false);

    Section* paths = addSection(QStringLiteral("File and Diff Cards"));
    const QString copyKey = KeyText::command("card.copyPath");
    copyPath_ = new PartPicker(
        QStringLiteral("Copy Path"), copyKey.isEmpty() ? std::nullopt : std::optional<QString>(copyKey),
        {{CopyPathStyles::rawValue(CopyPathStyle::Relative), CopyPathStyles::rawValue(CopyPathStyle::Full)}},
        [](const QVariant& v) { return CopyPathStyles::label(CopyPathStyles::fromRaw(v.toString())); });
    copyPath_->setObjectName(QStringLiteral("copyPath"));
    paths->addWide(copyPath_);
    finish();

    connect(font_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        prefs_.setString(QString::fromLatin1(EditorFontChoices::kFamilyKey), value.toString());
    });
    connect(size_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        prefs_.setDouble(QString::fromLatin1(EditorFontChoices::kSizeKey), value.toDouble());
    });
    connect(copyPath_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        CopyPathStyles::store(prefs_, CopyPathStyles::fromRaw(value.toString()));
    });
    connect(&prefs_, &Prefs::changed, this, [this](const QString& key) {
        static const QStringList keys = {
            QString::fromLatin1(EditorFontChoices::kFamilyKey),     QString::fromLatin1(EditorFontChoices::kSizeKey),
            QString::fromLatin1(FileViewSwitches::kWrapsKey),       QString::fromLatin1(FileViewSwitches::kReaderKey),
            QString::fromLatin1(FileViewSwitches::kHtmlPreviewKey), QString::fromLatin1(CopyPathStyles::kKey)};
        if (keys.contains(key)) refresh();
    });
    refresh();
}

PartSwitch* EditorSettingsPane::addSwitch(Section* section, const QString& title, const char* key, bool fallback) {
    auto* toggle = new PartSwitch;
    toggle->setObjectName(QString::fromLatin1(key));
    toggle->setAccessibleName(title);
    toggle->setProperty("fallback", fallback);
    section->addRow(title, toggle);
    connect(toggle, &QAbstractButton::toggled, this, [this, key, fallback](bool on) {
        const QString name = QString::fromLatin1(key);
        if (on != prefs_.boolValue(name, fallback)) prefs_.setBool(name, on);
    });
    return toggle;
}

void EditorSettingsPane::refresh() {
    const auto stored = [this](const char* key) { return prefs_.stringValue(QString::fromLatin1(key)); };
    // The pickers show what is stored, also a value none of their entries has.
    font_->setSelection(stored(EditorFontChoices::kFamilyKey).value_or(EditorFontChoices::defaultFamily()));
    size_->setSelection(
        prefs_.doubleValue(QString::fromLatin1(EditorFontChoices::kSizeKey)).value_or(EditorFontChoices::kDefaultSize));
    sample_->setSpec(EditorFontChoices::current(prefs_));
    for (PartSwitch* toggle : {wraps_, reader_, html_}) {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(prefs_.boolValue(toggle->objectName(), toggle->property("fallback").toBool()));
    }
    copyPath_->setSelection(CopyPathStyles::rawValue(CopyPathStyles::current(prefs_)));
}

}  // namespace tolvan::ui
