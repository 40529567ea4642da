// The command line: splitting it into items and reading the group and the word from it.
#pragma once

#include <string>
#include <vector>

#include "port/OsPort.h"

namespace quorlin {

// How a command line's bytes are read: code page 932, whose double-byte characters may end in
// 0x5C, or UTF-8, whose bytes above 0x7F never are blanks, quotes or backslashes.
enum class CommandLineForm { Cp932, Utf8 };

// Splits a command line by the platform's rules (blanks and control characters separate
// parameters; double-quoted stretches may hold blanks). The first item is the program.
std::vector<std::string> SplitCommandLine(const std::string& commandLine,
                                          CommandLineForm form = CommandLineForm::Cp932);
// Group and Word from the command line: "-g group word", or "word".
void ParseCommandLine(const std::string& commandLine, std::string& group, std::string& word,
                      CommandLineForm form = CommandLineForm::Cp932);
// The process's command line: group and word in UTF-8, as the port gives it.
void ParseCommandLine(OsPort& port, std::string& group, std::string& word);

}  // namespace quorlin
