/*
 * Checks how the theme picks a look, and how its small widgets turn their arguments into texts,
 * tool tips, accessible names and drawn symbols. The controller tests change the environment and
 * the application palette, both shared by the process, so ScopedThemeEnv restores the variables
 * and the tests end with a light palette. The widget tests build one object at a time and read its
 * properties or send it clicks. The last test lays badges, chips and buttons out together and
 * saves a picture in both looks.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/theme/AccessBadge.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/Chip.h"
#include "TolvanUI/views/theme/ConnectionChip.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/KindBadge.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ReadOnlyBadge.h"
#include "TolvanUI/views/theme/SectionLabel.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"

namespace tolvan::ui {
namespace {

// Sets or clears an environment variable for one test, then restores it.
class ScopedThemeEnv {
public:
    // A null value removes the variable, while an empty string sets it to empty. The difference
    // matters because a variable that is present but empty still fixes the look. The old value is
    // copied before the change, as the pointer from getenv may not outlive it.
    ScopedThemeEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Puts back what was there, including the case that nothing was. Scopes for the same variable
    // can be nested, since they are undone in reverse order.
    ~ScopedThemeEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The string literals passed in
    // this file do.
    const char* name_;
    std::optional<std::string> old_;
};

// Lightness runs from 0 to 255, so the look counts as dark when the window colour is in the lower
// half.
bool applicationLooksDark() { return QApplication::palette().color(QPalette::Window).lightness() < 128; }

TEST(ThemeController, StoredChoiceSetsTheLookUnlessTheEnvironmentFixesOne) {
    ScopedThemeEnv clear("TOLVAN_APPEARANCE", nullptr);
    ThemeController theme;
    auto prefs = Prefs::inMemory();
    // A stored choice takes effect through applyStored, which is why each new value is followed by
    // that call.
    prefs->setString(QString::fromLatin1(kAppThemeKey), QStringLiteral("dark"));
    theme.applyStored(*prefs);
    EXPECT_TRUE(theme.isDark());
    EXPECT_TRUE(applicationLooksDark());

    prefs->setString(QString::fromLatin1(kAppThemeKey), QStringLiteral("Light"));  // not a choice: system
    theme.applyStored(*prefs);
    EXPECT_EQ(theme.theme(), AppTheme::System);
    // With the system choice, the look must be the one the controller found for the desktop,
    // whatever that is on the machine running the test.
    EXPECT_EQ(theme.appearance(), theme.systemAppearance());

    {
        // Present, even empty: the stored choice changes nothing.
        ScopedThemeEnv present("TOLVAN_APPEARANCE", "");
        // Starts from light while dark is stored, so a stored choice that slipped through would
        // show as a change.
        theme.apply(Appearance::Light);
        prefs->setString(QString::fromLatin1(kAppThemeKey), QStringLiteral("dark"));
        // The spy is made after apply(), so it counts the signals of applyStored alone.
        QSignalSpy changed(&theme, &ThemeController::themeChanged);
        theme.applyStored(*prefs);
        EXPECT_FALSE(theme.isDark());
        EXPECT_EQ(changed.count(), 0);
    }
    theme.apply(Appearance::Light);
}

TEST(ThemeController, SystemChoiceFollowsTheStartingPaletteWithoutAPortal) {
    ScopedThemeEnv clear("TOLVAN_APPEARANCE", nullptr);
    // This address leads to no session bus, so the controller should find no portal to ask and has
    // to fall back on the palette.
    ScopedThemeEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvan-test-bus");
    // Where a portal answers all the same, the starting palette does not decide the look and the
    // checks below would say nothing.
    if (ThemeController::portalAppearance()) GTEST_SKIP() << "a desktop portal answers here";
    // Each controller takes its system look from the palette in place when it is built. The switch
    // to light comes after the first one exists and must not change its answer, so the two differ
    // at the end.
    QApplication::setPalette(ThemeController::palette(Appearance::Dark));
    ThemeController startedDark;
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    ThemeController startedLight;
    EXPECT_EQ(startedDark.systemAppearance(), Appearance::Dark);
    EXPECT_EQ(startedLight.systemAppearance(), Appearance::Light);
}

TEST(Palette, WidgetsResolveColoursForTheirLook) {
    QWidget light;
    // The look is read from the palette of the widget passed in, so a light and a dark widget can
    // stand side by side while the application's own palette stays as it is.
    light.setPalette(ThemeController::palette(Appearance::Light));
    QWidget dark;
    dark.setPalette(ThemeController::palette(Appearance::Dark));
    EXPECT_EQ(Palette::color(PaletteRole::Ink, &light), QColor(0x11, 0x11, 0x11));
    EXPECT_EQ(Palette::color(PaletteRole::Ink, &dark), QColor(0xED, 0xED, 0xED));
    // In the dark look the shadow is fully transparent, so nothing of it shows.
    EXPECT_EQ(Palette::color(PaletteRole::Shadow, &dark).alpha(), 0);
    // 0.09 * 255 = 22.95, which rounds to 23.
    EXPECT_EQ(Palette::color(PaletteRole::Line, &light).alpha(), 23);  // 9 % of 255
}

TEST(IconButton, AccessibleNameAndHintComeFromTheHelp) {
    // One help text feeds three properties. The part before the colon is the name, and the rest is
    // the description, where the key leaves its brackets, follows a comma, and the final full stop
    // goes. The tool tip keeps the text as given.
    IconButton button(QStringLiteral("flag.fill"), QStringLiteral("Flag: Mark this card as important (Ctrl+D)."));
    EXPECT_EQ(button.toolTip(), "Flag: Mark this card as important (Ctrl+D).");
    EXPECT_EQ(button.accessibleName(), "Flag");
    EXPECT_EQ(button.accessibleDescription(), "Mark this card as important, Ctrl+D");
    int pressed = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++pressed; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    button.setEnabled(false);
    // A disabled button ignores the click, so the count stays at 1.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
}

TEST(BarButton, TitleIsShownAsGivenAndTheToolTipCarriesTheKey) {
    BarButton button(QStringLiteral("Save & Close"), QStringLiteral("Ctrl+S"), true, QStringLiteral("Write the rows."));
    // Qt takes a single "&" in a button's text as the mark of a shortcut letter and does not show
    // it. Doubled, it is drawn as one "&". The accessible name is not read that way and keeps the
    // title as given.
    EXPECT_EQ(button.text(), "Save && Close");
    EXPECT_EQ(button.accessibleName(), "Save & Close");
    // The key goes in front of the full stop: "Write the rows." and "Ctrl+S" become "Write the
    // rows (Ctrl+S).". The accessible description instead appends the key after the whole
    // sentence, stop included.
    EXPECT_EQ(button.toolTip(), "Write the rows (Ctrl+S).");
    EXPECT_EQ(button.accessibleDescription(), "Write the rows., Ctrl+S");
    // Without a key and without a help text there is nothing to say, and the tool tip stays empty.
    BarButton bare(QStringLiteral("Apply"), std::nullopt, false, std::nullopt);
    EXPECT_TRUE(bare.toolTip().isEmpty());
}

TEST(AccessBadge, ReadOnlyConnectionsShowTheReadOnlyBadge) {
    AccessBadge readOnly(DBAccess::ReadOnly, true, std::vector<std::string>{"superuser"}, false, DBKind::sqlite());
    // Asserted because the next lines use the pointer, which is null for a connection that is not
    // read-only.
    ASSERT_NE(readOnly.readOnlyBadge(), nullptr);
    EXPECT_EQ(readOnly.readOnlyBadge()->toolTip(),
              "Read-only. The file is opened read-only, SQLite refuses every write.");
    // The list with "superuser" is what marks the look as privileged.
    EXPECT_TRUE(readOnly.readOnlyBadge()->look().privileged);

    AccessBadge direct(DBAccess::Direct, true, std::nullopt, false, DBKind::postgres());
    // A connection that can write has no read-only badge and describes itself through its pill.
    // The second argument, true, is what adds "PROD" and "on production".
    EXPECT_EQ(direct.readOnlyBadge(), nullptr);
    EXPECT_EQ(direct.pill().text, "DIRECT \u00B7 PROD");
    EXPECT_TRUE(direct.toolTip().endsWith(", on production."));
    EXPECT_EQ(direct.accessibleName(), "Writes: direct, on production");
}

TEST(IconSet, TheWindowsSymbolsAreDrawnByTheProgram) {
    for (const char* name : {"sidebar.left",
                             "sidebar.right",
                             "magnifyingglass",
                             "plus",
                             "xmark",
                             "rectangle.stack",
                             "rectangle.inset.filled",
                             "exclamationmark.triangle.fill",
                             "doc",
                             "doc.text",
                             "doc.plaintext",
                             "note.text",
                             "folder",
                             "tablecells",
                             "terminal",
                             "chevron.left.forwardslash.chevron.right",
                             "plus.forwardslash.minus",
                             "clock.arrow.circlepath",
                             "cylinder",
                             "arrow.branch",
                             "chevron.up.chevron.down",
                             "gearshape",
                             "photo",
                             "curlybraces",
                             "checkmark",
                             "square.fill"}) {
        // Puts the name of the symbol into the failure message, since the check itself would
        // report just a false.
        SCOPED_TRACE(name);
        EXPECT_TRUE(IconSet::hasSymbol(QString::fromLatin1(name)));
    }
}

TEST(IconSet, ACharacterSquareShowsItsLetterOrDigitOnALightSquare) {
    // The pattern takes exactly one lower-case ASCII letter or digit before ".square.fill". A
    // capital, two letters, a letter outside ASCII and no character at all are each refused.
    const struct Case {
        QString name;
        bool drawn;
    } cases[] = {
        {QStringLiteral("w.square.fill"), true},  {QStringLiteral("3.square.fill"), true},
        {QStringLiteral("W.square.fill"), false}, {QStringLiteral("ww.square.fill"), false},
        {QStringLiteral("ä.square.fill"), false}, {QStringLiteral(".square.fill"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(IconSet::hasSymbol(c.name), c.drawn);
    }
    const auto render = [](const char* name) {
        QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
        // The image starts transparent, so the alpha of a pixel comes from the symbol alone and
        // can be used to judge its fill.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        IconSet::paint(painter, QRectF(0, 0, 28, 28), QString::fromLatin1(name), Qt::black);
        // The painter has to finish before the image it draws on is handed out.
        painter.end();
        return image;
    };
    const QImage w = render("w.square.fill");
    const QImage x = render("x.square.fill");
    const QImage plain = render("square.fill");
    // The two symbols differ in nothing but their letter, so equal images would mean that the
    // letter was left out.
    EXPECT_NE(w, x);  // the character is drawn
    // The square's own fill, near a corner and clear of the letter: light
    // behind a character, solid for the plain square.
    EXPECT_GT(qAlpha(w.pixel(6, 6)), 0);
    // Alpha runs from 0 to 255. Below 80 the fill is less than a third opaque, which lets the
    // letter stand out, while the plain square has to be above 200 at the same pixel.
    EXPECT_LT(qAlpha(w.pixel(6, 6)), 80);
    EXPECT_GT(qAlpha(plain.pixel(6, 6)), 200);
}

TEST(ThemeGallery, BadgesInBothLooks) {
    QWidget gallery;
    // The layout is given the gallery as its parent, so the widgets placed in it and in the rows
    // added to it become children of the gallery and are deleted with it.
    auto* column = new QVBoxLayout(&gallery);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(new SectionLabel(QStringLiteral("Connections")));
    auto* chips = new QHBoxLayout;
    // Each chip pairs another environment with another access, so three chips show three values of
    // both.
    for (const auto& [name, environment, access] :
         {std::tuple{"local", DBEnvironment::Local, DBAccess::ReadOnly},
          std::tuple{"staging", DBEnvironment::Staging, DBAccess::Preview},
          std::tuple{"billing", DBEnvironment::Production, DBAccess::Direct}}) {
        DBConnection connection;
        connection.name = name;
        connection.environment = environment;
        connection.access = access;
        chips->addWidget(new ConnectionChip(connection));
    }
    chips->addWidget(Chip::withText(QStringLiteral("main")));
    // The stretch takes up the spare width, so the chips stay together at the left. The other rows
    // end the same way.
    chips->addStretch(1);
    column->addLayout(chips);
    auto* badges = new QHBoxLayout;
    for (const CardKind kind : {CardKind::Table, CardKind::Sql, CardKind::Diff, CardKind::File, CardKind::Shell,
                                CardKind::Note, CardKind::Log})
        badges->addWidget(new KindBadge(kind));
    badges->addStretch(1);
    column->addLayout(badges);
    auto* access = new QHBoxLayout;
    // The badges run from read-only through preview to direct, with and without "superuser" and on
    // and off production, so the variants can be compared in one picture.
    access->addWidget(new AccessBadge(DBAccess::ReadOnly, false, std::nullopt, false, DBKind::postgres()));
    access->addWidget(
        new AccessBadge(DBAccess::ReadOnly, false, std::vector<std::string>{"superuser"}, false, DBKind::postgres()));
    access->addWidget(new AccessBadge(DBAccess::Preview, false, std::nullopt, false, DBKind::postgres()));
    access->addWidget(new AccessBadge(DBAccess::Preview, true, std::nullopt, true, DBKind::postgres()));
    access->addWidget(
        new AccessBadge(DBAccess::Direct, true, std::vector<std::string>{"superuser"}, false, DBKind::postgres()));
    access->addStretch(1);
    column->addLayout(access);
    auto* buttons = new QHBoxLayout;
    for (const char* symbol : {"sidebar.left", "magnifyingglass", "plus", "rectangle.stack", "sidebar.right",
                               "terminal", "tablecells", "doc.text", "note.text", "gearshape", "photo", "curlybraces",
                               "arrow.branch", "cylinder", "folder", "clock.arrow.circlepath"}) {
        auto* button = new IconButton(QString::fromLatin1(symbol), QString::fromLatin1(symbol));
        // One button gets its own tint, to stand beside the others in their default colour.
        // Wrapping both sides in QLatin1String compares the characters and not the pointers.
        if (QLatin1String(symbol) == QLatin1String("sidebar.right")) button->setTint(PaletteRole::Ink);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new BarButton(QStringLiteral("Cancel"), std::nullopt, false, std::nullopt));
    bar->addWidget(new BarButton(QStringLiteral("Apply"), QStringLiteral("Ctrl+Enter"), true, std::nullopt));
    bar->addStretch(1);
    column->addLayout(bar);
    gallery.resize(560, 200);
    gallery.setAutoFillBackground(true);
    gallery.show();
    // The pictures are saved for a person to look at. The test itself checks no more than that the
    // gallery is visible, and it passes an empty step because nothing here has to settle.
    testing::saveShellScreenshots(gallery, QStringLiteral("theme"), QStringLiteral("badges"), [] {});
    EXPECT_TRUE(gallery.isVisible());
}

}  // namespace
}  // namespace tolvan::ui
