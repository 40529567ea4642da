// The in-memory desktop's system, files, hotkeys, atoms, mutex, DDE and shell; the windows are
// in FakeDesktop.cpp, focus and input in FakeDesktopInput.cpp, the clipboard in
// FakeDesktopClipboard.cpp. Each method first consumes an injected failure of its own call, then
// acts on the records, and logs exactly one FakeCall.
#include "port/fake/FakeDesktop.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "text/Cp932Bytes.h"
#include "text/Utf8Text.h"

namespace quorlin {

namespace {

namespace fs = std::filesystem;

// A path the adapter can hand to the W file functions: not empty, well-formed UTF-8 (no
// overlong form, no surrogate, nothing beyond U+10FFFF) and without NUL. Any other path fails
// there, so it fails here too, before it could reach a real file.
bool IsPathText(const std::string& path) {
    // Decodes each character in full, because checking the byte pattern alone would let overlong
    // forms and surrogates through.
    if (path.empty()) return false;
    for (std::size_t i = 0; i < path.size();) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0, C1 and F5 upwards start no well-formed character and get length 0. The other bytes
        // from 0x80 that are not lead bytes get it too, so a stray continuation byte is refused
        // here.
        const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4                ? 4
                                                                          : 0;
        if (length == 0 || i + length > path.size()) return false;
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        std::uint32_t code = c & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char t = static_cast<unsigned char>(path[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            code = (code << 6) | (t & 0x3F);
        }
        const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        // E0 80 80 passes the byte tests but decodes to 0, below the 0x800 that three bytes must
        // reach. ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000, past the end
        // of Unicode.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

bool ReadOnlyByPermissions(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Only the owner's write bit counts. A folder, a missing file or a failed query is reported as
    // not read-only.
    return !ec && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}


// Atom names are UTF-8: only ASCII letters fold.
bool SameNoCaseUtf8(const std::string& a, const std::string& b) {
    // Folding ASCII letters never changes the length, so names of different length cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Bytes from 0x80 up stay as they are, so "Ä" and "ä" remain different names.
        const unsigned char fx = x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x;
        const unsigned char fy = y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y;
        if (fx != fy) return false;
    }
    return true;
}

// At most maxBytes bytes, ending on a character boundary, as the adapter reads texts through
// UTF-16 and converts them back.
std::string Cut(const std::string& s, std::size_t maxBytes) {
    return s.size() > maxBytes ? Cp932Truncate(s, maxBytes) : s;
}

}  // namespace

// Converts in pieces of at most one buffer and writes "?" for what cannot be converted, so bad
// input shortens or marks the text but does not fail the call.
std::string ConvertText(const std::string& in, const char* from, const char* to) {
    iconv_t cd = ::iconv_open(to, from);
    // A pair of encodings that iconv does not know yields an empty string, which the caller cannot
    // tell from empty input.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    // These names are compared letter for letter; another spelling of the same encoding would get
    // the wrong skip width and a one-byte "?".
    const bool toUtf16 = std::string(to) == "UTF-16LE";
    const bool fromUtf16 = std::string(from) == "UTF-16LE";
    std::string out;
    char buffer[4096];
    char* src = const_cast<char*>(in.data());
    std::size_t left = fromUtf16 ? in.size() - in.size() % 2 : in.size();  // an odd last byte goes
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        // iconv has already moved src and left past what it converted, and that part is in `out`.
        // A full buffer (E2BIG) is therefore no error: the loop goes on with the rest.
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // An unconvertible or broken character: skip it, write "?".
        std::size_t skip = 1;
        if (fromUtf16) {
            // UTF-16 is skipped by whole units; a single byte would shift every pair after it.
            skip = left >= 2 ? 2 : left;
        } else if (std::string(from) == "UTF-8") {
            // A whole character that the target lacks; a broken sequence byte by byte, so that
            // it never swallows a line break.
            const unsigned char c = static_cast<unsigned char>(*src);
            const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            // E3 81 0A announces three bytes, but 0A is no continuation byte, so only E3 is
            // skipped. 81 then gets its own "?", and the line break survives.
            skip = n <= left ? n : 1;
            for (std::size_t k = 1; k < skip; ++k) {
                if ((static_cast<unsigned char>(src[k]) & 0xC0) != 0x80) skip = 1;
            }
        } else if (left >= 2 && IsCp932LeadByte(static_cast<unsigned char>(*src)) &&
                   IsCp932TrailByte(static_cast<unsigned char>(src[1]))) {
            // A lead byte with a fitting trail byte counts as one character and one "?"; a lead
            // byte without one is skipped alone, leaving the next byte to be read afresh.
            skip = 2;
        }
        src += skip;
        left -= skip;
        // The mark has to be a whole unit in UTF-16, hence the explicit length that keeps the zero
        // byte.
        out += toUtf16 ? std::string("?\0", 2) : std::string("?");
        // EINVAL means that the input ends inside a character. One "?" stands for the whole
        // remainder, and nothing more can follow.
        if (errno == EINVAL) break;
    }
    ::iconv_close(cd);
    return out;
}

// --- System ---------------------------------------------------------------------------------------

bool FakeDesktop::GetVersion(OsVersion& out) {
    FakeCall& call = Log(PortCall::GetVersion);
    // Unlike an injected failure, versionQueryFails is not used up by the call: it fails each
    // query while it is set.
    if (ShouldFail(PortCall::GetVersion) || versionQueryFails) {
        call.result = false;
        return false;
    }
    out = version;
    call.a = version.platform;
    call.b = version.major;
    call.c = version.minor;
    return true;
}

void FakeDesktop::Sleep(std::uint32_t milliseconds) {
    FakeCall& call = Log(PortCall::Sleep, 0, milliseconds);
    if (ShouldFail(PortCall::Sleep)) {
        call.result = false;
        return;
    }
    // No real time passes. The clock must move before RunBoxes, so that a message due at 150 is
    // handled by Sleep(50) from 100, and onSleep comes last and sees the boxes after that. A
    // failed Sleep moves nothing.
    sleptMs += milliseconds;
    clockMs += milliseconds;
    RunBoxes();
    if (onSleep) onSleep(milliseconds);
}

std::string FakeDesktop::GetProfileString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue, std::size_t maxBytes) {
    FakeCall& call = Log(PortCall::GetProfileString, 0, maxBytes, 0, 0, section + "\n" + key);
    if (ShouldFail(PortCall::GetProfileString)) {
        call.result = false;
        // An injected failure returns an empty string, not the default value.
        return std::string();
    }
    // The line break between the parts keeps section "a" with key "bc" apart from section "ab"
    // with key "c".
    const std::string wanted = FoldAsciiCase(section + "\n" + key);
    for (const auto& entry : winIni) {
        if (FoldAsciiCase(entry.first) == wanted) return Cut(entry.second, maxBytes);
    }
    // A false result with returned text means that no entry matched and the default was used.
    call.result = false;
    return Cut(defaultValue, maxBytes);
}

