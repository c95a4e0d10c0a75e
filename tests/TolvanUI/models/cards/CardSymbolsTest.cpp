#include "TolvanUI/models/cards/CardSymbols.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(CardSymbols, FilesAreJudgedByTheirLowerCasedNameAndExtension) {
    const struct {
        const char* path;
        const char* symbol;
    } cases[] = {
        {"README.MD", "doc.plaintext"},
        {"Makefile", "gearshape"},
        {"build/Dockerfile", "gearshape"},
        {"Dockerfile.dev", "doc"},
        {".env.local", "gearshape"},
        {"yarn.lock", "gearshape"},
        {"app-lock.json", "tablecells"},
        {".gitignore", "gearshape"},
        {"settings.toml", "gearshape"},
        {"web/index.HTML", "curlybraces"},
        {"db/schema.sql", "tablecells"},
        {"logo.svg", "photo"},
        {"shot.HEIF", "photo"},  // every picture the file card shows, as it shows heic and tiff
        {"scan.tif", "photo"},
        {"app/Icon.icns", "photo"},
        {"LICENSE", "doc"},
        {"notes.", "doc"},  // an empty extension is in no list
        {"src/app/", "doc"},
        {"src/main.rs/", "curlybraces"},  // judged by the component before the slash
        {"a/.config.", "gearshape"},      // empty extension, leading "."
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CardSymbols::fileSymbolName(QString::fromUtf8(c.path)), QString::fromUtf8(c.symbol));
    }
}

TEST(CardSymbols, CardsShowTheirKindAndFileCardsTheirFile) {
    EXPECT_EQ(CardSymbols::cardSymbolName(CardKind::Shell), "terminal");
    EXPECT_EQ(CardSymbols::cardSymbolName(CardKind::Log), "clock.arrow.circlepath");
    EXPECT_EQ(CardSymbols::cardSymbolName(CardKind::File), "doc.text");
    EXPECT_EQ(CardSymbols::cardSymbolName(CardKind::File, QStringLiteral("docs/guide.md")), "doc.plaintext");
}

}  // namespace
}  // namespace tolvan::ui
