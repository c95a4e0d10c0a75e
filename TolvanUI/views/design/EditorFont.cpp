#include "TolvanUI/views/design/EditorFont.h"

#include <map>
#include <mutex>
#include <tuple>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include "TolvanUI/models/theme/FontFamilyFallback.h"

namespace tolvan::ui {
namespace {

using FontKey = std::tuple<QString, double, EditorFontStyle>;

std::mutex gFontMutex;
std::map<FontKey, QFont>& fontCache() {
    static std::map<FontKey, QFont> cache;  // never trimmed: one entry per family, size and style
    return cache;
}

void applyStyle(QFont& font, EditorFontStyle style) {
    font.setWeight(style == EditorFontStyle::Bold ? QFont::Bold : QFont::Normal);
    font.setItalic(style == EditorFontStyle::Italic);
}

QFont systemFixedFont(double size, EditorFontStyle style) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(EditorFont::pointSize(size));
    applyStyle(font, style);
    return font;
}

// The family in the asked style, else its upright face; none when the
// database does not hold the family under exactly that name.
std::optional<QFont> installedFont(const QString& family, double size, EditorFontStyle style) {
    if (!QFontDatabase::families().contains(family)) return std::nullopt;
    const bool hasStyle = style == EditorFontStyle::Regular ||
                          (style == EditorFontStyle::Bold ? QFontDatabase::bold(family, QStringLiteral("Bold"))
                                                          : QFontDatabase::italic(family, QStringLiteral("Italic")));
    QFont font(family);
    font.setPointSizeF(EditorFont::pointSize(size));
    applyStyle(font, hasStyle ? style : EditorFontStyle::Regular);
    if (QFontInfo(font).family() != family) return std::nullopt;
    return font;
}

}  // namespace

double EditorFont::pointSize(double size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return size * 72.0 / (dpi > 0 ? dpi : 96.0);
}

QFont EditorFont::font(const EditorFontChoices& spec, EditorFontStyle style) {
    const FontKey key{spec.family, spec.size, style};
    std::scoped_lock lock(gFontMutex);
    auto& cache = fontCache();
    if (const auto it = cache.find(key); it != cache.end()) return it->second;

    // The same stand-ins as every other font setting of the program.
    const FontFamilyFallback::Choice choice = FontFamilyFallback::resolve(spec.family, QFontDatabase::families());
    QFont font;
    if (choice.systemFixed) font = systemFixedFont(spec.size, style);
    else font = installedFont(choice.family, spec.size, style).value_or(systemFixedFont(spec.size, style));
    font.setFixedPitch(true);
    font.setKerning(false);
    // Latin text is then laid out without the face's ligatures and contextual alternates.
    font.setStyleStrategy(QFont::PreferNoShaping);
    cache.emplace(key, font);
    return font;
}

QStringList EditorFont::installedFamilies() {
    static const QStringList families = [] {
        QStringList fixed;
        for (const QString& family : QFontDatabase::families()) {
            if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family)) fixed << family;
        }
        return EditorFontChoices::installedFamilies(fixed);
    }();
    return families;
}

}  // namespace tolvan::ui
