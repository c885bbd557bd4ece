// The floor for the whole-program benchmark: a plain Qt program that reads an index
// into a QTreeWidget and shows it, with nothing of Plumaro in it. A node's parent is the
// first earlier node whose full path ("position/name") is the node's position.
//
//   bench_plain_tree_widget INDEX
//
// Prints shown_epoch_ns (the tree's first paint done), open_cpu_ms (processor time
// from main() to then) and rss_mb (peak resident memory then), and ends.
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace {

double ProcessMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

void Fill(QTreeWidget& tree, const QByteArray& bytes)
{
    QStringDecoder decode("GB18030");
    QHash<QByteArray, QTreeWidgetItem*> byFullPath;
    QList<QTreeWidgetItem*> topLevel;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        const QByteArray position = fields.value(0);
        const QByteArray name = fields.value(1);
        QTreeWidgetItem* parent = position.isEmpty() ? nullptr : byFullPath.value(position);
        if (!position.isEmpty() && !parent)
            continue; // no parent: not shown
        auto* item = new QTreeWidgetItem(QStringList(decode(name)));
        if (parent)
            parent->addChild(item);
        else
            topLevel.append(item);
        byFullPath.insert(position + '/' + name, item);
    }
    tree.addTopLevelItems(topLevel);
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, [] {
                const auto shown = std::chrono::system_clock::now().time_since_epoch();
                rusage usage{};
                ::getrusage(RUSAGE_SELF, &usage);
                std::printf("shown_epoch_ns=%lld\nopen_cpu_ms=%.1f\nrss_mb=%.1f\n",
                            static_cast<long long>(std::chrono::nanoseconds(shown).count()),
                            ProcessMilliseconds(), static_cast<double>(usage.ru_maxrss) / 1024.0);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s INDEX\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    Fill(tree, file.readAll());
    FirstPaint firstPaint;
    tree.viewport()->installEventFilter(&firstPaint);
    tree.resize(800, 600);
    tree.show();
    return QApplication::exec();
}
