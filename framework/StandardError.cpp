/*
 * Sends a message to stderr through C stdio, adding nothing to it.
 */
#include "StandardError.h"

#include <QString>
#include <cstdio>

void TellStandardError(const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stderr);
}
