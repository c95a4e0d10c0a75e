#include "TolvanUI/views/settings/AppearanceSettingsPane.h"

#include <QLabel>

#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/theme/AppTheme.h"
#include "TolvanUI/views/design/PartPicker.h"
#include "TolvanUI/views/design/PartSwitch.h"
#include "TolvanUI/views/design/PartSwitcher.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {

AppearanceSettingsPane::AppearanceSettingsPane(Prefs& prefs, ThemeController* theme, QWidget* parent)
    : SettingsForm(parent), prefs_(prefs), controller_(theme) {
    Section* look = addSection(QStringLiteral("Look"));
    theme_ = PartSwitcher::segmented({{rawText(AppTheme::System), QStringLiteral("System")},
                                      {rawText(AppTheme::Light), QStringLiteral("Light")},
                                      {rawText(AppTheme::Dark), QStringLiteral("Dark")}});
    theme_->setObjectName(QStringLiteral("theme"));
    look->addRow(QStringLiteral("Theme"), theme_);
    rounded_ = new PartSwitch;
    rounded_->setObjectName(QStringLiteral("roundedCards"));
    look->addRow(QStringLiteral("Rounded Cards"), rounded_);
    starts_ = new PartPicker(
        QStringLiteral("New Workspaces Start As"), std::nullopt, {{false, true}},
        [](const QVariant& v) { return v.toBool() ? QStringLiteral("One Card in Focus") : QStringLiteral("Stack"); });
    starts_->setObjectName(QStringLiteral("startsInFocus"));
    look->addWide(starts_);
    if (const QString note = fixedLookNote(); !note.isEmpty()) look->setFooter(note);

    Section* cards = addSection(QStringLiteral("Cards"));
    reuse_ = new PartPicker(
        QStringLiteral("Opening a Card That Is Open"), std::nullopt, {{true, false}}, [](const QVariant& v) {
            return v.toBool() ? QStringLiteral("Shows the Open One") : QStringLiteral("Opens Another");
        });
    reuse_->setObjectName(QStringLiteral("reuseOpen"));
    cards->addWide(reuse_);
    cards->setFooter(QStringLiteral(
        "A log, commit or diff with the same repo, refs, path and search. A file always shows its open card."));
    finish();

    connect(theme_, &PartSwitcher::picked, this, [this](const QVariant& value) {
        const AppTheme before = currentAppTheme(prefs_);
        prefs_.setString(QString::fromLatin1(kAppThemeKey), value.toString());
        if (controller_ && currentAppTheme(prefs_) != before) controller_->applyStored(prefs_);
    });
    connect(rounded_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != CardPreferences::rounded(prefs_))
            prefs_.setBool(QString::fromLatin1(CardPreferences::kRoundedKey), on);
    });
    connect(starts_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        prefs_.setBool(QString::fromLatin1(CardPreferences::kStartsInFocusKey), value.toBool());
    });
    connect(reuse_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        prefs_.setBool(QString::fromLatin1(CardPreferences::kReuseOpenKey), value.toBool());
    });
    connect(&prefs_, &Prefs::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kAppThemeKey) || key == QLatin1String(CardPreferences::kRoundedKey) ||
            key == QLatin1String(CardPreferences::kStartsInFocusKey) ||
            key == QLatin1String(CardPreferences::kReuseOpenKey))
            refresh();
    });
    refresh();
}

QString AppearanceSettingsPane::fixedLookNote() {
    if (!qEnvironmentVariableIsSet("TOLVAN_APPEARANCE")) return {};
    const QString unset = QStringLiteral("The theme chosen here applies when the program starts without it.");
    if (const auto forced = ThemeController::forcedAppearance())
        return QStringLiteral("TOLVAN_APPEARANCE sets the look to %1 for this run. ")
                   .arg(*forced == Appearance::Dark ? QStringLiteral("Dark") : QStringLiteral("Light")) +
               unset;
    return QStringLiteral("TOLVAN_APPEARANCE is set, so the look stays as it is for this run. ") + unset;
}

void AppearanceSettingsPane::refresh() {
    theme_->setSelection(rawText(currentAppTheme(prefs_)));
    {
        const QSignalBlocker quiet(rounded_);
        rounded_->setChecked(CardPreferences::rounded(prefs_));
    }
    starts_->setSelection(CardPreferences::startsInFocus(prefs_));
    reuse_->setSelection(CardPreferences::reuseOpen(prefs_));
}

}  // namespace tolvan::ui