bool FakeDesktop::WriteProfileString(const std::string& section, const std::string& key,
                                     const std::string* value) {
    FakeCall& call = Log(PortCall::WriteProfileString, 0, value ? 1 : 0, 0, 0,
                         section + "\n" + key + (value ? "\n" + *value : std::string()));
    if (ShouldFail(PortCall::WriteProfileString)) {
        call.result = false;
        return false;
    }
    const std::string name = section + "\n" + key;
    auto existing = winIni.end();
    for (auto it = winIni.begin(); it != winIni.end(); ++it) {
        // Searched without regard to case, since a plain lookup in winIni would miss another
        // spelling and add a second entry beside the first.
        if (SameIgnoringAsciiCase(it->first, name)) {
            existing = it;
            break;
        }
    }
    if (!value) {
        // A null value deletes the key; deleting one that does not exist succeeds as well.
        if (existing != winIni.end()) winIni.erase(existing);
    } else if (existing != winIni.end()) {
        existing->second = *value;  // the key keeps its first spelling
    } else {
        winIni[name] = *value;
    }
    return true;
}

std::string FakeDesktop::GetCommandLine() {
    FakeCall& call = Log(PortCall::GetCommandLine);
    if (ShouldFail(PortCall::GetCommandLine)) {
        call.result = false;
        return std::string();
    }
    call.text = commandLine;
    return commandLine;
}

