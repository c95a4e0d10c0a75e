/*
 * Builds a settings form around a command-line tool: a row with its link state and one button, a
 * row with its path, and sections of texts to copy. The form is built once in the constructor;
 * afterwards only the link row and the footer below it change. User actions go to the tool link,
 * whose state, result and busy signals all lead to refresh, which reads the model again and
 * repaints that part.
 */
#include "TolvanUI/views/settings/AgentSettingsPane.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/ToolLink.h"
#include "TolvanUI/models/settings/AgentPane.h"
#include "TolvanUI/views/server/HostPalette.h"

namespace tolvan::ui {
namespace {

// Long paths and commands keep both ends readable.
class MiddleElidedLabel : public QLabel {
public:
    // The full text is kept in whole_ because the label's own text is replaced by the shortened
    // one. Each resize shortens from whole_ again, so a wider label regains what was cut.
    explicit MiddleElidedLabel(QString text) : whole_(std::move(text)) {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setMinimumWidth(40);
        // With the width hint ignored, a long path cannot force the pane wider; the label may
        // shrink to the 40 pixel minimum.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(whole_);
    }
    const QString& whole() const { return whole_; }
    // Measured on the full text: a hint taken from the shortened text would shrink along with it.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(whole_) + 4, QLabel::sizeHint().height()};
    }
    // Shortens at once, since new text alone brings no resize event.
    void setWhole(QString text) {
        whole_ = std::move(text);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(whole_, Qt::ElideMiddle, width())); }
    QString whole_;
};

}  // namespace

AgentSettingsPane::AgentSettingsPane(ToolLink& tool, SystemActions& system, QWidget* parent)
    : SettingsForm(parent), tool_(tool), system_(system) {
    toolSection_ = addSection(QString::fromLatin1(AgentPane::kToolSection));
    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* link = new MiddleElidedLabel({});
        link->setObjectName(QStringLiteral("linkText"));
        linkText_ = link;
        HostPalette::setTone(linkText_, HostPalette::Tone::Secondary);
        linkButton_ = new QPushButton;
        linkButton_->setObjectName(QStringLiteral("linkButton"));
        layout->addWidget(linkText_, 1);
        layout->addWidget(linkButton_);
        QLabel* name = toolSection_->addRow(QStringLiteral("In PATH"), row, true);
        name->setMinimumWidth(90);
        // The action is asked for at the click, not remembered from the last refresh, so it fits
        // the link's state at that moment. An action other than these two does nothing.
        connect(linkButton_, &QPushButton::clicked, this, [this] {
            const ToolLinkRow look = tool_.linkRow();
            if (look.action == ToolLinkRow::Action::Install) tool_.install();
            else if (look.action == ToolLinkRow::Action::Uninstall) tool_.uninstall();
        });
    }
    // The path here and in the agent sections is read during construction; refresh does not update
    // these rows.
    toolSection_->addRow(QStringLiteral("Path"), copyRow(AgentPane::pathRow(tool_.snippetPath())), true);
    toolSection_->setFooter({});

    for (const AgentPaneSection& section : AgentPane::agentSections(tool_.snippetPath())) {
        Section* form = addSection(section.title);
        for (const AgentCopyRow& row : section.rows) form->addRow(row.label, copyRow(row), true)->setMinimumWidth(90);
    }
    finish();

    connect(&tool_, &ToolLink::stateChanged, this, &AgentSettingsPane::refresh);
    connect(&tool_, &ToolLink::resultChanged, this, &AgentSettingsPane::refresh);
    connect(&tool_, &ToolLink::busyChanged, this, &AgentSettingsPane::refresh);
    // The signals report later changes only, so the first fill is done here.
    refresh();
}

QWidget* AgentSettingsPane::copyRow(const AgentCopyRow& row) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("copyRow:") + row.label);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* value = new MiddleElidedLabel(row.value);
    value->setObjectName(QStringLiteral("value"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    value->setFont(mono);
    value->setToolTip(row.help.toHtmlEscaped());
    auto* copy = new QPushButton(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("copy"));
    copy->setToolTip(QString::fromLatin1(AgentPane::kCopyToolTip));
    layout->addWidget(value, 1);
    layout->addWidget(copy);
    // The text is captured by value because `row` is a reference that the button can outlive. What
    // is copied is row.copy, which is separate from the value on display.
    connect(copy, &QPushButton::clicked, this, [this, text = row.copy] { system_.copyText(text); });
    return box;
}

// Asks the tool to look again; what it finds reaches the pane through the signals connected in the
// constructor.
void AgentSettingsPane::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    tool_.refresh();
}

void AgentSettingsPane::refresh() {
    const ToolLinkRow look = tool_.linkRow();
    // The cast relies on the constructor having made linkText_ a MiddleElidedLabel. Calling
    // setText directly would leave whole_ stale, and the next resize would bring the old text
    // back.
    static_cast<MiddleElidedLabel*>(linkText_)->setWhole(look.text);
    linkText_->setToolTip(tool_.explanation().toHtmlEscaped());
    HostPalette::setTone(linkText_, look.danger ? HostPalette::Tone::Danger : HostPalette::Tone::Secondary);
    // An empty button text means that there is nothing to offer, so the button is hidden.
    linkButton_->setVisible(!look.button.isEmpty());
    linkButton_->setText(look.button);
    linkButton_->setToolTip(look.buttonToolTip);
    // Disabled while the tool is busy, so a click cannot start a second operation.
    linkButton_->setEnabled(!tool_.isBusy());
    const AgentPane::Footer footer = AgentPane::footer(tool_.result());
    QLabel* label = toolSection_->setFooter(footer.text);
    HostPalette::setTone(label, footer.danger ? HostPalette::Tone::Danger : HostPalette::Tone::Secondary);
}

}  // namespace tolvan::ui
