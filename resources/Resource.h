// Command and resource ids. The command ids are those the program has always used,
// so the numbers in menus, profiles and tests stay stable.
#pragma once
