// The command line: splitting it into items and reading the group and the word from it.
#pragma once

#include <string>
#include <vector>

#include "port/OsPort.h"

namespace quorlin {

// Splits a command line by the platform's rules (blanks and control characters separate
// parameters; double-quoted stretches may hold blanks). The first item is the program.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// Group and Word from the command line: "-g group word", or "word".
void ParseCommandLine(const std::string& commandLine, std::string& group, std::string& word);
void ParseCommandLine(OsPort& port, std::string& group, std::string& word);

}  // namespace quorlin
