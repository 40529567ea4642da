// The Win32 adapter's files, hotkeys, atoms and mutex; the clipboard is in Win32Clipboard.cpp;
// windows, input, the system, DDE and the shell are in Win32Port.cpp.
#include "port/win32/Win32Port.h"

#include "port/win32/Cp932.h"
#include "port/win32/Win32Api.h"
#include "port/win32/Win32PortSupport.h"

#include <cstring>
#include <vector>

namespace quorlin {

namespace {

// Stops at a single character and at a drive root, because "C:" without its separator means the
// current folder of that drive. "C:\dir\\" becomes "C:\dir", while "C:\" and "\" stay as they are.
std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/') &&
           !(path.size() == 3 && path[1] == L':'))
        path.pop_back();
    return path;
}

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out
    // before the bit is tested.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// CreateDirectoryW makes only the last folder of a path, so the missing parents are made first by
// recursion. For "C:\a\b" on an otherwise empty drive, the call recurses for "C:\a", whose parent
// "C:" counts as a root; then "C:\a" and "C:\a\b" are made in turn. Folders made before a failure
// stay.
bool CreateFolderRecursive(const std::wstring& path) {
    if (path.empty()) return false;
    if (IsDirectory(path)) return true;
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos && separator > 0) {
        std::wstring parent = path.substr(0, separator);
        // "C:" and the "\\server" part of a UNC path are not folders to create.
        const bool isRoot = (parent.size() == 2 && parent[1] == L':') ||
                            parent.find_first_not_of(L"\\/") == std::wstring::npos ||
                            (parent.size() > 2 && parent[0] == L'\\' && parent[1] == L'\\' &&
                             parent.find_first_of(L"\\/", 2) == std::wstring::npos);
        // After a doubled separator, as in "a\\b", the parent still ends in one; it is stripped so
        // that the next level sees the name "a".
        if (!isRoot && !CreateFolderRecursive(WithoutTrailingSeparators(parent))) return false;
    }
    if (::CreateDirectoryW(path.c_str(), nullptr)) return true;
    // Another process may have made the folder since the check above. A file of the same name
    // gives the same error code, so the attributes decide.
    return ::GetLastError() == ERROR_ALREADY_EXISTS && IsDirectory(path);
}

// Writes from the file's current position. After a failure part of the bytes may already be in the
// file, and the caller has to deal with that.
bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t remaining = bytes.size() - done;
        // WriteFile takes a 32-bit count, so a very long text goes out in pieces of at most
        // 0x40000000 bytes (1 GiB).
        const DWORD chunk = remaining > 0x40000000u ? 0x40000000u : static_cast<DWORD>(remaining);
        DWORD written = 0;
        // A call that succeeds without writing would leave `done` where it is and the loop would
        // not end, so it counts as a failure.
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

// --- Files ----------------------------------------------------------------------------------