int FakeDesktop::MessageBox(Wnd owner, const std::string& text, const std::string& caption,
                            std::uint32_t flags) {
    FakeCall& call = Log(PortCall::MessageBox, owner, flags, 0, 0, caption + "\n" + text);
    if (ShouldFail(PortCall::MessageBox)) {
        call.result = false;
        return 0;
    }
    int answer = messageBoxAnswer;
    // Queued answers are used up first, in order; after that each box gets the standing
    // messageBoxAnswer.
    if (!messageBoxAnswers.empty()) {
        answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
    }
    call.ret = static_cast<std::uint32_t>(answer);
    return answer;
}

// --- Files ------------------------------------------------------------------------------------------

std::string FakeDesktop::GetModuleFileName() {
    FakeCall& call = Log(PortCall::GetModuleFileName);
    if (ShouldFail(PortCall::GetModuleFileName)) {
        call.result = false;
        return std::string();
    }
    call.text = moduleFileName;
    return moduleFileName;
}

std::string FakeDesktop::GetAppDataFolder() {
    FakeCall& call = Log(PortCall::GetAppDataFolder);
    if (ShouldFail(PortCall::GetAppDataFolder)) {
        call.result = false;
        return std::string();
    }
    call.text = appDataFolder;
    // An empty folder name is logged as a failure, and the caller sees the same empty string as
    // after an injected one.
    call.result = !appDataFolder.empty();
    return appDataFolder;
}

bool FakeDesktop::FileExists(const std::string& path) {
    FakeCall& call = Log(PortCall::FileExists, 0, 0, 0, 0, path);
    std::error_code ec;
    // IsPathText must come before the file query, so that a malformed path never gets to the disk.
    // A folder is not a file and gives false; the ec form reports errors without throwing.
    call.result =
        !ShouldFail(PortCall::FileExists) && IsPathText(path) && fs::is_regular_file(path, ec);
    return call.result;
}

bool FakeDesktop::IsFolderWritable(const std::string& folder) {
    FakeCall& call = Log(PortCall::IsFolderWritable, 0, 0, 0, 0, folder);
    std::error_code ec;
    if (ShouldFail(PortCall::IsFolderWritable) || !IsPathText(folder) ||
        !fs::is_directory(folder, ec) || IsLocked(folder)) {
        call.result = false;
        return false;
    }
    // Create and remove a probe file under a name that is not taken.
    fs::path probe;
    for (unsigned n = 0;; ++n) {
        probe = fs::path(folder) / (".quorlin-probe" + std::to_string(n));
        if (!fs::exists(probe, ec) || n > 1000) break;
    }
    bool ok = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        ok = out.is_open();
        if (ok) {
            out << "x";
            // Closed before the check, because the buffered byte may reach the disk only now and a
            // full disk would show up here at the earliest.
            out.close();
            ok = !out.fail();
        }
    }
    // Removed whether or not the write worked, after the stream has closed; an error in removing
    // does not change the answer.
    fs::remove(probe, ec);
    call.result = ok;
    return ok;
}

bool FakeDesktop::CreateFolder(const std::string& folder) {
    FakeCall& call = Log(PortCall::CreateFolder, 0, 0, 0, 0, folder);
    std::error_code ec;
    if (ShouldFail(PortCall::CreateFolder) || !IsPathText(folder)) {
        call.result = false;
        return false;
    }
    // Missing parent folders are made too, and a folder that is already there is no error. The
    // check afterwards makes sure that the name really is a folder.
    fs::create_directories(folder, ec);
    call.result = !ec && fs::is_directory(folder, ec);
    return call.result;
}

