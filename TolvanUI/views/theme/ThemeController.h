#pragma once
// The program's light and dark looks: the Fusion style with palettes of our
// own, so every desktop draws the same. TOLVAN_APPEARANCE=light or dark fixes
// one (for screenshots and tests); otherwise the look follows what the
// program is told. GUI thread only.

#include <optional>

#include <QObject>
#include <QPalette>

namespace tolvan::ui {

enum class Appearance { Light, Dark };

class ThemeController : public QObject {
    Q_OBJECT
public:
    explicit ThemeController(QObject* parent = nullptr);

    // The look TOLVAN_APPEARANCE asks for; none when unset or not understood.
    static std::optional<Appearance> forcedAppearance();
    static QPalette palette(Appearance appearance);

    Appearance appearance() const { return appearance_; }
    bool isDark() const { return appearance_ == Appearance::Dark; }
    // Sets the style (once) and the palette. While TOLVAN_APPEARANCE is set,
    // only its look is applied.
    void apply(Appearance appearance);

Q_SIGNALS:
    void themeChanged();

private:
    Appearance appearance_ = Appearance::Light;
    bool styled_ = false;
};

}  // namespace tolvan::ui
