#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QString>

#include "TolvanCore/files/FileExtensions.h"
#include "TolvanUI/models/cards/CardSymbols.h"
#include "TolvanUI/models/definitions/DefinitionSource.h"
#include "TolvanUI/models/files/FileCardPicture.h"
#include "TolvanUI/models/languages/LanguageRules.h"
#include "TolvanUI/models/readers/PictureFiles.h"

namespace tolvan::ui {
namespace {

// Every part that tells pictures and plain text apart reads the same lists:
// a file is a picture to the card, its symbol, go to definition and the
// packs' prompts alike, whatever the case of its extension.
TEST(FileExtensionUsers, EveryPartKnowsAFileByTheSameLists) {
    // The root lacks a pack for every listed extension, and for Python's,
    // which shows that the root's status is read.
    LanguageRules::Statuses statuses;
    SymbolStatus& lacking = statuses["r"];
    lacking.missing["py"] = 1;
    for (const std::string_view extension : FileExtensions::kPictures) lacking.missing[std::string(extension)] = 1;
    for (const std::string_view extension : FileExtensions::kPlainText) lacking.missing[std::string(extension)] = 1;
    EXPECT_EQ(LanguageRules::missingPackExtension(statuses, "r", "src/main.py"), "py");

    for (const std::string_view extension : FileExtensions::kPictures) {
        const std::string upper =
            QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size())).toUpper().toStdString();
        for (const std::string& path : {"docs/a." + std::string(extension), "docs/A." + upper}) {
            SCOPED_TRACE(path);
            EXPECT_TRUE(PictureFiles::isPicture(QString::fromStdString(path)));
            EXPECT_TRUE(FileCardPicture::isPicturePath(path));
            EXPECT_EQ(CardSymbols::fileSymbolName(QString::fromStdString(path)), QStringLiteral("photo"));
            EXPECT_TRUE(DefinitionSource::isImageExtension(DefinitionSource::extensionOf(path)));
            EXPECT_FALSE(DefinitionSource::isPlainExtension(DefinitionSource::extensionOf(path)));
            EXPECT_EQ(LanguageRules::missingPackExtension(statuses, "r", path), std::nullopt);
        }
    }
    for (const std::string_view extension : FileExtensions::kPlainText) {
        const std::string path = "docs/a." + std::string(extension);
        SCOPED_TRACE(path);
        EXPECT_FALSE(PictureFiles::isPicture(QString::fromStdString(path)));
        EXPECT_FALSE(FileCardPicture::isPicturePath(path));
        EXPECT_TRUE(DefinitionSource::isPlainExtension(extension));
        EXPECT_FALSE(DefinitionSource::searchableFor(path));
        EXPECT_EQ(LanguageRules::missingPackExtension(statuses, "r", path), std::nullopt);
    }
    EXPECT_EQ(PictureFiles::extensions().size(), FileExtensions::kPictures.size());
}

}  // namespace
}  // namespace tolvan::ui
