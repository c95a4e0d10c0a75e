/*
 * Builds the theme and card controls and ties each one to a stored preference. A choice is written
 * to the preferences at once, and refresh moves the stored values back into the controls, so the
 * preferences stay the single source of what is shown. The rounded switch is handled wholly by the
 * shared row helper, while the other three controls are connected here. A changed theme is also
 * passed to the theme controller if there is one.
 */
#include "TolvanUI/views/settings/AppearanceSettingsPane.h"

#include <QLabel>

#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/theme/AppTheme.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/settings/SettingRows.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {

// The helper gets refresh as its callback before the controls exist. As refresh uses theme_,
// starts_ and reuse_ unchecked, it must not run until all three are made.
AppearanceSettingsPane::AppearanceSettingsPane(Prefs& prefs, ThemeController* theme, QWidget* parent)
    : SettingsForm(parent),
      prefs_(prefs),
      controller_(theme),
      rows_(new SettingRows(prefs, this, [this] { refresh(); })) {
    Section* look = addSection(QStringLiteral("Look"));
    theme_ = PartSwitcher::segmented({{rawText(AppTheme::System), QStringLiteral("System")},
                                      {rawText(AppTheme::Light), QStringLiteral("Light")},
                                      {rawText(AppTheme::Dark), QStringLiteral("Dark")}});
    theme_->setObjectName(QStringLiteral("theme"));
    look->addRow(QStringLiteral("Theme"), theme_);
    rows_->follow(kAppThemeKey);
    rounded_ = rows_->addSwitch(look, CardPreferences::kRounded);
    // The stored value is a bool and the function only words it: false reads "Stack" and comes
    // first.
    starts_ = new PartPicker(
        QString::fromUtf8(CardPreferences::kStartsInFocus.title), std::nullopt, {{false, true}},
        [](const QVariant& v) { return v.toBool() ? QStringLiteral("One Card in Focus") : QStringLiteral("Stack"); });
    starts_->setObjectName(QStringLiteral("startsInFocus"));
    rows_->follow(CardPreferences::kStartsInFocus.key);
    look->addWide(starts_);
    // The note is worked out once, as the environment is taken to be fixed for the run; without a
    // note no footer is set.
    if (const QString note = fixedLookNote(); !note.isEmpty()) look->setFooter(note);

    Section* cards = addSection(QStringLiteral("Cards"));
    // Here true comes first, the reverse of the picker above.
    reuse_ = new PartPicker(
        QString::fromUtf8(CardPreferences::kReuseOpen.title), std::nullopt, {{true, false}}, [](const QVariant& v) {
            return v.toBool() ? QStringLiteral("Shows the Open One") : QStringLiteral("Opens Another");
        });
    reuse_->setObjectName(QStringLiteral("reuseOpen"));
    rows_->follow(CardPreferences::kReuseOpen.key);
    cards->addWide(reuse_);
    cards->setFooter(QStringLiteral(
        "A log, commit or diff with the same repo, refs, path and search. A file always shows its open card."));
    finish();

    connect(theme_, &PartSwitcher::picked, this, [this](const QVariant& value) {
        // Read before the write so that the two can be compared. Going from System to Dark applies
        // the stored theme; picking Dark again stores the same value and applies nothing.
        const AppTheme before = currentAppTheme(prefs_);
        prefs_.setString(QString::fromLatin1(kAppThemeKey), value.toString());
        if (controller_ && currentAppTheme(prefs_) != before) controller_->applyStored(prefs_);
    });
    connect(starts_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        prefs_.setBool(QString::fromLatin1(CardPreferences::kStartsInFocus.key), value.toBool());
    });
    connect(reuse_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        prefs_.setBool(QString::fromLatin1(CardPreferences::kReuseOpen.key), value.toBool());
    });
    rows_->show();
}

// There are three outcomes: an unset variable gives no note, a recognised value is named in the
// note, and a value that forces no appearance gets the general wording. A variable that is set but
// empty still counts as set.
QString AppearanceSettingsPane::fixedLookNote() {
    if (!qEnvironmentVariableIsSet("TOLVAN_APPEARANCE")) return {};
    const QString unset = QStringLiteral("The theme chosen here applies when the program starts without it.");
    if (const auto forced = ThemeController::forcedAppearance())
        return QStringLiteral("TOLVAN_APPEARANCE sets the look to %1 for this run. ")
                   .arg(*forced == Appearance::Dark ? QStringLiteral("Dark") : QStringLiteral("Light")) +
               unset;
    return QStringLiteral("TOLVAN_APPEARANCE is set, so the look stays as it is for this run. ") + unset;
}

// Reads through the same helpers as the rest of the program, so a key that was never stored shows
// its default.
void AppearanceSettingsPane::refresh() {
    theme_->setSelection(rawText(currentAppTheme(prefs_)));
    starts_->setSelection(CardPreferences::startsInFocus(prefs_));
    reuse_->setSelection(CardPreferences::reuseOpen(prefs_));
}

}  // namespace tolvan::ui