std::string Win32Port::GetModuleFileName() {
    std::vector<wchar_t> buffer(MAX_PATH);
    // A path that does not fit is cut and the returned length equals the buffer size, so only a
    // smaller length means a whole path. The buffer doubles from 260, and the last try is made
    // with 33280, the first of these sizes that reaches 32768.
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        if (length < buffer.size()) return Cp932::PathFromWide(buffer.data(), length);
        if (buffer.size() >= 32768) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

std::string Win32Port::GetAppDataFolder() {
    using Fn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
    // Looked up once per run. A null result is kept as well, and later calls then return an empty
    // string without trying again.
    static const auto getFolderPath = SystemFunction<Fn>(L"shell32.dll", "SHGetFolderPathW");
    wchar_t path[MAX_PATH] = {};
    if (!getFolderPath ||
        FAILED(getFolderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::string();
    return Cp932::PathFromWide(WithoutTrailingSeparators(path));
}

bool Win32Port::FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Cp932::PathToWide(path).c_str());
    // A folder does not count as a file, and a path whose attributes cannot be read counts as
    // missing.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Tries it out by making a file, since the folder's attributes do not show what its access rights
// allow. False also covers a folder that does not exist.
bool Win32Port::IsFolderWritable(const std::string& folder) {
    std::wstring probe = WithoutTrailingSeparators(Cp932::PathToWide(folder));
    if (probe.empty()) return false;
    // After the stripping only a root such as "C:\" still ends in a separator; other folders need
    // one before the file name.
    if (probe.back() != L'\\' && probe.back() != L'/') probe += L'\\';
    // The process id and the tick count keep probes of several running copies, or of repeated
    // calls, from meeting under one name.
    probe += L"~quorlin-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
             std::to_wstring(::GetTickCount()) + L".tmp";
    // CREATE_NEW refuses a name that is already taken. With a mode that opens existing files, the
    // delete on close could remove a file that was there before.
    HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);  // deletes the probe
    return true;
}

bool Win32Port::CreateFolder(const std::string& folder) {
    return CreateFolderRecursive(WithoutTrailingSeparators(Cp932::PathToWide(folder)));
}

// Collects the content in a local string and hands it over only at the end, so `bytes` keeps its
// old value after a failure. An empty file is a success with an empty result.
bool Win32Port::ReadFile(const std::string& path, std::string& bytes) {
    HANDLE file = ::CreateFileW(Cp932::PathToWide(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string content;
    bool ok = true;
    LARGE_INTEGER size{};
    // The size only saves reallocations. The loop below runs until a read returns 0 bytes, so a
    // file whose size changes meanwhile, or cannot be asked for, is still read to its end.
    if (::GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF)
        content.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) {
            ok = false;
            break;
        }
        if (read == 0) break;
        content.append(buffer, read);
    }
    ::CloseHandle(file);
    if (ok) bytes.swap(content);
    return ok;
}

// Writes the new content to a file beside the target and then moves it over the target, so a
// failed write does not touch the old content on this path. A file already named like the target
// plus ".tmp" is overwritten.
bool Win32Port::ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::wstring target = Cp932::PathToWide(path);
    if (target.empty()) return false;
    const std::wstring temporary = target + L".tmp";
    HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // No file can be made beside it (a folder the user may not write to): rewrite the file
        // itself, as the profile functions would. Not atomic, but the only way to keep the
        // settings; a read-only file refuses to open here. Other failures (a full disk, a bad
        // path) keep the old file as it is.
        if (::GetLastError() != ERROR_ACCESS_DENIED) return false;
        file = ::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        // OPEN_EXISTING does not empty the file, so SetEndOfFile cuts off the rest of a longer old
        // content: 10 bytes written over 25 would otherwise leave the last 15 behind.
        const bool written = WriteAll(file, bytes) && ::SetEndOfFile(file) && ::FlushFileBuffers(file);
        return ::CloseHandle(file) != FALSE && written;
    }
    // The data is flushed before the move, so that the target's name does not come to stand for
    // content that has not reached the disk.
    const bool written = WriteAll(file, bytes) && ::FlushFileBuffers(file);
    // The handle shares nothing, so the move below would fail while it is open. A failed close
    // counts as a failed write.
    const bool closed = ::CloseHandle(file) != FALSE;
    if (written && closed &&
        ::MoveFileExW(temporary.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(temporary.c_str());
    return false;
}

// A missing path and a folder both give false, even if the folder carries the read-only attribute.
bool Win32Port::IsFileReadOnly(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Cp932::PathToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

namespace {

// UTF-16 little-endian bytes to and from wide text (wchar_t is UTF-16 on Windows).
std::wstring Utf16LeToWide(const std::string& bytes) {
    // Two bytes make one unit; an odd last byte is dropped, so 5 bytes give 2 units.
    std::wstring wide(bytes.size() / 2, L'\0');
    // The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the other
    // half. The bytes 42 30 give 0x3042.
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return wide;
}

std::string WideToUtf16Le(const std::wstring& wide) {
    std::string bytes(wide.size() * 2, '\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        bytes[2 * i] = static_cast<char>(wide[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>((wide[i] >> 8) & 0xFF);
    }
    return bytes;
}

}  // namespace

// Text in another encoding passes through UTF-16 on its way to code page 932. A UTF-8 text that is
// too long for the system call, or that it fails to convert, gives an empty string.
std::string Win32Port::TextToCp932(const std::string& bytes, TextEncoding from) {
    if (from == TextEncoding::Cp932 || bytes.empty()) return bytes;
    std::wstring wide;
    if (from == TextEncoding::Utf16Le) {
        wide = Utf16LeToWide(bytes);
    } else {
        if (bytes.size() > INT_MAX) return std::string();
        const int n = static_cast<int>(bytes.size());
        // The first call only measures and the second one fills. As the byte count is passed, a
        // NUL inside the text is converted like other characters and no closing NUL is counted.
        const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), n, nullptr, 0);
        if (length <= 0) return std::string();
        wide.assign(static_cast<std::size_t>(length), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), n, &wide[0], length);
    }
    return Cp932::ToCp932(wide);
}

