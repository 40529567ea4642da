// The settings file's bytes in the encoding they came in. A file without a byte-order mark is
// code page 932 and passes byte for byte; a UTF-8 or UTF-16 LE file with its mark is converted
// to code page 932 for reading (through the port) and written back in its own encoding.
#pragma once

#include <string>

#include "port/OsPort.h"

namespace quorlin {

class IniText {
public:
    IniText(OsPort& port, std::string bytes);

    TextEncoding Encoding() const { return encoding_; }
    // The file's text in code page 932.
    const std::string& Text() const { return text_; }
    // The file's bytes without the mark (a Unicode file's own text; empty for code page 932).
    const std::string& Original() const { return original_; }
    // The bytes to write for an edited text: in the file's encoding, with its mark. A line that
    // reads as one of the file's lines keeps that line's original bytes, so characters that
    // code page 932 lacks survive in every line the program did not change.
    std::string Encode(const std::string& cp932) const;

private:
    OsPort& port_;
    TextEncoding encoding_ = TextEncoding::Cp932;
    std::string original_;  // the file's bytes without the mark
    std::string text_;
};

}  // namespace quorlin
