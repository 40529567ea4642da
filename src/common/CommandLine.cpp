// The command line: splitting and the group and word options.
#include "common/CommandLine.h"

#include "text/Cp932Bytes.h"

namespace quorlin {

namespace {

// Blanks and control characters separate command-line parameters.
bool IsSeparator(unsigned char c) { return c <= 0x20; }

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine, CommandLineForm form) {
    const bool cp932 = form == CommandLineForm::Cp932;
    const std::size_t n = commandLine.size();
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(commandLine[i]); };
    std::size_t i = 0;

    // One item, up to the first blank outside quotes; quotes are dropped. In parameters, 2n
    // backslashes before a quote give n backslashes and the quote toggles quoting; 2n+1 give n
    // backslashes and a literal quote; other backslashes are literal. In the program name
    // backslashes are plain characters (a path never escapes anything). A double-byte character
    // is taken whole: its trail byte may be 0x5C or a letter. A lead byte without a valid trail
    // byte stands alone, so it cannot swallow a blank or a quote.
    auto takeItem = [&](bool backslashEscapes) {
        std::string item;
        bool quoted = false;
        while (i < n) {
            const unsigned char c = byte(i);
            if (cp932 && Cp932CharLen(commandLine, i) == 2) {
                item.append(commandLine, i, 2);
                i += 2;
            } else if (c == '\\' && backslashEscapes) {
                std::size_t run = 0;
                while (i < n && byte(i) == '\\') {
                    ++run;
                    ++i;
                }
                if (i < n && byte(i) == '"') {
                    item.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        item += '"';
                        ++i;
                    }
                    // With an even run the quote is handled by the next round.
                } else {
                    item.append(run, '\\');
                }
            } else if (c == '"') {
                quoted = !quoted;
                ++i;
            } else if (!quoted && IsSeparator(c)) {
                break;
            } else {
                item += commandLine[i++];
            }
        }
        return item;
    };

    std::vector<std::string> items;
    for (bool program = true;; program = false) {
        while (i < n && IsSeparator(byte(i))) ++i;
        if (i == n) break;
        items.push_back(takeItem(!program));
    }
    return items;
}

void ParseCommandLine(const std::string& commandLine, std::string& group, std::string& word,
                      CommandLineForm form) {
    group.clear();
    word.clear();
    const std::vector<std::string> items = SplitCommandLine(commandLine, form);
    if (items.size() < 2) return;
    if (items[1] == "-g") {
        if (items.size() > 2) group = items[2];
        if (items.size() > 3) word = items[3];
    } else {
        word = items[1];
    }
}

void ParseCommandLine(OsPort& port, std::string& group, std::string& word) {
    ParseCommandLine(port.GetCommandLine(), group, word, CommandLineForm::Utf8);
}

}  // namespace quorlin
