/*
 * Lays out a row with a root's name, phase and up to three detail lines on the left, and two
 * buttons with a spinner on the right. The widgets are created once; refresh then only changes
 * texts and visibility, on each change signal and when setInstall brings a different list. The
 * text getters read back from the labels, so they report what refresh last decided. Rebuild runs
 * as a task, while Install is a plain call on the support object.
 */
#include "TolvanUI/views/languages/RootIndexSummary.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/languages/LanguageAnswers.h"
#include "TolvanUI/models/languages/LanguageTexts.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/progress/MiniSpinner.h"
#include "TolvanUI/views/languages/LanguageLabel.h"

namespace tolvan::ui {

RootIndexSummary::RootIndexSummary(LanguageControls& support, FileRoot root, std::vector<std::string> install,
                                   QWidget* parent)
    : QWidget(parent), support_(&support), root_(std::move(root)), installIds_(std::move(install)) {
    setObjectName(QStringLiteral("rootIndexSummary"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    name_ = new LanguageLabel(12, QFont::Medium, PaletteRole::Ink, LanguageLabel::Fit::Cut, this);
    name_->setText(QString::fromStdString(root_.name));
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    phase_ = new LanguageLabel(11, QFont::Normal, PaletteRole::Secondary, LanguageLabel::Fit::Whole, this);
    head->addWidget(name_);
    head->addWidget(phase_);
    head->addStretch(1);
    left->addLayout(head);
    // Three labels cover the longest case in refresh: counts, needed packs and unread types. A
    // line added there needs another label here, since refresh fills no more than details_ holds.
    for (int i = 0; i < 3; ++i) {
        auto* line = new LanguageLabel(11, QFont::Normal, PaletteRole::Secondary, LanguageLabel::Fit::Cut, this);
        details_.push_back(line);
        left->addWidget(line);
    }
    row->addLayout(left, 1);

    auto* right = new QHBoxLayout;
    right->setSpacing(6);
    rebuild_ = new PartButton(QStringLiteral("Rebuild"), PartButton::Look::Quiet, this);
    rebuild_->setToolTip(QStringLiteral("Drop this root's index and cache, and read every file again."));
    install_ = new PartButton(QStringLiteral("Install"), PartButton::Look::Neutral, this);
    spinner_ = new MiniSpinner(this, 20);
    for (QWidget* w :
         {static_cast<QWidget*>(rebuild_), static_cast<QWidget*>(install_), static_cast<QWidget*>(spinner_)})
        right->addWidget(w);
    row->addLayout(right, 0);

    connect(rebuild_, &QAbstractButton::clicked, this, [this] {
        // rebuildIndex is awaited, so it needs a task. The lambda takes copies of the guarded
        // pointer and the id and does not use the widget itself; if the support object is already
        // gone it does nothing.
        TaskHandle<>::start([support = support_, id = root_.id](CancelToken) -> QCoro::Task<> {
            if (support) co_await support->rebuildIndex(id);
        });
    });
    connect(install_, &QAbstractButton::clicked, this, [this] {
        if (support_ && !installIds_.empty()) support_->installLanguagePacks(installIds_);
    });
    connect(&support, &LanguageControls::changed, this, &RootIndexSummary::refresh);
    refresh();
}

void RootIndexSummary::setInstall(std::vector<std::string> install) {
    if (installIds_ == install) return;
    installIds_ = std::move(install);
    refresh();
}

// Uses isHidden, so the answer does not depend on whether the summary itself is on screen.
QString RootIndexSummary::phaseText() const { return phase_->isHidden() ? QString() : phase_->text(); }

QStringList RootIndexSummary::detailLines() const {
    QStringList lines;
    for (const LanguageLabel* line : details_)
        if (!line->isHidden()) lines << line->text();
    return lines;
}

void RootIndexSummary::refresh() {
    if (!support_) return;
    const SymbolStatus* status = LanguageAnswers::statusOf(*support_, root_.id);
    // No status yet counts as not busy, which leaves the phase word hidden.
    const bool busy = status && status->phase != SymbolPhase::Idle;
    phase_->setText(busy ? LanguageTexts::phaseWord(status->phase) : QString());
    phase_->setVisible(busy);

    std::vector<QString> lines;
    // A failed read makes the root unknown: its last status no longer holds,
    // and the box's reason says why.
    if (const APIError* error = support_->statusError(root_.id)) {
        lines.push_back(QStringLiteral("Status unknown"));
        lines.push_back(QString::fromStdString(error->sentence()));
    } else if (status) {
        lines.push_back(LanguageTexts::countsLine(*status));
        // This line and the next are optional, and later lines move up: without needed packs, the
        // unread types take the second label.
        if (const auto needs = LanguageTexts::needsLine(*support_, root_.id)) lines.push_back(*needs);
        if (const auto notRead = LanguageTexts::notReadLine(status->missing)) lines.push_back(*notRead);
    }
    // Labels past the last line are cleared as well as hidden. With a status error two lines are
    // filled and the third label goes blank.
    for (std::size_t i = 0; i < details_.size(); ++i) {
        const bool shown = i < lines.size();
        details_[i]->setText(shown ? lines[i] : QString());
        details_[i]->setToolTip(shown ? lines[i].toHtmlEscaped() : QString());
        details_[i]->setVisible(shown);
    }

    // Rebuild needs a known status, so it is hidden before the first one arrives and while a phase
    // is running.
    rebuild_->setVisible(status && !busy);
    const bool offers = !installIds_.empty();
    const bool installing = offers && LanguageTexts::anyInstalling(*support_, installIds_);
    // With no packs to offer, both the spinner and Install stay hidden; otherwise exactly one of
    // them is switched on.
    spinner_->setVisible(installing);
    install_->setVisible(offers && !installing);
    if (offers) {
        install_->setText(LanguageTexts::installLabel(*support_, installIds_, QStringLiteral("Install")));
        install_->setToolTip(LanguageTexts::installToolTip(*support_, installIds_).toHtmlEscaped());
    }
    updateGeometry();
}

}  // namespace tolvan::ui
