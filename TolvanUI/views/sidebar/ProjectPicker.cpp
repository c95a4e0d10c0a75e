/*
 * Paints a tool button by hand and keeps it in step with a ProjectPickerState that it owns as a
 * child. The state's changed signal refreshes name, size and an open menu, while namingChanged and
 * deletingChanged open or close the sheet and the question. Choices and answers travel the other
 * way, into the state, through callbacks that hold it by QPointer. sizeHint(), nameWidth() and
 * paintEvent() share one horizontal layout and have to change together.
 */
#include "TolvanUI/views/sidebar/ProjectPicker.h"

#include <cmath>

#include <QFontMetricsF>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include "TolvanUI/models/scope/FolderAdds.h"
#include "TolvanUI/models/scope/projects/ProjectControls.h"
#include "TolvanUI/models/sidebar/ProjectPickerState.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/design/text/PlainMessageText.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Width reserved for the chevron in the layout; the icon itself is painted 3 px larger.
constexpr int kProjectPickerChevronWidth = 9;

}  // namespace

// The folder callback keeps a plain pointer to folderAdding, so that object has to live as long as
// the callback can be called.
ProjectPicker::ProjectPicker(const SidebarAreas& areas, Prefs& prefs, SystemActions& system, WindowActions actions,
                             QWidget* parent)
    : QToolButton(parent),
      state_(new ProjectPickerState(
          {areas.projects, areas.switching, areas.sidebar, areas.boxName,
           [adding = &areas.folderAdding](std::string path) { return adding->newProjectFromFolder(std::move(path)); }},
          prefs, system, std::move(actions), this)) {
    setObjectName(QStringLiteral("projectPicker"));
    // paintEvent() takes its wash from underMouse(), so the button must repaint when the pointer
    // enters or leaves.
    setAttribute(Qt::WA_Hover);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setPopupMode(QToolButton::InstantPopup);
    setToolTip(QString::fromUtf8(ProjectPickerMenu::kToolTip));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("projectPickerMenu"));
    // Filling on aboutToShow gives each opening the state's current menu.
    connect(menu_, &QMenu::aboutToShow, this, &ProjectPicker::fillMenu);
    setMenu(menu_);
    connect(state_, &ProjectPickerState::changed, this, &ProjectPicker::refresh);
    connect(state_, &ProjectPickerState::namingChanged, this, &ProjectPicker::presentNaming);
    connect(state_, &ProjectPickerState::deletingChanged, this, &ProjectPicker::presentDeletion);
    refresh();
}

// Out of line: the sheet's type is only forward-declared in the header.
PartPromptSheet* ProjectPicker::newProjectSheet() const { return sheet_; }

QMessageBox* ProjectPicker::deleteAlert() const { return alert_; }

void ProjectPicker::fillMenu() {
    QPointer<ProjectPickerState> state(state_);
    MenuBarBuilder::fill(menu_, state_->menu(), [state](const QString& id) {
        if (state) state->choose(id);
    });
}

void ProjectPicker::refresh() {
    setAccessibleName(state_->shownName());
    // The fixed size policy takes its width from sizeHint(), which depends on the name, so the
    // layout has to ask again.
    updateGeometry();
    update();
    // An open menu follows the lists as they change.
    if (menu_->isVisible()) fillMenu();
}

