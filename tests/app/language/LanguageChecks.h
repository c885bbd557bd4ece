// What the language tests look for in what the program shows: Chinese characters left in
// an English text, the accelerator letters of a menu, and texts their widgets cut.
#pragma once

#include "TextFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>

// Any Han character, or the CJK punctuation that comes with them.
inline bool HasChinese(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) ||
            (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// The letter after a single "&", lower-cased; none when the text has no accelerator.
inline QChar AcceleratorOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// The items of a menu whose accelerator letter another item of it has already.
inline QStringList SharedAccelerators(const QList<QAction*>& actions)
{
    QStringList clashes;
    QString seen;
    for (const QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QChar letter = AcceleratorOf(action->text());
        if (letter.isNull())
            continue;
        if (seen.contains(letter))
            clashes << action->text();
        seen += letter;
    }
    return clashes;
}

// The shown texts of a window and its children (captions, labels, buttons, group titles,
// placeholders, tooltips), each with what cuts it: "" when it fits.
struct ShownText {
    QString text;
    QString cut;
};

inline QList<ShownText> ShownTexts(QWidget& window)
{
    QList<ShownText> texts{{window.windowTitle(), {}}};
    const auto fits = [](const QWidget& widget, const QString& text) {
        // A widget shows its text whole only at the size it asks for, or more.
        return text.isEmpty() || TextWidthNeeded(widget) <= widget.width()
                   ? QString()
                   : QStringLiteral("%1 needs %2 pixels, has %3")
                         .arg(widget.metaObject()->className())
                         .arg(TextWidthNeeded(widget))
                         .arg(widget.width());
    };
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&window))
            continue;
        if (!child->toolTip().isEmpty())
            texts.append(ShownText{child->toolTip(), {}});
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap())
            texts.append(ShownText{label->text(), fits(*label, label->text())});
        else if (label)
            texts.append(ShownText{label->text(), {}});
        else if (auto* button = qobject_cast<QAbstractButton*>(child))
            texts.append(ShownText{button->text(), fits(*button, button->text())});
        else if (auto* group = qobject_cast<QGroupBox*>(child))
            texts.append(ShownText{group->title(), fits(*group, group->title())});
        else if (auto* edit = qobject_cast<QLineEdit*>(child))
            texts.append(ShownText{edit->placeholderText(), {}});
    }
    return texts;
}
