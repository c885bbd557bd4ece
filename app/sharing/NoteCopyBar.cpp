/*
 * Lays out a line of text and four buttons in a coloured strip and passes each click on as a
 * signal of its own. The bar does nothing to the copy itself; that is left to whoever connects to
 * the signals.
 */
#include "NoteCopyBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

NoteCopyBar::NoteCopyBar(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    // A child widget does not paint its background by default, so the colour set below would not
    // show.
    setAutoFillBackground(true);
    // A message bar's colour, so that it is not taken for part of the note.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    // Fixed along with the light background: a dark theme's light text would be hard to read on
    // it.
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* text =
        new QLabel(QCoreApplication::translate("NoteCopyBar", "此节点文件有冲突副本。"), this);
    text->setObjectName(QStringLiteral("IDC_COPY_TEXT"));
    layout->addWidget(text, 1);
    connect(AddButton(QCoreApplication::translate("NoteCopyBar", "比较"), kCompareName),
            &QPushButton::clicked, this, &NoteCopyBar::compareClicked);
    connect(AddButton(QCoreApplication::translate("NoteCopyBar", "用副本"), kUseCopyName),
            &QPushButton::clicked, this, &NoteCopyBar::useCopyClicked);
    connect(AddButton(QCoreApplication::translate("NoteCopyBar", "合并到当前"), kMergeName),
            &QPushButton::clicked, this, &NoteCopyBar::mergeClicked);
    connect(AddButton(QCoreApplication::translate("NoteCopyBar", "移到回收站"), kTrashName),
            &QPushButton::clicked, this, &NoteCopyBar::trashClicked);
}

// Needs the layout to exist already, so the constructor creates it first. The button is returned
// for its click to be connected.
QPushButton* NoteCopyBar::AddButton(const QString& text, const char* name)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    // The editor keeps the focus: the bar is looked at, not typed into.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}
