#include "TolvanUI/views/languages/IndexStatusDetails.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "TolvanUI/models/languages/LanguageAnswers.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/models/scope/languages/LanguageState.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/popups/StatusPopoverText.h"
#include "TolvanUI/views/design/progress/ThinProgress.h"
#include "TolvanUI/views/languages/RootIndexSummary.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kIndexDetailsInner = IndexStatusDetails::kWidth - 28;

class IndexDetailsDivider : public QWidget {
public:
    explicit IndexDetailsDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::color(PaletteRole::Line, this));
    }
};

// "Language Support…": a plain text button in the accent green.
class IndexDetailsLink : public QAbstractButton {
public:
    IndexDetailsLink(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        setFont(PartPaint::font(12));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Palette::color(PaletteRole::Accent, this));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

}  // namespace

IndexStatusDetails::IndexStatusDetails(const ShellAreas& areas, LanguageControls* languages, QWidget* parent)
    : QWidget(parent), files_(&areas.files), windowLanguages_(&areas.languages), languages_(languages) {
    setObjectName(QStringLiteral("indexStatusDetails"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    activity_ = new QWidget(this);
    auto* head = new QVBoxLayout(activity_);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(5);
    activityText_ = new StatusPopoverText(12, QFont::Medium, PaletteRole::Ink, kIndexDetailsInner, activity_);
    head->addWidget(activityText_);
    progress_ = new ThinProgress(activity_);
    head->addWidget(progress_);
    column->addWidget(activity_);

    rows_ = new QWidget(this);
    auto* rowsColumn = new QVBoxLayout(rows_);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(12);
    column->addWidget(rows_);

    installed_ = new StatusPopoverText(11, QFont::Normal, PaletteRole::Secondary, kIndexDetailsInner, this);
    column->addWidget(installed_);

    if (languages_) {
        divider_ = new IndexDetailsDivider(this);
        column->addWidget(divider_);
        supportButton_ = new IndexDetailsLink(QStringLiteral("Language Support\u2026"), this);
        column->addWidget(supportButton_, 0, Qt::AlignLeft);
        connect(supportButton_, &QAbstractButton::clicked, this, [this] {
            if (!languages_) return;
            // Close the popover first, then open the sheet.
            QPointer<LanguageControls> languages = languages_;
            languages->setStatusDetailsOpen(false);
            if (languages) languages->setLanguageSupportOpen(true);
        });
        connect(languages_, &LanguageControls::changed, this, &IndexStatusDetails::refresh);
    }
    rows_->setVisible(false);

    connect(files_, &LanguageState::languageChanged, this, &IndexStatusDetails::refresh);
    connect(&areas.projects, &ProjectScope::scopeChanged, this, &IndexStatusDetails::refresh);
    refresh();
}

QString IndexStatusDetails::activityText() const { return activity_->isHidden() ? QString() : activityText_->text(); }

QString IndexStatusDetails::installedText() const { return installed_->isHidden() ? QString() : installed_->text(); }

void IndexStatusDetails::refresh() {
    if (!files_ || !windowLanguages_) return;
    const auto activity = LanguageAnswers::languageStatus(languages_ ? *languages_ : *windowLanguages_);
    activity_->setHidden(!activity);
    if (activity) {
        activityText_->setLine(activity->text);
        progress_->setValue(activity->fraction);
    }
    const LanguageState& files = *files_;
    const auto installed = languages_ ? LanguageAnswers::installedPackIDs(*languages_)
                                      : IndexActivity::installedPackIds(files.packs(), files.symbolStatus());
    installed_->setHidden(installed.empty());
    installed_->setLine(QStringLiteral("Installed: ") + (languages_
                                                             ? languages_->packNames(installed)
                                                             : IndexActivity::packNames(files.packs(), installed)));
    refreshRows();
}

void IndexStatusDetails::refreshRows() {
    if (!languages_) return;
    const auto roots = LanguageAnswers::indexedRoots(*languages_);
    bool same = roots.size() == summaries_.size();
    for (std::size_t i = 0; same && i < roots.size(); ++i) same = summaries_[i]->root() == roots[i];
    if (same) return;
    // Summaries follow the language support themselves; only the set of roots rebuilds them.
    for (RootIndexSummary* summary : summaries_) {
        summary->hide();
        summary->deleteLater();
    }
    summaries_.clear();
    for (const FileRoot& root : roots) {
        auto* summary = new RootIndexSummary(*languages_, root, {}, rows_);
        rows_->layout()->addWidget(summary);
        summaries_.push_back(summary);
    }
    rows_->setVisible(!summaries_.empty());
}

}  // namespace tolvan::ui
