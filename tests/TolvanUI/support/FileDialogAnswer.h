#pragma once
// Answers the file dialog a picker has open, the way a person does: types a
// path into its name field and presses Return, or presses Escape. For the
// suites that run widgets; GUI thread only.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace tolvan::testing {

// The visible file dialog, if one is open.
inline QFileDialog* openFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// Types `path` and presses Return; false when no dialog is open.
inline bool chooseInFileDialog(const QString& path) {
    QFileDialog* dialog = openFileDialog();
    if (!dialog) return false;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return false;
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    return true;
}

// Presses Escape; false when no dialog is open.
inline bool cancelFileDialog() {
    QFileDialog* dialog = openFileDialog();
    if (!dialog) return false;
    QTest::keyClick(dialog, Qt::Key_Escape);
    return true;
}

}  // namespace tolvan::testing