// The reverse of TextToCp932, with the same empty result when the UTF-8 step fails.
std::string Win32Port::Cp932ToText(const std::string& cp932, TextEncoding to) {
    if (to == TextEncoding::Cp932 || cp932.empty()) return cp932;
    const std::wstring wide = Cp932::ToWide(cp932);
    if (to == TextEncoding::Utf16Le) return WideToUtf16Le(wide);
    if (wide.size() > INT_MAX) return std::string();
    const int n = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &bytes[0], length, nullptr, nullptr);
    return bytes;
}

// UTF-16 goes to UTF-8 directly and not by way of code page 932, so characters which that code
// page lacks are kept.
std::string Win32Port::TextToUtf8(const std::string& bytes, TextEncoding from) {
    if (from == TextEncoding::Utf8 || bytes.empty()) return bytes;
    if (from == TextEncoding::Cp932) return Cp932::ToUtf8(bytes);
    return Cp932::WideToUtf8(Utf16LeToWide(bytes));
}

std::string Win32Port::Utf8ToText(const std::string& utf8, TextEncoding to) {
    if (to == TextEncoding::Utf8 || utf8.empty()) return utf8;
    if (to == TextEncoding::Cp932) return Cp932::Utf8ToCp932(utf8);
    return WideToUtf16Le(Cp932::Utf8ToWide(utf8));
}

// --- Hotkeys, atoms, mutex ------------------------------------------------------------------

bool Win32Port::RegisterHotKey(Wnd wnd, int id, std::uint32_t modifiers, std::uint32_t key) {
    // The modifier bits go to the system unchanged, so they must already be its MOD_ values. The
    // call fails when the combination is already registered elsewhere.
    return ::RegisterHotKey(H(wnd), id, modifiers, key) != FALSE;
}

bool Win32Port::UnregisterHotKey(Wnd wnd, int id) {
    return ::UnregisterHotKey(H(wnd), id) != FALSE;
}

std::uint16_t Win32Port::GlobalAddAtom(const std::string& utf8) {
    // Atom names hold at most 255 characters: a longer text fails here instead of arriving cut.
    const std::wstring name = Cp932::Utf8ToWide(utf8);
    // 0 is also what GlobalAddAtomW returns on failure, so the caller has a single value to test.
    if (name.empty() || name.size() > 255) return 0;
    return ::GlobalAddAtomW(name.c_str());
}

std::string Win32Port::GlobalGetAtomName(std::uint16_t atom) {
    // A name of 255 characters and its NUL fit in 257 units. For an unknown atom the length is 0.
    wchar_t buffer[257] = {};
    const UINT length = ::GlobalGetAtomNameW(atom, buffer, 257);
    return Cp932::WideToUtf8(buffer, length);
}

void Win32Port::GlobalDeleteAtom(std::uint16_t atom) { ::GlobalDeleteAtom(atom); }

// The mutex is created without being owned: what counts is whether the name exists, not who holds
// a lock. When creation fails, a mutex kept from an earlier call stays in place.
bool Win32Port::CreateNamedMutex(const std::string& name, bool& alreadyExisted) {
    alreadyExisted = false;
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, Cp932::ToWide(name).c_str());
    if (!mutex) return false;
    // The last error must be read before ReleaseNamedMutex, whose CloseHandle may change it.
    alreadyExisted = ::GetLastError() == ERROR_ALREADY_EXISTS;
    ReleaseNamedMutex();
    mutex_ = mutex;
    return true;
}

// The system drops the name once the last handle to it is closed, in whichever process. Clearing
// the field lets this be called again without closing a handle twice.
void Win32Port::ReleaseNamedMutex() {
    if (mutex_) {
        ::CloseHandle(static_cast<HANDLE>(mutex_));
        mutex_ = nullptr;
    }
}

}  // namespace quorlin