bool FakeDesktop::ReadFile(const std::string& path, std::string& bytes) {
    FakeCall& call = Log(PortCall::ReadFile, 0, 0, 0, 0, path);
    std::error_code ec;
    if (ShouldFail(PortCall::ReadFile) || !IsPathText(path) || !fs::is_regular_file(path, ec)) {
        call.result = false;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        call.result = false;
        return false;
    }
    // Read into a local string first, so that `bytes` keeps its old content unless the whole read
    // succeeds. An empty file succeeds with length 0.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        call.result = false;
        return false;
    }
    bytes = std::move(content);
    call.a = bytes.size();
    return true;
}

// Writes a temporary file beside the target and renames it over it, or rewrites the target in
// place when no temporary file can be made. In the log, c is 1 for the second way.
bool FakeDesktop::ReplaceFile(const std::string& path, const std::string& bytes) {
    FakeCall& call = Log(PortCall::ReplaceFile, 0, bytes.size(), 0, 0, path);
    if (ShouldFail(PortCall::ReplaceFile) || !IsPathText(path)) {
        call.result = false;
        return false;
    }
    std::error_code ec;
    auto writeTo = [&](const std::string& file, bool truncateOnly) {
        // The in-place way may only rewrite a file that exists; without this test opening the
        // stream would create a new one.
        if (truncateOnly && !fs::is_regular_file(file, ec)) return false;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        out.close();
        return !out.fail();
    };
    bool ok = false;
    std::string temp;
    bool tempMade = false;
    if (!IsLocked(fs::path(path).parent_path().string())) {
        do {
            // For "a.ini" the first name is "a.ini.tmp1". The counter is a member and goes on
            // across calls, and names already on disk are passed over.
            temp = path + ".tmp" + std::to_string(++tempCounter_);
        } while (fs::exists(temp, ec));
        // Only tries whether a file can be made here. The stream closes at the end of the
        // statement, and writeTo fills the file afterwards.
        tempMade = std::ofstream(temp, std::ios::binary).is_open();
    }
    if (!tempMade) {
        // No temporary file can be made: the file is rewritten in place, unless it is read-only.
        call.c = 1;
        // The read-only test belongs to this way alone; the rename below does not ask for it. A
        // failure in the middle of this write can leave the target cut short, as it was emptied on
        // opening.
        ok = !ReadOnlyByPermissions(path) && writeTo(path, true);
    } else {
        ok = writeTo(temp, false);
        if (ok) {
            // The target is replaced only after the new content is completely written and closed.
            // Both names lie in the same folder, so the rename stays within one folder and needs
            // no copy.
            fs::rename(temp, path, ec);
            ok = !ec;
        }
        // After a failed write or rename the target still has its old content, and no temporary
        // file should stay behind.
        if (!ok) fs::remove(temp, ec);
    }
    call.result = ok;
    return ok;
}

bool FakeDesktop::IsFileReadOnly(const std::string& path) {
    FakeCall& call = Log(PortCall::IsFileReadOnly, 0, 0, 0, 0, path);
    call.result =
        !ShouldFail(PortCall::IsFileReadOnly) && IsPathText(path) && ReadOnlyByPermissions(path);
    return call.result;
}

std::string FakeDesktop::TextToCp932(const std::string& bytes, TextEncoding from) {
    Log(PortCall::TextToCp932, 0, static_cast<std::uint64_t>(from), bytes.size());
    // Text that is already in the wanted encoding comes back byte for byte, broken characters
    // included; the "?" marks arise only in a conversion. The same holds for the three methods
    // that follow.
    if (from == TextEncoding::Cp932) return bytes;
    // Whatever is neither Cp932 nor Utf8 is read as UTF-16LE.
    return ConvertText(bytes, from == TextEncoding::Utf8 ? "UTF-8" : "UTF-16LE", "CP932");
}

