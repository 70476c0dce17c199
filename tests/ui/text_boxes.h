// Typing into a window's text boxes as the user does: a line edit, or a combo box's edit field.
#pragma once

#include "tests/ui/ui_test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace torumea::testing {

// The box a name types into; null when the window has none of that name.
inline QLineEdit* text_box(QWidget* window, const char* name) {
    auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (auto* combo = window->findChild<QComboBox*>(QString::fromLatin1(name)))
        box = combo->lineEdit();
    return box;
}

// Replaces the box's whole text, key by key.
inline void retype(QLineEdit* box, const QString& text) {
    activate(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

} // namespace torumea::testing
