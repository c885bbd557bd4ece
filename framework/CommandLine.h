// What the program's arguments ask it to do at start.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action {
        NewDocument, // no file: a new, empty index
        OpenFile,    // open fileName
        Print,       // open fileName with the window hidden, print it, end
        PrintTo,     // the same on printerName (driverName and portName are kept as given)
        Unregister,  // remove the desktop registration and the profile, end
    };

    Action action = Action::NewDocument;
    QString fileName;
    QString printerName;
    QString driverName;
    QString portName;
    // Started by the desktop entry: when no settings file is found, the user may have
    // a notebook made instead of the start failing.
    bool fromDesktop = false;

    bool operator==(const CommandLine&) const = default;
};

// Reads the arguments that follow the program's name.
//
// An argument starting with "-" is a flag. One starting with "/" is a flag only when it
// is one of ours: "/p", "/pt" and "/dde" exactly as written, "/Unregister" and
// "/Unregserver" in any case. Every other argument starting with "/" is an absolute path,
// which is how file managers name the file to open. After "--" every argument is a file.
// The first argument that is not a flag is the file; with "/pt" the next three are the
// printer, the driver and the port. Of several action flags the last one counts.
//
// "--desktop" marks a start from the desktop entry and leaves the action as it is.
// "/dde" and flags we do not know leave a normal start. "/p" or "/pt" without a file
// is a normal start too, since there is nothing to print.
CommandLine ParseCommandLine(const QStringList& arguments);
