#pragma once
// A section heading: the text as given, 11 px semibold, secondary colour,
// recoloured when the theme changes. GUI thread only.

#include <QLabel>

namespace tolvan::ui {

class SectionLabel : public QLabel {
    Q_OBJECT
public:
    explicit SectionLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolor();
};

}  // namespace tolvan::ui
