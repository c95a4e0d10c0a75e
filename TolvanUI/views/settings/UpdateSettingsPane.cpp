/*
 * Builds the rows once in the constructor and afterwards only shows, hides and refills them from
 * the updater. Check Now and two of the switches call the updater directly, and its stateChanged
 * signal runs refresh(), which copies the updater's state back into the widgets. The last check
 * and the switches share the pane in turn with the row that says updates are off: one side shows
 * while the other is hidden.
 */
#include "TolvanUI/views/settings/UpdateSettingsPane.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "TolvanUI/models/settings/Updater.h"
#include "TolvanUI/views/server/HostPalette.h"

namespace tolvan::ui {

UpdateSettingsPane::UpdateSettingsPane(Updater& updater, QWidget* parent) : SettingsForm(parent), updater_(updater) {
    Section* about = addSection(QStringLiteral("Tolvanbox"));
    QLabel* version =
        HostPalette::label(updater_.versionText(), 13, HostPalette::Tone::Secondary, false, QFont::Normal);
    version->setObjectName(QStringLiteral("version"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    about->addRow(QStringLiteral("Version"), version);

    lastCheckRow_ = new QWidget;
    auto* layout = new QHBoxLayout(lastCheckRow_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    lastCheck_ = HostPalette::label({}, 13, HostPalette::Tone::Secondary, false, QFont::Normal);
    lastCheck_->setObjectName(QStringLiteral("lastCheck"));
    checkNow_ = new QPushButton(QStringLiteral("Check Now"));
    checkNow_->setObjectName(QStringLiteral("checkNow"));
    checkNow_->setToolTip(QString::fromLatin1(Updater::kCheckNowToolTip));
    layout->addStretch(1);
    layout->addWidget(lastCheck_);
    layout->addWidget(checkNow_);
    // The name label that addRow() returns is kept because refresh() has to hide name and field
    // together; hiding the field alone would leave its name standing.
    lastCheckName_ = about->addRow(QStringLiteral("Last Checked"), lastCheckRow_, true);

    off_ = HostPalette::label(QString::fromLatin1(Updater::kOffText), 13, HostPalette::Tone::Secondary, false,
                              QFont::Normal);
    off_->setObjectName(QStringLiteral("updatesOff"));
    off_->setToolTip(Updater::offToolTip().toHtmlEscaped());
    offName_ = about->addRow(QStringLiteral("Updates"), off_);
    offName_->setToolTip(off_->toolTip());

    updates_ = addSection(QStringLiteral("Updates"));
    automatic_ = new QCheckBox;
    automatic_->setObjectName(QStringLiteral("checkAutomatically"));
    automatic_->setToolTip(QString::fromLatin1(Updater::kAutomaticToolTip));
    updates_->addRow(QStringLiteral("Check Automatically"), automatic_)->setToolTip(automatic_->toolTip());
    download_ = new QCheckBox;
    download_->setObjectName(QStringLiteral("downloadAutomatically"));
    QLabel* downloadName = updates_->addRow(QStringLiteral("Download and Install Automatically"), download_);
    // The download switch is read once, here. Nothing is connected to it and refresh() leaves it
    // alone, so it keeps this look for the life of the pane.
    const UpdateSwitchLook look = updater_.downloadSwitch();
    download_->setChecked(look.checked);
    download_->setEnabled(look.enabled);
    download_->setToolTip(look.toolTip);
    downloadName->setToolTip(look.toolTip);
    if (!look.enabled) {
        // Disabling the check box does not grey its name, which is a separate label, so the name
        // is faded by hand. The label owns the effect.
        auto* faded = new QGraphicsOpacityEffect(downloadName);
        faded->setOpacity(0.45);
        downloadName->setGraphicsEffect(faded);
    }
    beta_ = new QCheckBox;
    beta_->setObjectName(QStringLiteral("beta"));
    beta_->setToolTip(QString::fromLatin1(Updater::kBetaToolTip));
    updates_->addRow(QStringLiteral("Get Beta Builds"), beta_)->setToolTip(beta_->toolTip());
    finish();

    connect(checkNow_, &QPushButton::clicked, &updater_, &Updater::checkForUpdates);
    connect(automatic_, &QCheckBox::toggled, &updater_, &Updater::setChecksAutomatically);
    connect(beta_, &QCheckBox::toggled, &updater_, &Updater::setBeta);
    connect(&updater_, &Updater::stateChanged, this, &UpdateSettingsPane::refresh);
    // stateChanged reports later changes only, so the first state is filled in by this call.
    refresh();
}

void UpdateSettingsPane::refresh() {
    const bool on = updater_.isOn();
    lastCheckName_->setVisible(on);
    lastCheckRow_->setVisible(on);
    offName_->setVisible(!on);
    off_->setVisible(!on);
    updates_->setVisible(on);
    lastCheck_->setText(updater_.isChecking() ? QStringLiteral("Checking…") : updater_.lastCheckText());
    checkNow_->setEnabled(updater_.canCheck());
    // setChecked() would emit toggled and send the updater's own values back to it through
    // setChecksAutomatically() and setBeta(). The blockers hold that back until the method
    // returns.
    const QSignalBlocker a(automatic_), b(beta_);
    automatic_->setChecked(updater_.checksAutomatically());
    beta_->setChecked(updater_.beta());
}

}  // namespace tolvan::ui
