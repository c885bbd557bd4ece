// The program's plain message: a box captioned with the application name, an OK button
// and no icon, the form every message without a caption of its own takes.
#pragma once

#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"

#include <QString>

// The caption of every box that has none of its own.
inline const QString kApplicationName = LoadString(IDS_APP_TITLE);
// A new note cannot be made: every note file name is taken.
inline const QString kFileFullText = QStringLiteral("File is Full!");

inline void showPlainMessage(Prompts& prompts, const QString& text, QWidget* owner)
{
    prompts.message(
        PromptMessage{text, kApplicationName, PromptButtons::Ok, PromptIcon::None, owner});
}
