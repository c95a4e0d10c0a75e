/*
 * Fills the index status popover from the window's model and keeps it current. The constructor
 * builds the widgets once; after that refresh() only sets texts and hides what has nothing to say,
 * each time the language state or the scope changes.
 */
#include "TolvanUI/views/shell/IndexStatusDetails.h"

#include <QLabel>
#include <QVBoxLayout>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/views/shell/ThinProgress.h"
#include "TolvanUI/views/shell/StatusPopoverText.h"

namespace tolvan::ui {
namespace {

// The width left for text: 300 less the column's 14 pixel margins on both sides gives 272. A
// change of those margins has to be made here too.
constexpr int kIndexDetailsInner = IndexStatusDetails::kWidth - 28;

}  // namespace

IndexStatusDetails::IndexStatusDetails(AppModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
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

    installed_ = new StatusPopoverText(11, QFont::Normal, PaletteRole::Secondary, kIndexDetailsInner, this);
    column->addWidget(installed_);

    connect(&model.files(), &FilesState::languageChanged, this, &IndexStatusDetails::refresh);
    connect(&model, &AppModel::scopeChanged, this, &IndexStatusDetails::refresh);
    refresh();
}

// isHidden() tells only whether refresh() hid the block, so the text can be read before the
// popover is on screen, where isVisible() would be false.
QString IndexStatusDetails::activityText() const { return activity_->isHidden() ? QString() : activityText_->text(); }

QString IndexStatusDetails::installedText() const { return installed_->isHidden() ? QString() : installed_->text(); }

void IndexStatusDetails::refresh() {
    if (!model_) return;
    const auto activity = model_->indexActivity();
    // The label keeps its last text while the block is hidden, which is why activityText() asks
    // the block first.
    activity_->setHidden(!activity);
    if (activity) {
        activityText_->setLine(activity->text);
        progress_->setValue(activity->fraction);
    }
    const FilesState& files = model_->files();
    const auto installed = IndexActivity::installedPackIds(files.packs(), files.symbolStatus());
    installed_->setHidden(installed.empty());
    installed_->setLine(QStringLiteral("Installed: ") + IndexActivity::packNames(files.packs(), installed));
}

}  // namespace tolvan::ui
