#include "FileDialogFilters.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QObject>

namespace {

const QString kEveryFileOnWindows = QStringLiteral("*.*");
const QString kEveryFile = QStringLiteral("*");

// The filter with "*.*" among its patterns read as "*", so that names without a dot match
// too (and choosing it gives a proposed name no "*" suffix); other filters as they are.
QString MatchingEveryFile(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(u'(');
    if (open < 0 || !filter.endsWith(u')'))
        return filter;
    QStringList patterns =
        filter.mid(open + 1, filter.size() - open - 2).split(u' ', Qt::SkipEmptyParts);
    if (!patterns.contains(kEveryFileOnWindows))
        return filter;
    for (QString& pattern : patterns) {
        if (pattern == kEveryFileOnWindows)
            pattern = kEveryFile;
    }
    return filter.left(open + 1) + patterns.join(u' ') + u')';
}

// Qt's own dialog lists the filters it was given; once it is built, its list shows the
// labels as written. A dialog of the desktop's makes its own list from the filters.
class FilterLabels : public QObject {
public:
    FilterLabels(QFileDialog& dialog, const QStringList& given, const QStringList& labels)
        : QObject(&dialog), m_given(given), m_labels(labels)
    {
        dialog.installEventFilter(this);
        Relabel(dialog);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            Relabel(*static_cast<QFileDialog*>(watched));
        return false;
    }

private:
    void Relabel(QFileDialog& dialog) const
    {
        for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            if (items != m_given)
                continue;
            for (int i = 0; i < box->count(); ++i)
                box->setItemText(i, m_labels[i]);
        }
    }

    QStringList m_given;
    QStringList m_labels;
};

} // namespace

void SetNameFilters(QFileDialog& dialog, const QStringList& filters)
{
    QStringList given;
    for (const QString& filter : filters)
        given << MatchingEveryFile(filter);
    dialog.setNameFilters(given);
    if (given != filters)
        new FilterLabels(dialog, given, filters);
}