std::string FakeDesktop::Cp932ToText(const std::string& cp932, TextEncoding to) {
    Log(PortCall::Cp932ToText, 0, static_cast<std::uint64_t>(to), cp932.size());
    if (to == TextEncoding::Cp932) return cp932;
    return ConvertText(cp932, "CP932", to == TextEncoding::Utf8 ? "UTF-8" : "UTF-16LE");
}

std::string FakeDesktop::TextToUtf8(const std::string& bytes, TextEncoding from) {
    Log(PortCall::TextToUtf8, 0, static_cast<std::uint64_t>(from), bytes.size());
    if (from == TextEncoding::Utf8) return bytes;
    if (from == TextEncoding::Cp932) return Cp932ToUtf8(bytes);
    return ConvertText(bytes, "UTF-16LE", "UTF-8");
}

std::string FakeDesktop::Utf8ToText(const std::string& utf8, TextEncoding to) {
    Log(PortCall::Utf8ToText, 0, static_cast<std::uint64_t>(to), utf8.size());
    if (to == TextEncoding::Utf8) return utf8;
    if (to == TextEncoding::Cp932) return Utf8ToCp932(utf8);
    return ConvertText(utf8, "UTF-8", "UTF-16LE");
}

// This and Utf8ToCp932 make no log entry, so SetClipboardText and the logged conversions can use
// them and still leave exactly one FakeCall.
std::string FakeDesktop::Cp932ToUtf8(const std::string& cp932) {
    return ConvertText(cp932, "CP932", "UTF-8");
}

std::string FakeDesktop::Utf8ToCp932(const std::string& utf8) {
    return ConvertText(utf8, "UTF-8", "CP932");
}

std::size_t Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = Utf8CharLen(utf8, i);
        // A character of four UTF-8 bytes lies beyond U+FFFF and takes a surrogate pair: "aあ😀"
        // counts 1 + 1 + 2 = 4 units. The loop relies on Utf8CharLen giving at least 1.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// --- Hotkeys, atoms, mutex -------------------------------------------------------------------------

bool FakeDesktop::RegisterHotKey(Wnd wnd, int id, std::uint32_t modifiers, std::uint32_t key) {
    FakeCall& call =
        Log(PortCall::RegisterHotKey, wnd, static_cast<std::uint32_t>(id), modifiers, key);
    // Window 0 is allowed, but an unknown handle is not. Ids are shared by all windows: id 1 held
    // for one window blocks id 1 for another, and a new combination under a used id needs
    // UnregisterHotKey first.
    bool ok = !ShouldFail(PortCall::RegisterHotKey) && (wnd == 0 || Find(wnd)) &&
              !heldByOthers.count({modifiers, key}) && !hotkeys.count(id);
    for (const auto& entry : hotkeys) {
        if (!ok) break;
        // The same combination under a different id is refused too.
        if (entry.second.modifiers == modifiers && entry.second.key == key) ok = false;
    }
    if (ok) hotkeys[id] = FakeHotKey{wnd, modifiers, key};
    call.result = ok;
    return ok;
}

bool FakeDesktop::UnregisterHotKey(Wnd wnd, int id) {
    FakeCall& call = Log(PortCall::UnregisterHotKey, wnd, static_cast<std::uint32_t>(id));
    auto it = hotkeys.find(id);
    // The window must be the one that registered the id, otherwise the hotkey stays.
    if (ShouldFail(PortCall::UnregisterHotKey) || it == hotkeys.end() || it->second.wnd != wnd) {
        call.result = false;
        return false;
    }
    hotkeys.erase(it);
    return true;
}

