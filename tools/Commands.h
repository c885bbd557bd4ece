// The commands of plumaro-index that take options; each gets the words after its name
// and gives the exit status.
#pragma once

#include <string>
#include <vector>

int RunExport(const std::vector<std::string>& args);
int RunImport(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);
int RunHistory(const std::vector<std::string>& args);
