#include "TolvanUI/models/definitions/DefinitionCardSource.h"

#include <algorithm>

#include <QPointer>

#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/definitions/DefinitionOpening.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui::DefinitionCardSource {

namespace {

QCoro::Task<> definitionCardSourceOffer(QPointer<AppModel> app, QString text, std::string extension) {
    auto read = [](TolvanClient& client) { return client.languagePacks(); };
    auto packs = co_await app->calls().run(std::move(read));
    if (!app || !packs) co_return;
    const auto pack = std::find_if(packs->begin(), packs->end(), [&](const LanguagePackInfo& info) {
        return std::find(info.extensions.begin(), info.extensions.end(), extension) != info.extensions.end();
    });
    if (pack == packs->end() || pack->installed) co_return;
    if (app->banners().banner() != text) co_return;  // something else is said meanwhile
    BannerAction action;
    action.message = text.toStdString();
    action.title = "Install " + pack->name;
    action.run = [app, id = pack->id] {
        if (!app) return;
        TaskHandle<>::start([app, id](CancelToken) -> QCoro::Task<> {
            auto install = [id](TolvanClient& client) { client.installPack(InstallPacksRequest{{id}}); };
            auto done = co_await app->calls().run(std::move(install));
            if (!app) co_return;
            if (!done) {
                app->banners().setBanner(QString::fromStdString(done.error().sentence()));
                co_return;
            }
            app->banners().setBanner(std::nullopt);
        });
    };
    app->banners().setBannerAction(std::move(action));
}

}  // namespace

std::optional<std::string> missingLanguage(const AppModel& app, const std::string& root, const std::string& path) {
    const auto extension = DefinitionSource::extensionOf(path);
    if (extension.empty() || DefinitionSource::isPlainExtension(extension) ||
        DefinitionSource::isImageExtension(extension))
        return std::nullopt;
    const auto& statuses = app.files().symbolStatus();
    const auto status = statuses.find(root);
    if (status == statuses.end() || !status->second.missing.contains(extension)) return std::nullopt;
    return extension;
}

void sayNotice(AppModel& app, const QString& text, const std::optional<std::string>& missing) {
    if (app.banners().banner() != text) app.banners().setBanner(text);
    if (!missing || text != DefinitionSource::noticeFor(*missing)) return;
    TaskHandle<>::start([window = QPointer<AppModel>(&app), text, extension = *missing](CancelToken) {
        return definitionCardSourceOffer(window, text, extension);
    });
}

DefinitionSource make(AppModel& app, FileCardModel& card) {
    DefinitionSource source{app.calls(), card.rootId(), card.path(), {}, {}, {}, true};
    source.missing = missingLanguage(app, card.rootId(), card.path());
    source.searchable = DefinitionSource::searchableFor(card.path());
    source.open = [window = QPointer<AppModel>(&app), from = QPointer<FileCardModel>(&card)](const SymbolHit& hit) {
        if (!window) return;
        DefinitionOpening::openDefinition(*window, hit, from.data());
    };
    source.say = [window = QPointer<AppModel>(&app), missing = source.missing](const QString& text) {
        if (window) sayNotice(*window, text, missing);
    };
    return source;
}

}  // namespace tolvan::ui::DefinitionCardSource
