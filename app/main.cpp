// The program's entry: the real prompts, the application object, the event loop.
#include "Plumaro.h"
#include "PrintPrompt.h"
#include "QtPrompts.h"
#include "files/OpenFileLimit.h"

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[])
{
    // A full disk or a file-size limit must fail the write with an error the user is
    // told about, not end the program with a signal.
    std::signal(SIGXFSZ, SIG_IGN);
    // A search opens many notes while a save may need descriptors of its own.
    RaiseOpenFileLimit();

    QApplication application(argc, argv);
    // Only the Exit command and the close question end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets the desktop match the windows with our desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("plumaro"));

    QtPrompts prompts;
    QtPrintPrompt printPrompt;
    CPlumaroApp app(prompts, printPrompt);
    app.setRegistersWithDesktop(true);
    app.setThinsHistory(true);
    QObject::connect(&app, &CPlumaroApp::quitRequested, &application,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (app.InitInstance(arguments))
        QApplication::exec();
    return app.ExitInstance();
}
