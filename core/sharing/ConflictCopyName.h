// The names sync tools give the copies they make when a file was changed on two computers
// at once, and the name of the file each copy was made of. Names are the OS's bytes; only
// ASCII bytes are looked at, and none of those occurs inside a GB18030 character but
// letters and digits, which the forms only take where any byte may stand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The name of the file a conflict copy named name was made of, none when name is no
// copy's. The forms:
// - "NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT" (the extension may be missing);
// - "NAME (conflicted copy YYYY-MM-DD HHMMSS).EXT", with a user's name before the date
//   in later versions of the tool;
// - "NAME (WHO's conflicted copy YYYY-MM-DD).EXT", with " (1)" and so on after the date
//   when there are several.
// A copy of a copy gives the copy's name: the caller goes on while it finds one.
std::optional<std::string> ConflictCopyOriginal(std::string_view name);

// Whether name is a conflict copy of original, however often copied.
bool IsConflictCopyOf(std::string_view name, std::string_view original);
