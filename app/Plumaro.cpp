#include "Plumaro.h"

#include "DialogStyle.h"
#include "DialogUnits.h"
#include "Fonts.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

// The picture lives in the resources library, which is linked statically, so its data
// must be registered by hand before the first use. (Outside any namespace, as the
// registration function it names is.)
static void RegisterAboutPicture()
{
    Q_INIT_RESOURCE(about);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    static const bool registered = (RegisterAboutPicture(), true);
    Q_UNUSED(registered);

    // No caption bar, but a frame the user can size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("关于 Plumaro"));
    setFont(cjkFontInPoints(QStringLiteral("宋体"), 12));
    applyDialogStyle(*this);
    createControls();
}

void CAboutDlg::createControls()
{
    const DialogUnits units(font());
    resize(units.toPixels(QSize(207, 111)));

    auto* ok = new QPushButton(QStringLiteral("确    定"), this);
    ok->setObjectName(QLatin1String(kOkButtonName));
    units.place(*ok, 84, 90, 48, 14);
    // Enter closes the box whichever control has the focus, as IDOK always did.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);

    // The picture keeps its own size.
    auto* picture = new QLabel(this);
    const QPixmap pixmap(QStringLiteral(":/about/plumaro-about.png"));
    picture->setPixmap(pixmap);
    picture->setGeometry(QRect(units.toPixels(QRect(7, 7, 0, 0)).topLeft(), pixmap.size()));

    auto addLabel = [&](const QString& text, int x, int y, int width, int height) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        units.place(*label, x, y, width, height);
        // The texts are ours and may not fit the fields they were laid out for: a line
        // grows to its text, within the box, rather than lose its end.
        const int fitting = std::max(label->width(), label->sizeHint().width());
        label->resize(std::min(fitting, this->width() - label->x()), label->height());
    };
    addLabel(QStringLiteral("笔记编辑器 Plumaro 1.0"), 99, 24, 101, 17);
    addLabel(QStringLiteral("Plumaro developers"), 121, 43, 60, 13);
    addLabel(QStringLiteral("https://plumaro.example.org"), 97, 62, 103, 12);
    ok->setFocus();
}

void CAboutDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}
