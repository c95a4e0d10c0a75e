#include "TolvanUI/models/find/FindHitOpener.h"

#include <algorithm>
#include <memory>

#include <QPointer>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/app/CardOpeners.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {
namespace {

bool findOpenerReady(const FileCardModel& file) { return file.content().has_value() && !file.loading(); }

void findOpenerReveal(FileCardModel& file, std::int64_t line, std::int64_t column) {
    const QString& text = file.text();
    file.caret().reveal(FindHitOpener::offsetOf(text, line, column), text);
}

}  // namespace

qsizetype FindHitOpener::offsetOf(const QString& text, std::int64_t line, std::int64_t column) {
    qsizetype start = 0;
    for (std::int64_t n = 1; n < line; ++n) {
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), start);
        if (feed < 0) break;
        start = feed + 1;
    }
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    return start + std::clamp<qsizetype>(static_cast<qsizetype>(column), 0, end - start);
}

void FindHitOpener::open(AppModel& model, const SymbolHit& hit, bool split) {
    Workspace& workspace = model.workspace();
    const auto before = workspace.activeCard();
    bool wasOpen = false;
    for (const auto& card : workspace.cards()) {
        const CardBody body = card->model().body();
        const auto* file = body.as<CardBody::File>();
        if (file && file->root == hit.root && file->path == hit.path) wasOpen = true;
    }
    const auto card = model.openers().openFile(hit.root, hit.path, std::nullopt);
    if (!card) return;
    if (split && !wasOpen && before && before->id() != card->id()) workspace.split(card->id(), before->id());
    auto* file = qobject_cast<FileCardModel*>(&card->model());
    if (!file) return;
    if (findOpenerReady(*file)) {
        findOpenerReveal(*file, hit.line, hit.column);
        return;
    }
    // A new card reads its text first; the caret moves once it is there.
    QPointer<FileCardModel> waiting(file);
    auto connection = std::make_shared<QMetaObject::Connection>();
    const std::int64_t line = hit.line;
    const std::int64_t column = hit.column;
    const auto arrived = [waiting, connection, line, column] {
        if (!waiting || waiting->loading()) return;
        QObject::disconnect(*connection);
        if (waiting->content()) findOpenerReveal(*waiting, line, column);
    };
    *connection = QObject::connect(file, &FileCardModel::stateChanged, file, arrived);
}

}  // namespace tolvan::ui
