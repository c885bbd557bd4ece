/*
 * Renders SVG files at the pixel size they are shown at, either at once or through an icon engine
 * that QIcon calls on demand. The engine picks the light or dark path by the palette at each
 * request, and looks in QPixmapCache before it renders. Where a pixel ratio applies, the picture
 * is made larger by it and then marked with it, so that it keeps its logical size.
 */
#include "VectorPicture.h"

#include "PaletteTone.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

// A file that cannot be read gives a fully transparent pixmap of the size asked for. The drawing
// is stretched over the whole pixmap, so keeping its proportions is up to the caller.
QPixmap Rendered(const QString& path, const QSize& pixels)
{
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}

class VectorIconEngine : public QIconEngine {
public:
    VectorIconEngine(QString light, QString dark)
        : m_light(std::move(light)), m_dark(std::move(dark))
    {}

    QIconEngine* clone() const override { return new VectorIconEngine(m_light, m_dark); }

    QString key() const override { return QStringLiteral("VectorIconEngine"); }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return naturalSize().scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const QSize pixels = naturalSize().scaled(size, Qt::KeepAspectRatio);
        if (pixels.isEmpty())
            return {};
        const QString& path = shownPath();
        // The path tells light from dark, so both variants can stay cached side by side. The size
        // is the fitted one: for a square picture, requests for 100x40 and 40x40 share one entry.
        const QString key = QStringLiteral("plumaro-vector:%1:%2x%3:%4")
                                .arg(path)
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(int(mode));
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        pixmap = Rendered(path, pixels);
        // Greyed and selected pictures are made as the style makes them from any picture.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // Only a QApplication has a style; under a plain QGuiApplication the normal picture
            // serves for all modes.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // A 16x16 rectangle at ratio 1.5 asks for 24x24 pixels, which the ratio set below turns
        // back into 16x16 logical ones.
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        const QSize shown = picture.deviceIndependentSize().toSize();
        // The picture keeps its proportions and is centred: one twice as wide as high fills 16x8
        // of a 16x16 rectangle, 4 below its top.
        const QPoint corner(rect.x() + (rect.width() - shown.width()) / 2,
                            rect.y() + (rect.height() - shown.height()) / 2);
        painter->drawPixmap(corner, picture);
    }

    bool isNull() override { return m_light.isEmpty(); }

private:
    // The dark variant is asked for at each drawing, so that a palette changed while the
    // program runs takes the other one at the next repaint.
    const QString& shownPath() const
    {
        return !m_dark.isEmpty() && IsDarkPalette(QGuiApplication::palette()) ? m_dark : m_light;
    }

    // The light file alone gives the proportions, for the dark variant too. It is read at the
    // first need and the size is kept.
    QSize naturalSize()
    {
        if (!m_naturalSize.isValid())
            m_naturalSize = QSvgRenderer(m_light).defaultSize();
        return m_naturalSize;
    }

    QString m_light;
    QString m_dark;
    QSize m_naturalSize;
};

} // namespace

QIcon VectorIcon(const QString& path)
{
    // The name a.svg gives a-dark.svg. Whether that file exists is checked once, here, and an
    // empty path tells the engine there is no dark variant.
    const QString dark = path.endsWith(QLatin1String(".svg"))
                             ? path.chopped(4) + QStringLiteral("-dark.svg")
                             : QString();
    return QIcon(
        new VectorIconEngine(path, !dark.isEmpty() && QFile::exists(dark) ? dark : QString()));
}

QPixmap VectorPixmap(const QString& path, const QSize& size, qreal pixelRatio)
{
    // A size of 16x16 at ratio 1.25 is rendered as 20x20 pixels.
    QPixmap pixmap = Rendered(path, (QSizeF(size) * pixelRatio).toSize());
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}
