/*
 * Checks that the light and dark looks are readable and reach the application, by measuring
 * colours instead of comparing pictures. The first two tests apply each look through a
 * ThemeController and read the palette back from QApplication, one for contrast and one for
 * equality with the palette that was asked for. The third draws with a ThemeStyle of its own into
 * an image and reads single pixels. The application's palette and the TOLVAN_APPEARANCE variable
 * are shared by the whole process, so the tests that apply looks unset the variable first and
 * finish in the light look.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>

#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "TolvanUI/views/theme/ThemeStyle.h"

namespace tolvan::ui {
namespace {

// The stored look must not be overridden by TOLVAN_APPEARANCE while a test
// applies both looks.
class AppearanceUnset {
public:
    AppearanceUnset() {
        // The value is copied into a string before the variable is removed, because the pointer
        // from getenv may not stay valid after the environment changes.
        if (const char* old = std::getenv("TOLVAN_APPEARANCE")) old_ = old;
        unsetenv("TOLVAN_APPEARANCE");
    }
    ~AppearanceUnset() {
        // When the variable was not set at the start there is nothing to put back, and it stays
        // unset.
        if (old_) setenv("TOLVAN_APPEARANCE", old_->c_str(), 1);
    }

private:
    // Empty means the variable was not set, which is different from a variable set to an empty
    // string.
    std::optional<std::string> old_;
};

// `top` laid over the opaque `bottom`.
QColor composited(const QColor& top, const QColor& bottom) {
    // Each channel is mixed by the alpha of `top`. Black at alpha 0.2 over white gives 0 * 0.2 + 1
    // * 0.8 = 0.8 in each channel. The result is opaque, which the luminance below needs because
    // it ignores alpha.
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

double relativeLuminance(const QColor& c) {
    // Undoes the sRGB curve before the channels are weighted. A channel of 0.5 becomes ((0.5 +
    // 0.055) / 1.055)^2.4, about 0.21. The three weights add up to 1, so black gives 0 and white
    // gives 1.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of `top` as it shows over `bottom`.
double contrastOver(const QColor& top, const QColor& bottom) {
    const double a = relativeLuminance(composited(top, bottom));
    const double b = relativeLuminance(bottom);
    // The lighter colour goes on top of the fraction, so the ratio is at least 1 whichever of the
    // two is lighter. The 0.05 keeps the divisor above zero: white over black gives 1.05 / 0.05 =
    // 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

const char* lookName(Appearance look) { return look == Appearance::Dark ? "dark" : "light"; }

TEST(ThemeLooks, EdgesAndTextStandOffWhatIsBehindThemInBothLooks) {
    // Declared before the controller, so the variable is already gone when the controller is built
    // and comes back only after it is destroyed.
    AppearanceUnset unset;
    ThemeController theme;
    // Edges need to be seen, not read; text needs the usual reading contrast.
    constexpr double kEdge = 1.5;
    constexpr double kText = 4.5;
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        SCOPED_TRACE(lookName(look));
        theme.apply(look);
        // Read back from the application, not from ThemeController, so the contrast is measured on
        // the colours that widgets receive.
        const QPalette app = QApplication::palette();
        const bool dark = look == Appearance::Dark;
        const QColor edge = ThemeStyle::edgeColor(app);
        const QColor cardEdge = Palette::color(PaletteRole::Edge, dark);
        // The same edge colour is measured against each background it is drawn on, since an edge
        // that shows on one surface can vanish on another.
        const struct Case {
            const char* pair;
            QColor top;
            QColor behind;
            double minimum;
        } cases[] = {
            {"check box frame, its fill", edge, app.color(QPalette::Base), kEdge},
            {"check box frame, the window", edge, app.color(QPalette::Window), kEdge},
            {"check box frame, a card", edge, Palette::color(PaletteRole::Surface, dark), kEdge},
            {"check box frame, a panel", edge, app.color(QPalette::AlternateBase), kEdge},
            {"menu separator, the menu", edge, ThemeStyle::menuBackground(app), kEdge},
            {"menu edge, the window", edge, app.color(QPalette::Window), kEdge},
            {"card edge, the canvas behind it", cardEdge, Palette::color(PaletteRole::Canvas, dark), kEdge},
            {"card edge, the card", cardEdge, Palette::color(PaletteRole::Surface, dark), kEdge},
            {"text, its field", app.color(QPalette::Text), app.color(QPalette::Base), kText},
            {"window text, the window", app.color(QPalette::WindowText), app.color(QPalette::Window), kText},
            {"button text, the button", app.color(QPalette::ButtonText), app.color(QPalette::Button), kText},
            {"tool tip text, the tip", app.color(QPalette::ToolTipText), app.color(QPalette::ToolTipBase), kText},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pair);
            // Over pure black, an edge passes 1.5 from a luminance of 0.025 upwards, as 0.075 /
            // 0.05 = 1.5.
            EXPECT_GE(contrastOver(c.top, c.behind), c.minimum)
                << c.top.name().toStdString() << " over " << c.behind.name().toStdString();
        }
    }
    // The palette belongs to the process, so a test that runs later would otherwise start in the
    // dark look.
    theme.apply(Appearance::Light);
}

TEST(ThemeLooks, TheApplicationTakesThePaletteAndStyleTheThemeSets) {
    AppearanceUnset unset;
    ThemeController theme;
    const QPalette::ColorRole roles[] = {
        QPalette::Window,
        QPalette::WindowText,
        QPalette::Base,
        QPalette::AlternateBase,
        QPalette::Text,
        QPalette::Button,
        QPalette::ButtonText,
        QPalette::Light,
        QPalette::Midlight,
        QPalette::Mid,
        QPalette::Dark,
        QPalette::Shadow,
        QPalette::Highlight,
        QPalette::HighlightedText,
        QPalette::PlaceholderText,
        QPalette::ToolTipBase,
        QPalette::ToolTipText,
    };
    // Light comes last, which leaves the application in the light look without a further call.
    for (const Appearance look : {Appearance::Dark, Appearance::Light}) {
        SCOPED_TRACE(lookName(look));
        theme.apply(look);
        ASSERT_NE(qobject_cast<ThemeStyle*>(QApplication::style()), nullptr);
        const QPalette wanted = ThemeController::palette(look);
        const QPalette app = QApplication::palette();
        // Widgets in a window without focus and disabled widgets read their colours from other
        // groups than active ones, so a role set in one group alone would be missed there.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (const auto role : roles) {
                // Packs group and role into one number for the failure message: the disabled
                // window colour, group 1 and role 10, reads 110.
                SCOPED_TRACE(static_cast<int>(group) * 100 + static_cast<int>(role));
                EXPECT_EQ(app.color(group, role), wanted.color(group, role));
            }
        }
        // The edges come from the window palette, not from a colour of the style's own.
        EXPECT_EQ(app.color(QPalette::Mid), Palette::color(PaletteRole::Edge, look == Appearance::Dark));
        EXPECT_EQ(app.color(QPalette::Window), Palette::color(PaletteRole::Canvas, look == Appearance::Dark));
    }
}

// Fusion darkens the window colour for its outlines and draws separators in
// a faint black: on the black window of the dark look, neither shows. The
// style must draw both in the edge colour.
TEST(ThemeLooks, TheStyleDrawsCheckBoxFramesAndSeparatorsInTheEdgeColour) {
    ThemeStyle style;
    const QPalette palette = ThemeController::palette(Appearance::Dark);
    const QColor edge = ThemeStyle::edgeColor(palette);
    const auto render = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(40, 24, QImage::Format_ARGB32);
        // The background is the window colour, so a frame or separator that is missing or too
        // faint leaves a pixel that differs from the edge colour.
        image.fill(palette.color(QPalette::Window));
        QPainter painter(&image);
        draw(painter);
        return image;
    };

    QStyleOptionButton box;
    box.rect = QRect(4, 4, 14, 14);
    box.palette = palette;
    // The box is unticked, so no tick mark covers the pixel read from its middle.
    box.state = QStyle::State_Enabled | QStyle::State_Off;
    const QImage checkBox = render([&](QPainter& p) { style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p); });
    // The frame's left edge, halfway down, and its inside.
    EXPECT_EQ(checkBox.pixelColor(4, 11).rgb(), edge.rgb());
    EXPECT_EQ(checkBox.pixelColor(11, 11).rgb(), palette.color(QPalette::Base).rgb());

    QStyleOptionMenuItem separator;
    separator.rect = QRect(0, 0, 40, 9);
    separator.palette = palette;
    separator.state = QStyle::State_Enabled;
    separator.menuItemType = QStyleOptionMenuItem::Separator;
    const QImage line = render([&](QPainter& p) { style.drawControl(QStyle::CE_MenuItem, &separator, &p); });
    // The rectangle is 9 px high, from 0 to 8, so its centre line is at y = 4.
    EXPECT_EQ(line.pixelColor(20, separator.rect.center().y()).rgb(), edge.rgb());
}

}  // namespace
}  // namespace tolvan::ui