QFont ProjectPicker::nameFont() const {
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

QSize ProjectPicker::sizeHint() const {
    // Rounded up: the painter elides against the name's exact width, which a
    // rounded integer advance can fall short of by a fraction of a pixel.
    const int name = int(std::ceil(QFontMetricsF(nameFont()).horizontalAdvance(state_->shownName())));
    // A name 80.2 px wide counts as 81, giving 4 + 14 + 7 + 81 + 7 + 9 + 4 = 126.
    return {kPadding + kSymbolFrame + kSpacing + name + kSpacing + kProjectPickerChevronWidth + kPadding, kHeight};
}

// The reverse of sizeHint(): at 126 px wide the name gets 81 back. The other pieces take 45 px,
// and at that width or less the result is 0.
int ProjectPicker::nameWidth() const {
    return std::max(0, width() - kPadding - kSymbolFrame - kSpacing - kSpacing - kProjectPickerChevronWidth - kPadding);
}

QString ProjectPicker::paintedName() const {
    return QFontMetrics(nameFont()).elidedText(state_->shownName(), Qt::ElideRight, nameWidth());
}

void ProjectPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark(this);
    const QColor ink = Palette::color(PaletteRole::Ink, dark);
    // Pressed wins over hovered, and at rest no background is drawn.
    const double wash = isDown() ? 0.16 : underMouse() ? 0.12 : 0.0;
    if (wash > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::withOpacity(ink, wash));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    const qreal middle = height() / 2.0;
    qreal x = kPadding;
    IconSet::paint(painter, QRectF(x, middle - kSymbolFrame / 2.0, kSymbolFrame, kSymbolFrame), state_->symbol(), ink);
    x += kSymbolFrame + kSpacing;

    const int nameWidth = this->nameWidth();
    painter.setFont(nameFont());
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, paintedName());
    x += nameWidth + kSpacing;
    // The 12 px icon starts 1.5 px before its 9 px slot and ends 1.5 px after it, so it stays
    // centred there.
    const qreal chevron = kProjectPickerChevronWidth + 3;
    IconSet::paint(painter, QRectF(x - 1.5, middle - chevron / 2, chevron, chevron),
                   QStringLiteral("chevron.up.chevron.down"), Palette::color(PaletteRole::Secondary, dark));
}

void ProjectPicker::presentNaming() {
    if (!state_->naming()) {
        // QDialog hides itself before it emits finished, so when the finished handler resets
        // naming, this check keeps the sheet from being closed a second time.
        if (sheet_ && sheet_->isVisible()) sheet_->close();
        return;
    }
    // A repeated request brings the open sheet forward, which keeps the name being typed.
    if (sheet_) {
        sheet_->raise();
        return;
    }
    const PartPromptSheet::Prompt prompt{
        QString::fromUtf8(ProjectPickerMenu::kNewProjectTitle), QString::fromUtf8(ProjectPickerMenu::kNamePrompt),
        QString::fromUtf8(ProjectPickerMenu::kNewProjectFooter), QString::fromUtf8(ProjectPickerMenu::kCreate), true};
    QPointer<ProjectPickerState> state(state_);
    sheet_ = new PartPromptSheet(
        prompt, [state] { return state ? state->newName() : QString(); },
        [state](const QString& name) {
            if (state) state->setNewName(name);
        },
        [state] {
            if (state) auto creating = state->create();
        },
        window());
    sheet_->setObjectName(QStringLiteral("newProjectSheet"));
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes however the sheet is closed, so naming is reset after cancelling as well as
    // after creating.
    connect(sheet_, &QDialog::finished, this, [state] {
        if (state) state->setNaming(false);
    });
    sheet_->open();
}

void ProjectPicker::presentDeletion() {
    const std::optional<Project>& deleting = state_->deleting();
    if (!deleting) {
        if (alert_ && alert_->isVisible()) alert_->close();
        return;
    }
    // Unlike the naming sheet, an open question is replaced, since it names one particular
    // project. It is disconnected before closing so that its finished signal does not answer for
    // the earlier project.
    if (alert_) {
        alert_->disconnect(this);
        alert_->close();
    }
    const QString title = ProjectPickerMenu::deleteQuestion(QString::fromStdString(deleting->name));
    alert_ = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, window());
    alert_->setObjectName(QStringLiteral("deleteProjectAlert"));
    // The title contains the project's name; as plain text, markup characters in it are shown
    // literally.
    alert_->setTextFormat(Qt::PlainText);
    alert_->setWindowModality(Qt::WindowModal);
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    PlainMessageText::setInformative(*alert_, QString::fromUtf8(ProjectPickerMenu::kDeleteMessage));
    QPushButton* remove = alert_->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Deleting cannot be undone: Return and Escape both keep the project.
    alert_->setDefaultButton(cancel);
    alert_->setEscapeButton(cancel);
    QPointer<ProjectPickerState> state(state_);
    QPointer<QMessageBox> alert(alert_);
    // `deleting` refers to the state's own value, which may change before the answer, so the id is
    // copied.
    const std::string presented = deleting->id;
    connect(alert_, &QDialog::finished, this, [state, alert, remove, presented] {
        if (!state) return;
        state->answerDeletion(presented, alert && alert->clickedButton() == remove);
    });
    alert_->open();
}

}  // namespace tolvan::ui
