#include "TolvanUI/models/definitions/DefinitionCardSource.h"

#include <gtest/gtest.h>

#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "tests/TolvanUI/support/LanguageAreas.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {
namespace {

LanguagePackInfo definitionCardSourcePack(const std::string& id, const std::string& name,
                                          std::vector<std::string> extensions, bool installed) {
    LanguagePackInfo pack;
    pack.id = id;
    pack.name = name;
    pack.extensions = std::move(extensions);
    pack.installed = installed;
    return pack;
}

struct NoticeWindow {
    void settle() {
        harness.drain();
        harness.tick();
    }
    BoxHarness harness;
    std::unique_ptr<ProjectAreas> model = std::make_unique<ProjectAreas>(harness, std::nullopt);
};

// The notice of a `.h` header, with neither the C nor the C++ pack
// installed, offers to install `offered`.
void expectHeaderOffered(const std::vector<std::string>& suggested, bool cppHeaders, const char* offered) {
    NoticeWindow w;
    w.harness.client->answer(
        "languagePacks", std::vector<LanguagePackInfo>{definitionCardSourcePack("c", "C", {"c", "h"}, false),
                                                       definitionCardSourcePack("cpp", "C++", {"cpp", "hpp"}, false)});
    const QString text = DefinitionSource::noticeFor("h");
    DefinitionCardSource::sayNotice(w.model->banners(), w.model->banners(), w.model->calls(), text, std::string("h"),
                                    suggested, cppHeaders);
    w.settle();
    ASSERT_TRUE(w.model->banners().bannerAction());
    EXPECT_EQ(w.model->banners().bannerAction()->title, offered);
}

// The notice of a missing pack goes to the window's banner; the install is
// offered only for a pack the box lists as not installed, and only for the
// notice itself.
TEST(DefinitionCardSourceTest, TheMissingPackNoticeOffersToInstallThatPack) {
    const struct {
        const char* name;
        bool installed;
        bool notice;          // false: another text is said
        const char* offered;  // null: no action
    } cases[] = {
        {"a pack not installed", false, true, "Install Lua"},
        {"the pack already installed (the index has not caught up)", true, true, nullptr},
        {"another text", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeWindow w;
        w.harness.client->answer("languagePacks", std::vector<LanguagePackInfo>{
                                                      definitionCardSourcePack("go", "Go", {"go"}, false),
                                                      definitionCardSourcePack("lua", "Lua", {"lua"}, c.installed)});
        const QString text = c.notice ? DefinitionSource::noticeFor("lua") : QStringLiteral("Something else.");
        DefinitionCardSource::sayNotice(w.model->banners(), w.model->banners(), w.model->calls(), text,
                                        std::string("lua"));
        w.settle();
        EXPECT_EQ(w.model->banners().banner(), text);
        if (!c.offered) {
            EXPECT_FALSE(w.model->banners().bannerAction());
            continue;
        }
        ASSERT_TRUE(w.model->banners().bannerAction());
        EXPECT_EQ(w.model->banners().bannerAction()->title, c.offered);
        EXPECT_EQ(w.model->banners().bannerAction()->message, text.toStdString());
    }
}

// A `.h` header lacking its pack is offered C++ where the root's index asks
// for C++ (a root of C++ sources), and C elsewhere.
TEST(DefinitionCardSourceTest, AHeaderOfARootThatAsksForCppIsOfferedCpp) {
    const struct {
        const char* name;
        std::vector<std::string> suggested;
        const char* offered;
    } cases[] = {
        {"a root of C++ sources", {"cpp"}, "Install C++"},
        {"a root of C sources", {"c"}, "Install C"},
        {"nothing suggested", {}, "Install C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectHeaderOffered(c.suggested, false, c.offered);
    }
}

// The box's own reading of the root decides: its headers are offered C++
// where it reads them as C++, whatever it suggests at the moment.
TEST(DefinitionCardSourceTest, AHeaderOfARootReadAsCppIsOfferedCpp) {
    const struct {
        const char* name;
        std::vector<std::string> suggested;
        bool cppHeaders;
        const char* offered;
    } cases[] = {
        {"read as C++, nothing suggested", {}, true, "Install C++"},
        {"read as C++, C suggested", {"c"}, true, "Install C++"},
        {"read as C", {"c"}, false, "Install C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectHeaderOffered(c.suggested, c.cppHeaders, c.offered);
    }
}

TEST(DefinitionCardSourceTest, TheInstallActionInstallsThatOnePackAndClearsTheBanner) {
    NoticeWindow w;
    w.harness.client->answer("languagePacks",
                             std::vector<LanguagePackInfo>{definitionCardSourcePack("lua", "Lua", {"lua"}, false)});
    const QString notice = DefinitionSource::noticeFor("lua");
    EXPECT_EQ(notice, QStringLiteral("No Go to Definition for .lua files yet."));
    DefinitionCardSource::sayNotice(w.model->banners(), w.model->banners(), w.model->calls(), notice,
                                    std::string("lua"));
    w.settle();
    ASSERT_TRUE(w.model->banners().bannerAction());
    w.model->banners().bannerAction()->run();
    w.settle();
    const auto installs = w.harness.client->calls("installPack");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs.front().args.at(0).get<InstallPacksRequest>().ids, std::vector<std::string>{"lua"});
    EXPECT_FALSE(w.model->banners().banner());
}

TEST(DefinitionCardSourceTest, AFailedInstallSaysTheBoxsErrorInTheBanner) {
    NoticeWindow w;
    w.harness.client->answer("languagePacks",
                             std::vector<LanguagePackInfo>{definitionCardSourcePack("lua", "Lua", {"lua"}, false)});
    w.harness.client->fail("installPack", APIError("unavailable", "the pack folder is missing"));
    DefinitionCardSource::sayNotice(w.model->banners(), w.model->banners(), w.model->calls(),
                                    DefinitionSource::noticeFor("lua"), std::string("lua"));
    w.settle();
    ASSERT_TRUE(w.model->banners().bannerAction());
    w.model->banners().bannerAction()->run();
    w.settle();
    EXPECT_EQ(w.model->banners().banner(), QStringLiteral("The pack folder is missing."));
}

// The offer goes through the window's language support: the window then
// follows the install at once, so the next lookup after it no longer says
// the pack is missing, and the offer is not made again while it installs.
TEST(DefinitionCardSourceTest, AnInstallFromTheBannerIsFollowedSoTheNextLookupSeesThePack) {
    using namespace std::chrono_literals;
    BoxHarness h;
    LanguageAreas areas(h);
    areas.projects.projectList().setAllRoots({FileRoot{"lib", "lib", "/p/lib", false}});
    SymbolStatus lacking;
    lacking.indexed = 2;
    lacking.missing = {{"h", 1}};
    lacking.cppHeaders = true;
    lacking.suggested = {"cpp"};
    SymbolStatus served = lacking;
    served.missing.clear();
    served.suggested.clear();
    served.packs = {"cpp"};
    const auto packs = [](bool installed) {
        return std::vector<LanguagePackInfo>{definitionCardSourcePack("c", "C", {"c", "h"}, false),
                                             definitionCardSourcePack("cpp", "C++", {"cpp", "hpp"}, installed)};
    };
    h.client->answerAlways("languagePacks", packs(false));
    h.client->answerAlways("symbolStatus", lacking);
    areas.languages.statusLoop().start();
    h.drain();
    ASSERT_EQ(DefinitionCardSource::missingLanguage(areas.files, "lib", "include/shape.h"), "h");

    Banners& banners = areas.projects.banners();
    const QString notice = DefinitionSource::noticeFor("h");
    const auto say = [&] {
        DefinitionCardSource::sayNotice(banners, banners, areas.projects.calls(), notice, std::string("h"), {}, true,
                                        &areas.languages);
        h.drain();
    };
    say();
    ASSERT_TRUE(banners.bannerAction());
    EXPECT_EQ(banners.bannerAction()->title, "Install C++");
    banners.bannerAction()->run();
    h.drain();
    EXPECT_FALSE(banners.banner());
    EXPECT_FALSE(banners.bannerAction());
    const auto installs = h.client->calls("installPack");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs.front().args.at(0).get<InstallPacksRequest>().ids, std::vector<std::string>{"cpp"});
    ASSERT_TRUE(areas.languages.installWatch());
    EXPECT_TRUE(areas.languages.isInstallingPack("cpp"));

    // Asked again while the box still installs: the notice, and no second offer.
    say();
    EXPECT_EQ(banners.banner(), notice);
    EXPECT_FALSE(banners.bannerAction());

    // The box has the pack: within the watch's half-second passes the window
    // reads the root without the missing headers, long before an idle poll.
    h.client->answerAlways("languagePacks", packs(true));
    h.client->answerAlways("symbolStatus", served);
    h.clock.advance(500ms);
    h.drain();
    h.clock.advance(500ms);
    h.drain();
    EXPECT_EQ(DefinitionCardSource::missingLanguage(areas.files, "lib", "include/shape.h"), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui::testing
