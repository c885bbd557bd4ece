// Looking into our dialogs from tests: labels by their text, the Tab chain as the user
// walks it, where a control should stand in pixels, and the boxes they refuse with.
#pragma once

#include "DialogUnits.h"
#include "Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QTest>

// The label showing exactly that text; null when there is none.
inline QLabel* labelWithText(const QWidget& dialog, const QString& text)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

// Shows the dialog, then presses Tab count times, recording where the focus stands
// before each press. The dialog must be active for the keys to reach it.
inline QList<QWidget*> walkTabChain(QDialog& dialog, int count)
{
    dialog.show();
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog))
        return {};
    QList<QWidget*> visited;
    for (int i = 0; i < count; ++i) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return visited;
}

// The pixel rectangle of a template rectangle in the dialog's own font.
inline QRect expectedGeometry(const QWidget& dialog, int x, int y, int width, int height)
{
    return DialogUnits(dialog.font()).toPixels(QRect(x, y, width, height));
}

// A box with only OK and no icon, the form every refusal takes.
inline void expectOkBox(const PromptMessage& box, const QString& text, const QString& caption,
                        const QWidget* owner)
{
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, owner);
}
