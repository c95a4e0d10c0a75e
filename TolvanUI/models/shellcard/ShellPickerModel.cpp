#include "TolvanUI/models/shellcard/ShellPickerModel.h"

#include <algorithm>
#include <chrono>

#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanUI/models/compose/ScriptGroupTitle.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/RelativeTime.h"
#include "TolvanUI/models/scope/ComposeServices.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/ShellRuns.h"
#include "TolvanUI/models/shellcard/ShellCardTexts.h"

namespace tolvan::ui {
namespace {

bool shellPickerModelIsBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

}  // namespace

ShellPickerModel::ShellPickerModel(ShellRuns& shells, ComposeServices& compose, const ProjectScope& scope, Clock& clock,
                                   std::string root, std::optional<std::string> dir, QObject* parent)
    : QObject(parent),
      shells_(&shells),
      compose_(compose),
      scope_(scope),
      clock_(clock),
      root_(std::move(root)),
      dir_(std::move(dir)) {}

void ShellPickerModel::setPlace(std::string root, std::optional<std::string> dir) {
    if (root == root_ && dir == dir_) return;
    root_ = std::move(root);
    dir_ = std::move(dir);
    auto loading = load();
}

QCoro::Task<> ShellPickerModel::load() {
    QPointer<ShellPickerModel> self(this);
    if (!shells_) co_return;
    const std::uint64_t generation = ++generation_;
    const std::string root = root_;
    const std::optional<std::string> dir = dir_;
    QPointer<ShellRuns> shells = shells_;
    ComposeServices* compose = &compose_;
    Clock* clock = &clock_;
    ShellScripts found = co_await shells->readProjectScripts(root, dir);
    if (!self || !shells || generation != generation_) co_return;
    if (!compose->composeStacks().contains(root)) {
        co_await compose->loadComposeStatus(root);
        if (!self || !shells || generation != generation_) co_return;
    }
    std::vector<Item> items;
    const auto now = clock->wallNow();
    const std::string here = dir.value_or(std::string());
    for (const ShellRecentEntry& entry : found.recent) {
        QStringList pieces;
        if (entry.root != root || entry.dir.value_or(std::string()) != here)
            pieces.append(shells->shellTargetLabel(entry.root, entry.dir));
        if (entry.service) pieces.append(QStringLiteral("in ") + QString::fromStdString(*entry.service));
        pieces.append(RelativeTime::phrase(Clock::WallTime(std::chrono::milliseconds(entry.at.millisSinceEpoch)), now));
        items.push_back(Item{static_cast<int>(items.size()), QString::fromLatin1(kRecentGroup), entry.command,
                             pieces.join(QStringLiteral(" \u00b7 ")), entry.root, entry.dir, entry.service,
                             std::string()});
    }
    for (const ShellEntry& script : found.scripts)
        items.push_back(Item{static_cast<int>(items.size()), QString::fromStdString(script.source), script.command,
                             QString::fromStdString(script.detail.value_or(std::string())), std::nullopt, dir,
                             std::nullopt, script.ecosystem});
    items_ = std::move(items);
    selected_ = 0;
    loaded_ = true;
    Q_EMIT changed();
}

void ShellPickerModel::setSearch(const QString& text) {
    if (text == search_) return;
    search_ = text;
    selected_ = 0;
    Q_EMIT changed();
}

std::vector<ShellPickerModel::Item> ShellPickerModel::shown() const {
    QString query = search_;
    while (!query.isEmpty() && (query.front() == QLatin1Char(' ') || query.front() == QLatin1Char('\t')))
        query.remove(0, 1);
    while (!query.isEmpty() && (query.back() == QLatin1Char(' ') || query.back() == QLatin1Char('\t'))) query.chop(1);
    query = query.toLower();
    if (query.isEmpty()) return items_;
    std::vector<Item> out;
    for (const Item& item : items_)
        if (QString::fromStdString(item.command).toLower().contains(query) || item.group.toLower().contains(query))
            out.push_back(item);
    return out;
}

void ShellPickerModel::setSelected(int index) {
    if (index == selected_) return;
    selected_ = index;
    Q_EMIT changed();
}

bool ShellPickerModel::moveSelection(int step) {
    const int count = static_cast<int>(shown().size());
    if (count == 0) return false;
    setSelected(std::clamp(selected_ + step, 0, count - 1));
    return true;
}

std::optional<ShellPickerModel::Choice> ShellPickerModel::chooseSelected() const {
    const auto entries = shown();
    if (selected_ < 0 || selected_ >= static_cast<int>(entries.size())) return std::nullopt;
    const Item& item = entries[static_cast<std::size_t>(selected_)];
    std::optional<std::string> service = item.service;
    if (!item.ecosystem.empty()) service = shells_ ? compose_.defaultService(item.ecosystem, root_) : std::nullopt;
    return Choice{item.command, item.root, item.dir, service};
}

std::optional<ShellPickerModel::PlaceMenu> ShellPickerModel::placeMenu(const std::string& ecosystem) const {
    if (ecosystem.empty() || !shells_) return std::nullopt;
    const ComposeStatus* status = compose_.status(root_);
    if (!status || status->files.empty() || status->services.empty()) return std::nullopt;
    const QString title = scriptGroupTitle(ecosystem);
    const std::optional<std::string> current = compose_.defaultService(ecosystem, root_);
    const bool own = scope_.ownBox();
    const QString place = own ? QStringLiteral("computer") : QStringLiteral("box");
    PlaceMenu menu;
    menu.inService = current.has_value();
    menu.label = current ? QStringLiteral("Runs in ") + QString::fromStdString(*current)
                         : QStringLiteral("Runs on this ") + place;
    menu.toolTip = QStringLiteral("Where ") + title + QStringLiteral(" run in this project: a compose service of ") +
                   shells_->shellRootLabel(root_) + QStringLiteral(", or this ") + place + QLatin1Char('.');
    menu.entries.push_back({QStringLiteral("Run ") + title + QStringLiteral(" on ") + ShellCardTexts::thisPlace(own),
                            std::nullopt, !current});
    for (const ComposeServiceStatus& service : status->services)
        menu.entries.push_back(
            {QStringLiteral("Run ") + title + QStringLiteral(" in ") + QString::fromStdString(service.name),
             service.name, current == service.name});
    return menu;
}

void ShellPickerModel::choosePlace(const std::string& ecosystem, const std::optional<std::string>& service) {
    if (!shells_) return;
    auto storing = compose_.setDefault(ecosystem, service);
}

QString ShellPickerModel::emptyText() const {
    if (!loaded_) return QString::fromUtf8(kLoadingText);
    if (!search_.isEmpty()) return QString::fromLatin1(kNoMatchText);
    const QString label = shells_ ? shells_->shellTargetLabel(root_, dir_) : QString::fromStdString(root_);
    return QStringLiteral("Nothing ran here yet, and no scripts were found in ") + label + QLatin1Char('.');
}

QString ShellPickerModel::firstLine(const std::string& command) {
    const QString text = QString::fromStdString(command);
    QString piece;
    for (const QChar c : text) {
        if (shellPickerModelIsBreak(c)) {
            if (!piece.isEmpty()) return piece;
        } else {
            piece.append(c);
        }
    }
    return piece.isEmpty() ? text : piece;
}

}  // namespace tolvan::ui
