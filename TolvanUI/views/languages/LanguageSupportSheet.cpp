#include "TolvanUI/views/languages/LanguageSupportSheet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "TolvanUI/models/languages/LanguageAnswers.h"
#include "TolvanUI/models/languages/LanguageSections.h"
#include "TolvanUI/models/languages/LanguageTexts.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/fields/PartForm.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"
#include "TolvanUI/views/languages/LanguageLabel.h"
#include "TolvanUI/views/languages/LanguageSupportRow.h"
#include "TolvanUI/views/languages/RootIndexSummary.h"
#include "TolvanUI/views/theme/SectionLabel.h"

namespace tolvan::ui {

LanguageSupportSheet::LanguageSupportSheet(LanguageControls& support, bool embedded, QWidget* parent)
    : QWidget(parent), support_(&support), embedded_(embedded), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("languageSupportSheet"));
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&support, &LanguageControls::changed, this, &LanguageSupportSheet::refresh);
    rebuild();
}

std::string LanguageSupportSheet::structureKey() const {
    // Rows are rebuilt only when the set of roots, sections or packs changes,
    // so a row under the pointer keeps its hover through status updates.
    std::string key;
    for (const FileRoot& root : LanguageAnswers::indexedRoots(*support_)) key += root.id + '\n';
    key += '\x1f';
    for (const LanguageSection& section : LanguageSections::sections(support_->packs())) {
        key += section.bundle + '\x1e';
        for (const LanguagePackInfo& pack : section.packs) key += pack.id + '\n';
    }
    return key;
}

void LanguageSupportSheet::refresh() {
    if (!support_) return;
    if (structureKey() != shownKey_) {
        rebuild();
        return;
    }
    const auto roots = LanguageAnswers::indexedRoots(*support_);
    for (RootIndexSummary* summary : summaries_)
        summary->setInstall(LanguageSections::summaryInstall(*support_, summary->root().id));
    std::size_t index = 0;
    for (const LanguageSection& section : LanguageSections::sections(support_->packs()))
        for (const LanguagePackInfo& pack : section.packs) rows_[index++]->setPack(pack);
    refreshHeaders();
}

void LanguageSupportSheet::rebuild() {
    if (!support_) return;
    shownKey_ = structureKey();
    headers_.clear();
    rows_.clear();
    summaries_.clear();
    empty_ = nullptr;
    if (form_) form_->deleteLater();
    form_ = new PartForm(this);
    form_->setInSheet(!embedded_);
    layout_->addWidget(form_);

    const auto roots = LanguageAnswers::indexedRoots(*support_);
    if (!roots.empty()) {
        std::vector<QWidget*> items;
        for (const FileRoot& root : roots) {
            auto* holder = new QWidget;
            auto* column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 6);
            auto* summary =
                new RootIndexSummary(*support_, root, LanguageSections::summaryInstall(*support_, root.id), holder);
            column->addWidget(summary);
            summaries_.push_back(summary);
            items.push_back(holder);
        }
        form_->addSection(QStringLiteral("Indexes"), items);
    }

    for (const LanguageSection& section : LanguageSections::sections(support_->packs())) {
        auto* header = new QWidget;
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        const QString title = LanguageSections::title(section.bundle);
        headerRow->addWidget(new SectionLabel(title, header));
        headerRow->addStretch(1);
        auto* installAll = new PartButton(QStringLiteral("Install All"), PartButton::Look::Neutral, header);
        headerRow->addWidget(installAll);
        const std::string bundle = section.bundle;
        connect(installAll, &QAbstractButton::clicked, this, [this, bundle] {
            if (!support_) return;
            for (const LanguageSection& current : LanguageSections::sections(support_->packs())) {
                if (current.bundle != bundle) continue;
                const auto ids = LanguageSections::installAllCandidates(current);
                if (LanguageSections::showsInstallAll(*support_, ids)) support_->installLanguagePacks(ids);
            }
        });
        headers_.push_back({title, bundle, installAll});
        std::vector<QWidget*> items{header};
        for (const LanguagePackInfo& pack : section.packs) {
            auto* row = new LanguageSupportRow(*support_, pack);
            rows_.push_back(row);
            items.push_back(row);
        }
        form_->addSection(QString(), items);
    }

    if (support_->packs().empty()) {
        auto* text = new LanguageLabel(12, QFont::Normal, PaletteRole::Secondary, LanguageLabel::Fit::Wrap);
        text->setText(QStringLiteral("This box has no language packs to offer."));
        empty_ = text;
        form_->addSection(QString(), {text});
    }
    refreshHeaders();
}

void LanguageSupportSheet::refreshHeaders() {
    const auto sections = LanguageSections::sections(support_->packs());
    for (Header& header : headers_) {
        for (const LanguageSection& section : sections) {
            if (section.bundle != header.bundle) continue;
            const auto ids = LanguageSections::installAllCandidates(section);
            const bool shown = LanguageSections::showsInstallAll(*support_, ids);
            header.installAll->setVisible(shown);
            if (!shown) continue;
            header.installAll->setText(LanguageTexts::installLabel(*support_, ids, QStringLiteral("Install All")));
            header.installAll->setToolTip(LanguageTexts::installToolTip(*support_, ids).toHtmlEscaped());
        }
    }
}

void LanguageSupportSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The read runs on its own; the sheet follows the list through changed().
    TaskHandle<>::start([support = support_](CancelToken) -> QCoro::Task<> {
        if (support) co_await support->refreshPacks();
    });
}

QStringList LanguageSupportSheet::sectionTitles() const {
    QStringList titles;
    for (const Header& header : headers_) titles << header.title;
    return titles;
}

PartButton* LanguageSupportSheet::installAllButton(const QString& title) const {
    for (const Header& header : headers_)
        if (header.title == title) return header.installAll;
    return nullptr;
}

bool LanguageSupportSheet::showsEmptyText() const { return empty_ != nullptr; }

PartSheet* LanguageSupportSheet::present(LanguageControls& support, QWidget* window) {
    auto* sheet = new PartSheet(QStringLiteral("Language Support"), window);
    sheet->setObjectName(QStringLiteral("languageSupportDialog"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setContent(new LanguageSupportSheet(support, false, sheet));
    sheet->setStatus(QStringLiteral("Packs download once per box and read every root. None is built in."));
    PartButton* done = sheet->addButton(QStringLiteral("Done"), true);
    connect(done, &QAbstractButton::clicked, sheet, &QDialog::accept);
    // "Done" is the default action: Return closes the sheet.
    auto* confirm = new QAction(sheet);
    confirm->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(confirm, &QAction::triggered, done, &QAbstractButton::click);
    sheet->addAction(confirm);
    sheet->setFixedSize(kWidth, kHeight);
    QPointer<LanguageControls> model(&support);
    connect(sheet, &QDialog::finished, sheet, [model] {
        if (model) model->setLanguageSupportOpen(false);
    });
    sheet->open();
    return sheet;
}

void LanguageSupportSheet::follow(LanguageControls& support, QWidget* window) {
    auto shown = std::make_shared<QPointer<PartSheet>>();
    QPointer<QWidget> owner(window);
    auto sync = [&support, owner, shown] {
        if (!owner) return;
        if (support.languageSupportOpen() && !*shown) *shown = present(support, owner);
        if (!support.languageSupportOpen() && *shown) (*shown)->close();
    };
    QObject::connect(&support, &LanguageControls::changed, window, sync, Qt::QueuedConnection);
}

}  // namespace tolvan::ui
