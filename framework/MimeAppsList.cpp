#include "MimeAppsList.h"

#include <QByteArrayList>
#include <optional>

namespace {

const QByteArray kGroup = QByteArrayLiteral("[Default Applications]");

struct Entry {
    qsizetype line = -1; // index of its line
    QByteArray value;    // trimmed
};

// The file as lines, each with its own line ending, so that joining gives it back.
QByteArrayList SplitLines(const QByteArray& content)
{
    QByteArrayList lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        lines.append(content.mid(start, end - start));
        start = end;
    }
    return lines;
}

bool IsGroupHeader(const QByteArray& line)
{
    return line.trimmed().startsWith('[');
}

// The line of the group header, if the file has the group.
std::optional<qsizetype> FindGroup(const QByteArrayList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == kGroup)
            return i;
    }
    return std::nullopt;
}

// The first entry for key within the group that starts at line group.
std::optional<Entry> FindEntry(const QByteArrayList& lines, qsizetype group, const QByteArray& key)
{
    for (qsizetype i = group + 1; i < lines.size() && !IsGroupHeader(lines[i]); ++i) {
        qsizetype equals = lines[i].indexOf('=');
        if (equals > 0 && lines[i].left(equals).trimmed() == key)
            return Entry{i, lines[i].mid(equals + 1).trimmed()};
    }
    return std::nullopt;
}

// The line after the last entry of the group, so that an added entry joins it rather than
// the blank lines that separate it from the next group.
qsizetype EndOfGroup(const QByteArrayList& lines, qsizetype group)
{
    qsizetype end = group + 1;
    for (qsizetype i = group + 1; i < lines.size() && !IsGroupHeader(lines[i]); ++i) {
        if (!lines[i].trimmed().isEmpty())
            end = i + 1;
    }
    return end;
}

bool EndsWithNewline(const QByteArrayList& lines)
{
    return lines.isEmpty() || lines.last().endsWith('\n');
}

} // namespace

QByteArray WithDefaultApplication(const QByteArray& content, const QString& mimeType,
                                  const QString& desktopId)
{
    QByteArrayList lines = SplitLines(content);
    const QByteArray entry = mimeType.toUtf8() + '=' + desktopId.toUtf8() + '\n';
    std::optional<qsizetype> group = FindGroup(lines);
    if (!group) {
        if (!EndsWithNewline(lines))
            lines.last().append('\n');
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append("\n");
        lines.append(kGroup + '\n');
        lines.append(entry);
        return lines.join();
    }
    if (FindEntry(lines, *group, mimeType.toUtf8()))
        return content;
    qsizetype at = EndOfGroup(lines, *group);
    if (!lines[at - 1].endsWith('\n'))
        lines[at - 1].append('\n');
    lines.insert(at, entry);
    return lines.join();
}

QByteArray WithoutDefaultApplication(const QByteArray& content, const QString& mimeType,
                                     const QString& desktopId)
{
    QByteArrayList lines = SplitLines(content);
    std::optional<qsizetype> group = FindGroup(lines);
    if (!group)
        return content;
    std::optional<Entry> entry = FindEntry(lines, *group, mimeType.toUtf8());
    const QByteArray ours = desktopId.toUtf8();
    if (!entry || (entry->value != ours && entry->value != ours + ';'))
        return content;
    lines.removeAt(entry->line);
    QByteArray rest = lines.join();
    return rest.trimmed() == kGroup ? QByteArray() : rest;
}