std::uint16_t FakeDesktop::GlobalAddAtom(const std::string& name) {
    FakeCall& call = Log(PortCall::GlobalAddAtom, 0, 0, 0, 0, name);
    // The limit counts UTF-16 units, not bytes: 255 kana take 765 bytes of UTF-8 and still fit.
    if (ShouldFail(PortCall::GlobalAddAtom) || name.empty() || Utf16Length(name) > 255) {
        call.result = false;
        return 0;
    }
    for (const auto& entry : atoms) {
        if (SameNoCaseUtf8(entry.second, name)) {
            auto ref = atomRefs.find(entry.first);
            // An atom without a stored count is taken as held once, so adding it again makes 2.
            // The stored name keeps its first spelling.
            atomRefs[entry.first] = (ref == atomRefs.end() ? 1 : ref->second) + 1;
            call.ret = entry.first;
            return entry.first;
        }
    }
    std::uint16_t atom = 0;
    // 0x4000 tries cover 0xC000 to 0xFFFF once, since 0xFFFF - 0xC000 + 1 = 0x4000. If every one
    // is taken, atom stays 0 and the table is full.
    for (int tries = 0; tries < 0x4000; ++tries) {
        std::uint16_t candidate = nextAtom_;
        // Moves on even when the candidate is taken, and wraps after 0xFFFF. A deleted atom is
        // thus not handed out again until the counter comes round to it.
        nextAtom_ = nextAtom_ == 0xFFFF ? 0xC000 : static_cast<std::uint16_t>(nextAtom_ + 1);
        if (!atoms.count(candidate)) {
            atom = candidate;
            break;
        }
    }
    if (atom == 0) {  // table full
        call.result = false;
        return 0;
    }
    atoms[atom] = name;
    atomRefs[atom] = 1;
    call.ret = atom;
    return atom;
}

std::string FakeDesktop::GlobalGetAtomName(std::uint16_t atom) {
    FakeCall& call = Log(PortCall::GlobalGetAtomName, 0, atom);
    auto it = atoms.find(atom);
    if (ShouldFail(PortCall::GlobalGetAtomName) || it == atoms.end()) {
        call.result = false;
        return std::string();
    }
    call.text = it->second;
    return it->second;
}

void FakeDesktop::GlobalDeleteAtom(std::uint16_t atom) {
    FakeCall& call = Log(PortCall::GlobalDeleteAtom, 0, atom);
    auto it = atoms.find(atom);
    if (ShouldFail(PortCall::GlobalDeleteAtom) || it == atoms.end()) {
        call.result = false;
        return;
    }
    auto ref = atomRefs.find(atom);
    // A missing count means 1 here as in GlobalAddAtom. An atom added twice survives the first
    // delete with count 1 and goes with the second.
    int count = ref == atomRefs.end() ? 1 : ref->second;
    if (count <= 1) {
        atoms.erase(it);
        atomRefs.erase(atom);
    } else {
        // Reached only with a count above 1, which must have come from atomRefs, so `ref` is valid
        // here.
        ref->second = count - 1;
    }
}

bool FakeDesktop::CreateNamedMutex(const std::string& name, bool& alreadyExisted) {
    FakeCall& call = Log(PortCall::CreateNamedMutex, 0, 0, 0, 0, name);
    if (ShouldFail(PortCall::CreateNamedMutex)) {
        call.result = false;
        return false;
    }
    // An existing mutex is no failure: the call returns true, and the caller learns of the other
    // holder through alreadyExisted.
    alreadyExisted = mutexes.count(name) != 0;
    if (!alreadyExisted) mutexes.insert(name);
    // ReleaseNamedMutex takes no name and works on the one kept here.
    ownedMutex = name;
    mutexCreatedHere_ = !alreadyExisted;
    call.a = alreadyExisted ? 1 : 0;
    return true;
}

void FakeDesktop::ReleaseNamedMutex() {
    FakeCall& call = Log(PortCall::ReleaseNamedMutex, 0, 0, 0, 0, ownedMutex);
    if (ShouldFail(PortCall::ReleaseNamedMutex) || ownedMutex.empty()) {
        call.result = false;
        return;
    }
    // The mutex goes away with its last handle: only when this process made it, not when
    // another process holds it too.
    if (mutexCreatedHere_) mutexes.erase(ownedMutex);
    // With the name cleared, a second release finds nothing to release and is logged as failed.
    ownedMutex.clear();
    mutexCreatedHere_ = false;
}

