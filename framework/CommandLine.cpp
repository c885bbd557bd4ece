#include "CommandLine.h"

namespace {

enum class Flag { Print, PrintTo, Dde, Unregister, Desktop, Unknown };

// name is the flag without its leading "/" or "-".
Flag FlagNamed(const QString& name)
{
    if (name == u"p")
        return Flag::Print;
    if (name == u"pt")
        return Flag::PrintTo;
    if (name == u"dde")
        return Flag::Dde;
    if (name == u"-desktop")
        return Flag::Desktop;
    if (name.compare(u"Unregister", Qt::CaseInsensitive) == 0 ||
        name.compare(u"Unregserver", Qt::CaseInsensitive) == 0)
        return Flag::Unregister;
    return Flag::Unknown;
}

// A "/" argument is one of our flags or else a path; a "-" argument is always a flag.
// "--desktop" is ours alone, so "/-desktop" stays a path.
bool IsFlag(const QString& argument)
{
    if (argument.startsWith(u'-'))
        return true;
    const Flag flag = FlagNamed(argument.mid(1));
    return argument.startsWith(u'/') && flag != Flag::Unknown && flag != Flag::Desktop;
}

class Parser {
public:
    void flag(const QString& name)
    {
        switch (FlagNamed(name)) {
        case Flag::Print:
            m_info.action = CommandLine::Action::Print;
            break;
        case Flag::PrintTo:
            m_info.action = CommandLine::Action::PrintTo;
            break;
        case Flag::Unregister:
            m_info.action = CommandLine::Action::Unregister;
            break;
        case Flag::Desktop:
            m_info.fromDesktop = true;
            break;
        case Flag::Dde: // a shell start that waits for requests: we start as usual
        case Flag::Unknown:
            break;
        }
    }

    // The file first; then printer, driver and port, but only once "/pt" has been seen:
    // extra values before it are ignored.
    void value(const QString& argument)
    {
        if (m_info.fileName.isEmpty())
            m_info.fileName = argument;
        else if (m_info.action != CommandLine::Action::PrintTo)
            return;
        else if (m_info.printerName.isEmpty())
            m_info.printerName = argument;
        else if (m_info.driverName.isEmpty())
            m_info.driverName = argument;
        else if (m_info.portName.isEmpty())
            m_info.portName = argument;
    }

    CommandLine result() const
    {
        CommandLine info = m_info;
        bool printing = info.action == CommandLine::Action::Print ||
                        info.action == CommandLine::Action::PrintTo;
        if (info.action == CommandLine::Action::NewDocument && !info.fileName.isEmpty())
            info.action = CommandLine::Action::OpenFile;
        else if (printing && info.fileName.isEmpty())
            info.action = CommandLine::Action::NewDocument;
        return info;
    }

private:
    CommandLine m_info;
};

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    Parser parser;
    bool flagsEnded = false;
    for (const QString& argument : arguments) {
        if (!flagsEnded && argument == u"--")
            flagsEnded = true;
        else if (!flagsEnded && IsFlag(argument))
            parser.flag(argument.mid(1));
        else
            parser.value(argument);
    }
    return parser.result();
}
