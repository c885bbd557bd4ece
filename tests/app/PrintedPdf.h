// What a PDF file Qt printed says, read back with pdftotext (poppler-utils): its lines,
// page by page, each with where it starts.
#pragma once

#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

struct PrintedLine {
    int page = 0;   // from 1
    qreal left = 0; // where its first word starts, in points from the page's left edge
    QString text;   // its words, one space between each two
};

// Every line of the file, top to bottom, page after page; empty (and the test failed)
// when it cannot be read.
inline QList<PrintedLine> ReadPrintedLines(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        QTest::qFail("pdftotext is not installed (scripts/install-deps.sh installs it)", __FILE__,
                     __LINE__);
        return {};
    }
    QProcess run;
    run.start(tool, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("pdftotext failed on %1").arg(pdf)), __FILE__,
                     __LINE__);
        return {};
    }

    // Words of one line share their top; a page's lines are ordered by it.
    std::map<std::pair<int, qint64>, std::pair<qreal, QStringList>> lines;
    QXmlStreamReader xml(run.readAllStandardOutput());
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const qreal left = xml.attributes().value(QLatin1String("xMin")).toDouble();
            const qreal top = xml.attributes().value(QLatin1String("yMin")).toDouble();
            auto& line = lines[{page, std::llround(top * 10)}];
            if (line.second.isEmpty())
                line.first = left;
            line.first = std::min(line.first, left);
            line.second << xml.readElementText();
        }
    }
    QList<PrintedLine> printed;
    for (const auto& [at, line] : lines)
        printed.push_back({at.first, line.first, line.second.join(u' ')});
    return printed;
}