// --- DDE, shell ---------------------------------------------------------------------------------------

bool FakeDesktop::DdePoke(const std::string& service, const std::string& topic,
                          const std::string& item, const std::string& data,
                          std::uint32_t timeoutMs) {
    Log(PortCall::DdePoke, 0, timeoutMs, 0, 0, service + "\n" + topic + "\n" + item + "\n" + data);
    // The entry is reached by index because the server's handler below may call the desktop and
    // make the log grow.
    std::size_t index = log.size() - 1;
    auto server = ddeServers.find(service + "\n" + topic);
    // A server entry with an empty function counts as no server, so the call through it below
    // cannot throw.
    if (ShouldFail(PortCall::DdePoke) || server == ddeServers.end() || !server->second) {
        log[index].result = false;
        return false;
    }
    // Opening the conversation asks every top-level window: one of a hung thread makes the
    // caller give it up after its bound, and the server gets nothing.
    for (const auto& [handle, w] : windows_) {
        // Child windows and the caller's own thread are left out, as neither can hold up the
        // opening.
        if (w.parent == 0 && w.thread != currentThread && IsThreadHung(w.thread)) {
            // The bound is added once, since the first hung window ends the call. The caller's
            // timeoutMs is only logged and has no part in this wait.
            responseWaitMs += kDdeConnectBoundMs;
            log[index].result = false;
            return false;
        }
    }
    bool accepted = server->second(item, data);
    log[index].result = accepted;
    return accepted;
}

bool FakeDesktop::ShellOpen(Wnd owner, const std::string& url, int showCommand) {
    FakeCall& call =
        Log(PortCall::ShellOpen, owner, static_cast<std::uint32_t>(showCommand), 0, 0, url);
    // An empty or malformed address is refused by the same test as a file path.
    if (ShouldFail(PortCall::ShellOpen) || !IsPathText(url)) {
        call.result = false;
        return false;
    }
    // Nothing is opened; the addresses are collected in the order of the calls.
    shellOpened.push_back(url);
    return true;
}

// --- Locale-aware comparison ------------------------------------------------------------------

namespace {

// The small letter of a capital of the scripts code page 932 holds; anything else unchanged.
char16_t FoldCapital(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 0x20);  // Ａ..Ｚ
    // 0x03A2 is left out because Unicode assigns no letter there, in the gap between capital rho
    // and sigma.
    if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return static_cast<char16_t>(c + 0x20);  // Α..Ω
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);  // А..Я
    // This letter lies outside the range above, and its small form is 0x50 away instead of 0x20.
    if (c == 0x0401) return 0x0451;                                          // Ё
    return c;
}

std::u16string FoldedUnits(const std::string& cp932) {
    const std::string bytes = ConvertText(cp932, "CP932", "UTF-16LE");
    std::u16string units;
    // The low byte comes first: 42 30 becomes 0x3042. The casts to unsigned char keep a byte from
    // 0x80 up from turning negative and setting the high bits of the unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(FoldCapital(static_cast<char16_t>(
            static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return units;
}

}  // namespace

int FakeDesktop::CompareStringIgnoringCase(const std::string& a, const std::string& b) {
    Log(PortCall::CompareStringIgnoringCase, 0, 0, 0, 0, a + "\n" + b);
    const std::u16string fa = FoldedUnits(a), fb = FoldedUnits(b);
    // Orders by the folded UTF-16 units, not by the dictionary order of a language: "ABC" against
    // "abd" gives -1, as c comes before d. Bytes that do not convert have become "?", so texts
    // that differ only in those can compare as equal.
    return fa == fb ? 0 : (fa < fb ? -1 : 1);
}

}  // namespace quorlin
