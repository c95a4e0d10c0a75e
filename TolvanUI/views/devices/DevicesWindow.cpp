/*
 * Shows the paired devices and what they may do, as two framed lists that mirror a DevicesModel.
 * User actions go to the model, and the model's change signals come back to rebuild a list or to
 * open or close a prompt, so the window keeps no copy of the device data. The rename and remove
 * dialogs follow the model's renaming and removing state, and each reports its outcome through its
 * finished signal. The model is held by reference and must outlive the window.
 */
#include "TolvanUI/views/devices/DevicesWindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "TolvanUI/models/devices/DevicesModel.h"
#include "TolvanUI/views/design/sheets/EscapeCloses.h"
#include "TolvanUI/views/design/text/PlainMessageText.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/theme/SymbolPainter.h"

namespace tolvan::ui {
namespace {

using Tone = HostPalette::Tone;

QLabel* devicesLabel(const QString& text, int pixels, Tone tone, QFont::Weight weight = QFont::Normal) {
    return HostPalette::label(text, pixels, tone, false, weight);
}

// Button texts treat a single & as the mark of a shortcut key, so it is doubled to show as itself:
// "A&B" becomes "A&&B", which is drawn as "A&B".
QString buttonText(const QString& text) { return QString(text).replace(u'&', QStringLiteral("&&")); }

// Empties a layout but keeps the layout itself for refilling. An item does not own its widget, so
// the widget is deleted separately. Nested layouts are emptied first, since their widgets belong
// to the surrounding frame and would stay visible on it if only the layout were deleted.
void clearDevicesLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        if (QLayout* inner = item->layout()) clearDevicesLayout(inner);
        delete item;
    }
}

// Returns a frame without a parent, which the caller must add to a layout, and points content at
// the layout inside it. The constructor passes rows_ and grants_ here, so both are set before the
// first rebuild.
QFrame* section(QVBoxLayout*& content) {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    content = new QVBoxLayout(frame);
    content->setContentsMargins(12, 8, 12, 8);
    content->setSpacing(4);
    return frame;
}

}  // namespace

DevicesWindow::DevicesWindow(DevicesModel& model, std::function<void(QWidget*)> openPairing, QWidget* parent)
    : QWidget(parent), model_(model), openPairing_(std::move(openPairing)) {
    setObjectName(QStringLiteral("devicesWindow"));
    setWindowTitle(QStringLiteral("Devices"));
    EscapeCloses::install(this);
    setMinimumSize(620, 440);
    resize(680, 560);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(20, 16, 20, 16);
    form->setSpacing(8);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    auto* header = new QHBoxLayout;
    header->addWidget(devicesLabel(QStringLiteral("Paired Devices"), 13, Tone::Primary, QFont::DemiBold));
    header->addStretch();
    auto* pair = new QPushButton(QStringLiteral("Pair a Device"));
    pair->setObjectName(QStringLiteral("pairDevice"));
    pair->setAutoDefault(false);
    connect(pair, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and then the button does nothing. It is given this window as
        // its argument.
        if (openPairing_) openPairing_(this);
    });
    header->addWidget(pair);
    form->addLayout(header);
    form->addWidget(section(rows_));
    form->addWidget(devicesLabel(QStringLiteral("Each device has its own key. Remove revokes it, and the device must "
                                                "pair again."),
                                 11, Tone::Secondary));
    form->addSpacing(12);
    form->addWidget(devicesLabel(QStringLiteral("What Devices May Do"), 13, Tone::Primary, QFont::DemiBold));
    form->addWidget(section(grants_));
    form->addWidget(devicesLabel(QStringLiteral("Set per project in Projects, per connection in its sheet. What they "
                                                "did shows under Server."),
                                 11, Tone::Secondary));
    // The stretch takes the spare height, so short lists stay at the top instead of spreading out.
    form->addStretch();

    connect(&model_, &DevicesModel::rowsChanged, this, &DevicesWindow::rebuildRows);
    connect(&model_, &DevicesModel::grantsChanged, this, &DevicesWindow::rebuildGrants);
    connect(&model_, &DevicesModel::renamingChanged, this, &DevicesWindow::showRename);
    connect(&model_, &DevicesModel::removingChanged, this, &DevicesWindow::showRemove);
    // The signals report later changes only, so both lists are filled once here from what the
    // model already holds.
    rebuildRows();
    rebuildGrants();
}

DevicesWindow::~DevicesWindow() = default;

void DevicesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The model is told about showing here and about hiding in hideEvent. Events the window system
    // sends by itself, for example on minimising, are passed on as well, so the model may hear
    // both several times in the window's life.
    model_.appeared();
}

void DevicesWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_.disappeared();
}

void DevicesWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        HostPalette::applyTones(this);
        // Icon pixmaps, the presence dot and the pill's border carry colours fixed when they were
        // built, so new tones on the labels are not enough and both lists are built again.
        rebuildRows();
        rebuildGrants();
    }
}

void DevicesWindow::rebuildRows() {
    // The list is always rebuilt whole. Pointers to row widgets therefore do not survive a change
    // of rows or palette; find them again by object name.
    clearDevicesLayout(rows_);
    const bool dark = HostPalette::isDark(this);
    const std::vector<DeviceRowData> rows = model_.rows();
    if (rows.empty()) {
        rows_->addWidget(
            devicesLabel(QStringLiteral("No device is paired with this computer yet."), 12, Tone::Secondary));
        return;
    }
    for (const DeviceRowData& device : rows) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("device:") + device.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(12);

        auto* icon = new QLabel;
        icon->setFixedWidth(30);
        icon->setAlignment(Qt::AlignCenter);
        const QColor iconColor = device.online ? HostPalette::staged(dark) : HostPalette::secondaryText(dark);
        // The device pixel ratio is passed along so that the 16-pixel symbol stays sharp on a
        // scaled screen.
        icon->setPixmap(SymbolPainter::icon(device.symbolName, iconColor, 16, devicePixelRatioF()).pixmap(16, 16));
        line->addWidget(icon);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* name = devicesLabel(device.name, 12, Tone::Primary, QFont::Medium);
        name->setObjectName(QStringLiteral("deviceName"));
        texts->addWidget(name);
        texts->addWidget(devicesLabel(device.detail, 11, Tone::Secondary));
        line->addLayout(texts);
        line->addStretch();

        QLabel* presence = devicesLabel(device.presence, 11, device.online ? Tone::Primary : Tone::Secondary);
        // Only the online form is rich text, for the coloured dot, so the presence text must be
        // escaped here. Both values go into one arg call, which fills the places in a single pass:
        // a "%1" inside the presence text is left as it is.
        if (device.online) {
            presence->setTextFormat(Qt::RichText);
            presence->setText(QStringLiteral("<span style=\"color:%1\">●</span>&nbsp;%2")
                                  .arg(HostPalette::staged(dark).name(), device.presence.toHtmlEscaped()));
        }
        presence->setObjectName(QStringLiteral("presence"));
        presence->setToolTip(device.networkText.toHtmlEscaped());
        line->addWidget(presence);

        // The handlers below run long after this loop, so they capture a copy of the id and not
        // the row data, which is gone when the function returns.
        const QString id = device.id;
        if (device.online) {
            auto* disconnect = new QPushButton(QStringLiteral("Disconnect"));
            disconnect->setObjectName(QStringLiteral("disconnect"));
            disconnect->setAutoDefault(false);
            disconnect->setToolTip(
                QStringLiteral("Closes its connections now. The device may connect again with its key."));
            connect(disconnect, &QPushButton::clicked, this, [this, id] { model_.disconnect(id); });
            line->addWidget(disconnect);
        }

        auto* more = new QToolButton;
        more->setObjectName(QStringLiteral("more"));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        more->setIcon(
            SymbolPainter::icon(QStringLiteral("ellipsis"), HostPalette::secondaryText(dark), 16, devicePixelRatioF()));
        more->setAccessibleName(device.moreLabel);
        // setMenu does not take ownership, so the button is made the menu's parent and the menu
        // goes away with its row.
        auto* menu = new QMenu(more);
        QAction* disconnectItem =
            menu->addAction(QStringLiteral("Disconnect"), this, [this, id] { model_.disconnect(id); });
        // The menu keeps this entry for an offline device but greys it out, while the separate
        // button above is left out altogether.
        disconnectItem->setEnabled(device.online);
        menu->addAction(QStringLiteral("Rename…"), this, [this, id] { model_.beginRename(id); });
        menu->addSeparator();
        menu->addAction(QStringLiteral("Remove…"), this, [this, id] { model_.beginRemove(id); });
        more->setMenu(menu);
        line->addWidget(more);

        rows_->addWidget(row);
    }
}

