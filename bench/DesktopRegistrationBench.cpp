// What the desktop registration costs at every start: once everything is in place it
// only reads the files back and looks through the MIME globs.
#include "DesktopRegistration.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

DesktopRegistration Registration(const QTemporaryDir& root)
{
    DesktopFolders folders = DesktopFolders::FromEnvironment(); // the system's own globs
    folders.dataHome = root.path() + "/data";
    folders.configHome = root.path() + "/config";
    DesktopRegistration registration(QStringLiteral("/usr/bin/plumaro"), folders);
    registration.setToolRunner([](const QString&, const QStringList&) {});
    return registration;
}

void BM_RegisterFirstStart(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        DesktopRegistration registration = Registration(root);
        state.ResumeTiming();
        registration.registerForUser();
    }
}
BENCHMARK(BM_RegisterFirstStart)->Unit(benchmark::kMillisecond);

void BM_RegisterUnchanged(benchmark::State& state)
{
    QTemporaryDir root;
    DesktopRegistration registration = Registration(root);
    registration.registerForUser();
    for (auto _ : state)
        registration.registerForUser();
}
BENCHMARK(BM_RegisterUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
