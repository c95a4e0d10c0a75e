#include "TolvanUI/models/definitions/DefinitionCardSource.h"

#include <algorithm>

#include <QPointer>

#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanUI/models/definitions/DefinitionOpening.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/BannerReads.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/scope/SymbolStatusReads.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"

namespace tolvan::ui::DefinitionCardSource {

namespace {

// The window's language support, held weakly; `given` tells a window that
// has one from a caller that never gave it.
struct OfferLanguages {
    bool given = false;
    QPointer<LanguageControls> controls;
};

// The reporter goes with the banners it tells, so `banners` says whether it is still there.
QCoro::Task<> definitionCardSourceOffer(Reporter* reporter, QPointer<BannerReads> banners, ClientCalls calls,
                                        QString text, std::string extension, std::vector<std::string> suggested,
                                        bool cppHeaders, OfferLanguages languages) {
    auto read = [](TolvanSymbolsClient& client) { return client.languagePacks(); };
    auto packs = co_await calls.run(std::move(read));
    if (!banners || !packs || (languages.given && !languages.controls)) co_return;
    // The pack that lists the extension, except that a `.h` header of a root
    // the box reads as C++, or whose index asks for C++, is read by C++.
    const bool headerOfCpp =
        extension == "h" && (cppHeaders || std::find(suggested.begin(), suggested.end(), "cpp") != suggested.end());
    const auto pack = std::find_if(packs->begin(), packs->end(), [&](const LanguagePackInfo& info) {
        if (headerOfCpp) return info.id == "cpp";
        return std::find(info.extensions.begin(), info.extensions.end(), extension) != info.extensions.end();
    });
    if (pack == packs->end() || pack->installed) co_return;
    // An install under way is not offered again: its pack is on the way,
    // and the notice lasts only until the box reads the root with it.
    if (languages.controls && languages.controls->isInstallingPack(pack->id)) co_return;
    if (banners->banner() != text) co_return;  // something else is said meanwhile
    BannerAction action;
    action.message = text.toStdString();
    action.title = "Install " + pack->name;
    action.run = [reporter, banners, calls, id = pack->id, languages] {
        if (!banners) return;
        if (languages.given) {
            // Through the window's own install, so that it polls the box at
            // once and follows the install and the index built after it:
            // the next lookup then knows the pack is there.
            if (!languages.controls) return;
            languages.controls->installLanguagePacks({id});
            // The action goes too: kept, it would come back with the same
            // notice said while the root is read again, offering the install
            // of what is installed. It is this closure's own, so nothing of
            // it is touched once it is let go.
            Reporter* const told = reporter;
            told->setBanner(std::nullopt);
            told->setBannerAction(std::nullopt);
            return;
        }
        TaskHandle<>::start([reporter, banners, calls, id](CancelToken) -> QCoro::Task<> {
            auto install = [id](TolvanSymbolsClient& client) { client.installPack(InstallPacksRequest{{id}}); };
            auto done = co_await calls.run(std::move(install));
            if (!banners) co_return;
            if (!done) {
                reporter->setBanner(QString::fromStdString(done.error().sentence()));
                co_return;
            }
            reporter->setBanner(std::nullopt);
        });
    };
    reporter->setBannerAction(std::move(action));
}

}  // namespace

std::optional<std::string> missingLanguage(const SymbolStatusReads& files, const std::string& root,
                                           const std::string& path) {
    const auto extension = DefinitionSource::extensionOf(path);
    if (extension.empty() || DefinitionSource::isPlainExtension(extension) ||
        DefinitionSource::isImageExtension(extension))
        return std::nullopt;
    const auto& statuses = files.symbolStatus();
    const auto status = statuses.find(root);
    if (status == statuses.end() || !status->second.missing.contains(extension)) return std::nullopt;
    return extension;
}

bool rootHeadersCpp(const SymbolStatusReads& files, const std::string& root) {
    const auto& statuses = files.symbolStatus();
    const auto status = statuses.find(root);
    return status != statuses.end() && status->second.cppHeaders;
}

void sayNotice(Reporter& reporter, BannerReads& banners, const ClientCalls& calls, const QString& text,
               const std::optional<std::string>& missing, const std::vector<std::string>& suggested, bool cppHeaders,
               LanguageControls* languages) {
    if (banners.banner() != text) reporter.setBanner(text);
    if (!missing || text != DefinitionSource::noticeFor(*missing)) return;
    const OfferLanguages offerLanguages{languages != nullptr, QPointer<LanguageControls>(languages)};
    TaskHandle<>::start([reporter = &reporter, window = QPointer<BannerReads>(&banners), calls, text,
                         extension = *missing, suggested, cppHeaders, offerLanguages](CancelToken) {
        return definitionCardSourceOffer(reporter, window, calls, text, extension, suggested, cppHeaders,
                                         offerLanguages);
    });
}

DefinitionSource make(const WindowParts& window, FileCardModel& card) {
    DefinitionSource source{window.calls, card.rootId(), card.path(), {}, {}, {}, true};
    source.missing = missingLanguage(window.files, card.rootId(), card.path());
    source.searchable = DefinitionSource::searchableFor(card.path());
    // The workspace goes with the window, so it tells whether the cards are still there.
    source.open = [cards = &window.cards, alive = QPointer<OpenCards>(&window.cards.workspace()),
                   from = QPointer<FileCardModel>(&card)](const SymbolHit& hit) {
        if (!alive) return;
        DefinitionOpening::openDefinition(*cards, hit, from.data());
    };
    std::vector<std::string> suggested;
    if (const auto status = window.files.symbolStatus().find(card.rootId());
        status != window.files.symbolStatus().end())
        suggested = status->second.suggested;
    source.say = [reporter = &window.reporter, banners = QPointer<BannerReads>(&window.banners), calls = window.calls,
                  missing = source.missing, suggested = std::move(suggested),
                  cppHeaders = rootHeadersCpp(window.files, card.rootId()), given = window.languages != nullptr,
                  languages = QPointer<LanguageControls>(window.languages)](const QString& text) {
        if (!banners || (given && !languages)) return;
        sayNotice(*reporter, *banners, calls, text, missing, suggested, cppHeaders, languages.data());
    };
    return source;
}

}  // namespace tolvan::ui::DefinitionCardSource