void DevicesWindow::rebuildGrants() {
    clearDevicesLayout(grants_);
    const bool dark = HostPalette::isDark(this);
    // Puts the label and the value straight into a nested layout without a row widget, which is
    // why clearing this list has to descend into inner layouts.
    const auto addRow = [&](const QString& label, QWidget* value) {
        auto* line = new QHBoxLayout;
        line->addWidget(devicesLabel(label, 12, Tone::Primary));
        line->addStretch();
        line->addWidget(value);
        grants_->addLayout(line);
    };
    // This row does not depend on the grants, so the section has a line even when the model
    // returns none.
    QLabel* readOnly = devicesLabel(QStringLiteral("Read-only"), 12, Tone::Secondary);
    readOnly->setObjectName(QStringLiteral("grantValue"));
    addRow(model_.readOnlyLabel(), readOnly);
    for (const DeviceGrant& grant : model_.grants()) {
        auto* value = new QWidget;
        value->setObjectName(QStringLiteral("grantValue"));
        auto* line = new QHBoxLayout(value);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        if (grant.runsCode) {
            QLabel* pill = devicesLabel(QStringLiteral("Runs code"), 10, Tone::Warning, QFont::Medium);
            pill->setObjectName(QStringLiteral("runsCode"));
            pill->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 7px; padding: 0 5px;")
                                    .arg(HostPalette::warning(dark).name()));
            line->addWidget(pill);
        }
        line->addWidget(devicesLabel(grant.what, 12, Tone::Secondary));
        addRow(grant.name, value);
    }
}

// Null while no rename prompt is open. The prompt holds a single line edit, so a search by type
// finds the right one.
QLineEdit* DevicesWindow::renameField() const {
    return renamePrompt_ ? renamePrompt_->findChild<QLineEdit*>() : nullptr;
}

// Brings the prompt in line with the model: it opens when a rename begins and closes when the
// model has none.
void DevicesWindow::showRename() {
    if (!model_.renaming()) {
        // Closing a visible dialog rejects it, so its finished handler calls cancelRename although
        // the model's rename is already over.
        if (renamePrompt_) renamePrompt_->close();
        return;
    }
    // A repeated signal leaves the open prompt alone, so a half-typed name is not lost.
    if (renamePrompt_) return;
    auto* prompt = new QDialog(this);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->setWindowModality(Qt::WindowModal);
    prompt->setObjectName(QStringLiteral("renamePrompt"));
    prompt->setFixedWidth(420);
    prompt->setWindowTitle(DevicesModel::renameTitle(*model_.renaming()));
    auto* layout = new QVBoxLayout(prompt);
    layout->addWidget(devicesLabel(DevicesModel::renameTitle(*model_.renaming()), 13, Tone::Primary, QFont::DemiBold));
    auto* field = new QLineEdit(QString::fromStdString(model_.renaming()->name));
    field->setPlaceholderText(QStringLiteral("Name"));
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox;
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* rename = buttons->addButton(QStringLiteral("Rename"), QDialogButtonBox::AcceptRole);
    cancel->setAutoDefault(false);
    rename->setDefault(true);
    // textChanged fires only on edits, so the button's first state is worked out here from the
    // same rule.
    rename->setEnabled(DevicesModel::canRename(field->text()));
    connect(field, &QLineEdit::textChanged, rename,
            [rename](const QString& text) { rename->setEnabled(DevicesModel::canRename(text)); });
    connect(buttons, &QDialogButtonBox::accepted, prompt, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, prompt, &QDialog::reject);
    layout->addWidget(buttons);
    connect(prompt, &QDialog::finished, this, [this, field](int result) {
        // Any way of closing ends the prompt; only Rename sends the name.
        if (result == QDialog::Accepted) model_.rename(field->text());
        else model_.cancelRename();
    });
    renamePrompt_ = prompt;
    // open() returns at once; the outcome arrives through the finished handler above.
    prompt->open();
}

// Follows the model's removing state in the same way as showRename follows renaming.
void DevicesWindow::showRemove() {
    if (!model_.removing()) {
        if (removeQuestion_) removeQuestion_->close();
        return;
    }
    if (removeQuestion_) return;
    // The id is taken when the question opens and kept for the answer, so a confirmation applies
    // to the device that was asked about even if the model's state has changed by then.
    const QString id = QString::fromStdString(model_.removing()->id);
    // No stock icon: the program's other questions carry none either.
    auto* question =
        new QMessageBox(QMessageBox::NoIcon, model_.removeTitle(), model_.removeTitle(), QMessageBox::NoButton, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setObjectName(QStringLiteral("removeQuestion"));
    question->setTextFormat(Qt::PlainText);
    // The message names the device as it named itself.
    PlainMessageText::setInformative(*question, model_.removeMessage());
    QPushButton* remove = question->addButton(buttonText(model_.removeButton()), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmRemove"));
    QPushButton* cancel = question->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // A destructive question never removes on Return or Escape.
    question->setDefaultButton(cancel);
    // Closing the box by its window control counts as this button too, so that path also ends in
    // cancelRemove.
    question->setEscapeButton(cancel);
    // The clicked button is compared, not the result code, because custom buttons have no standard
    // code to test. Anything other than the remove button cancels.
    connect(question, &QMessageBox::finished, this, [this, question, remove, id] {
        if (question->clickedButton() == remove) model_.confirmRemove(id);
        else model_.cancelRemove();
    });
    removeQuestion_ = question;
    question->open();
}

}  // namespace tolvan::ui
