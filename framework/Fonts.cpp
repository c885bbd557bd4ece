#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// Families that stand in for the Windows ones, best first. Serif faces for the Song
// family, sans faces for the rest; any installed Simplified Chinese family comes after.
QStringList StandInsFor(const QString& wantedFamily)
{
    static const QStringList serif{
        QStringLiteral("Noto Serif CJK SC"),
        QStringLiteral("Source Han Serif SC"),
        QStringLiteral("AR PL UMing CN"),
        QStringLiteral("AR PL SungtiL GB"),
    };
    static const QStringList sans{
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"),  QStringLiteral("WenQuanYi Zen Hei"),
        QStringLiteral("Droid Sans Fallback"), QStringLiteral("AR PL UKai CN"),
    };
    static const QStringList songFamilies{QStringLiteral("宋体"), QStringLiteral("新宋体"),
                                          QStringLiteral("SimSun"), QStringLiteral("NSimSun")};
    const bool wantsSerif = songFamilies.contains(wantedFamily, Qt::CaseInsensitive);
    // The other style follows as a second choice. For "SimSun" with only Noto Sans CJK SC
    // installed, all the serif names miss and the sans list supplies the match.
    QStringList standIns = wantsSerif ? serif + sans : sans + serif;
    // Families already listed above may appear again; that does no harm, because the search stops
    // at the first match.
    standIns += QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return standIns;
}

} // namespace

QString resolveFontFamily(const QString& wantedFamily)
{
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(wantedFamily, Qt::CaseInsensitive))
        return wantedFamily;
    for (const QString& standIn : StandInsFor(wantedFamily)) {
        if (installed.contains(standIn, Qt::CaseInsensitive))
            return standIn;
    }
    return wantedFamily;
}

QFont cjkFontInPoints(const QString& wantedFamily, int pointSize)
{
    QFont font(resolveFontFamily(wantedFamily));
    font.setPointSize(pointSize);
    return font;
}

QFont cjkFontInPixels(const QString& wantedFamily, int pixelSize)
{
    QFont font(resolveFontFamily(wantedFamily));
    // A pixel size leaves the font without a point size, and printing relies on this: PrinterFont
    // rescales only fonts whose pixelSize() is positive.
    font.setPixelSize(pixelSize);
    return font;
}
