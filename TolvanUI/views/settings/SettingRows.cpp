/*
 * Ties switches to stored settings in both directions: a toggle writes its setting to Prefs, and a
 * change of a followed key runs show, which reads all the switches again and then calls the pane's
 * refresh.
 */
#include "TolvanUI/views/settings/SettingRows.h"

#include <QSignalBlocker>

#include "TolvanUI/models/runtime/BoolSetting.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"

namespace tolvan::ui {

SettingRows::SettingRows(Prefs& prefs, QObject* parent, std::function<void()> refresh)
    : QObject(parent), prefs_(prefs), refresh_(std::move(refresh)) {
    connect(&prefs_, &Prefs::changed, this, [this](const QString& key) {
        if (keys_.contains(key)) show();
    });
}

PartSwitch* SettingRows::addSwitch(SettingsForm::Section* section, const BoolSetting& setting) {
    const QString title = QString::fromUtf8(setting.title);
    auto* toggle = new PartSwitch;
    toggle->setObjectName(QString::fromLatin1(setting.key));
    toggle->setAccessibleName(title);
    section->addRow(title, toggle);
    // The lambda and switches_ both keep this pointer, so `setting` must outlive this object.
    const BoolSetting* row = &setting;
    connect(toggle, &QAbstractButton::toggled, this, [this, row](bool on) { row->write(prefs_, on); });
    switches_.push_back({row, toggle});
    follow(setting.key);
    return toggle;
}

void SettingRows::follow(const char* key) {
    const QString name = QString::fromLatin1(key);
    // A key that several rows show is kept once.
    if (!keys_.contains(name)) keys_.append(name);
}

PartSwitch* SettingRows::switchOf(const BoolSetting& setting) const {
    // Keys are compared as text, so another BoolSetting object with the same key finds the row
    // too.
    for (const Switch& entry : switches_)
        if (qstrcmp(entry.setting->key, setting.key) == 0) return entry.toggle;
    return nullptr;
}

void SettingRows::show() {
    for (const Switch& entry : switches_) {
        // Blocked so that setChecked doesn't write the value just read back to Prefs.
        const QSignalBlocker quiet(entry.toggle);
        entry.toggle->setChecked(entry.setting->read(prefs_));
    }
    if (refresh_) refresh_();
}

}  // namespace tolvan::ui
