#include "port/win32/Win32Port.h"

#include "text/Cp932Bytes.h"
#include "port/win32/Cp932.h"
#include "port/win32/Win32Api.h"
#include "port/win32/Win32PortSupport.h"

#include <climits>
#include <cstring>
#include <exception>
#include <vector>

namespace quorlin {

namespace {


// A converted optional text for the FindWindow family: nullptr stays NULL.
struct OptionalWide {
    explicit OptionalWide(const std::string* text) : present(text != nullptr) {
        if (text) value = Cp932::ToWide(*text);
    }
    const wchar_t* get() const { return present ? value.c_str() : nullptr; }
    bool present;
    std::wstring value;
};

// Reads a text of at most maxBytes code page 932 bytes through a W function that fills a
// buffer. Every character converts to at least one byte, so maxBytes + 1 characters suffice.
template <typename Reader>
std::string ReadBounded(std::size_t maxBytes, Reader read) {
    if (maxBytes == 0) return std::string();
    std::vector<wchar_t> buffer(maxBytes + 2, L'\0');
    const int length = read(buffer.data(), static_cast<int>(buffer.size()));
    if (length <= 0) return std::string();
    return Cp932Truncate(Cp932::ToCp932(buffer.data(), static_cast<std::size_t>(length)), maxBytes);
}

// Waits up to `milliseconds` for `event` (or only for the time, when it is null) and answers
// meanwhile. A thread that only waited would answer nothing: the system would call the window
// hung after 5 s, it would not repaint when uncovered, and another thread's SendMessage to it
// would wait as well. Sent messages are answered by PeekMessage itself; of the queue, only paint
// is taken. Input, posted messages and timers stay queued, so nothing the user or a trigger asks
// for runs inside the wait. Whether the event was set.
bool WaitAnswering(HANDLE event, DWORD milliseconds) {
    const std::uint64_t start = PerformanceMs();
    const DWORD count = event ? 1 : 0;
    for (;;) {
        MSG m;
        // A window that does not validate its update region must not keep the wait busy.
        for (int i = 0; i < 64 && ::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT); ++i)
            ::DispatchMessageW(&m);
        if (event && ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
        const std::uint64_t elapsed = PerformanceMs() - start;
        if (elapsed >= milliseconds) return false;
        ::MsgWaitForMultipleObjectsEx(count, event ? &event : nullptr,
                                      static_cast<DWORD>(milliseconds - elapsed),
                                      QS_SENDMESSAGE | QS_PAINT, 0);
    }
}

HDDEDATA CALLBACK DdeClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}


using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoUninitializeFn = void(WINAPI*)();

CoInitializeExFn CoInitializeExFunction() {
    static const auto fn = SystemFunction<CoInitializeExFn>(L"ole32.dll", "CoInitializeEx");
    return fn;
}

CoUninitializeFn CoUninitializeFunction() {
    static const auto fn = SystemFunction<CoUninitializeFn>(L"ole32.dll", "CoUninitialize");
    return fn;
}

// COM in a single-threaded apartment, as the shell wants it; true when the caller must end it.
bool InitializeCom() {
    const CoInitializeExFn initialize = CoInitializeExFunction();
    return initialize && CoUninitializeFunction() &&
           SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

}  // namespace

// One poke, made on a thread of its own so that the caller can stop waiting for it. The caller
// and the thread each hold a reference; the last one frees it.
struct DdePokeJob {
    std::string service, topic, item, data;
    DWORD timeoutMs = 0;
    HANDLE connected = nullptr;  // set when DdeConnect has returned (either way)
    HANDLE done = nullptr;       // set when the conversation is over
    // Whether the poke is made once the conversation is open: decided once, by whichever of the
    // two comes first, the thread with the open conversation or the caller giving up.
    enum : LONG { kOpening = 0, kPoking = 1, kGivenUp = 2 };
    volatile LONG state = kOpening;
    volatile LONG refs = 2;
    bool accepted = false;

    ~DdePokeJob() {
        if (connected) ::CloseHandle(connected);
        if (done) ::CloseHandle(done);
    }
    void Release() {
        if (::InterlockedDecrement(&refs) == 0) delete this;
    }
};

Win32Port::Win32Port() : thread_(::GetCurrentThreadId()) {}

Win32Port::~Win32Port() {
    if (stuckPoke_) stuckPoke_->Release();
    if (comInitialized_) CoUninitializeFunction()();
    ReleaseNamedMutex();
}

// --- Window search and enumeration ---------------------------------------------------------

Wnd Win32Port::FindWindow(const std::string* className, const std::string* title) {
    const OptionalWide cls(className), text(title);
    return W(::FindWindowW(cls.get(), text.get()));
}

Wnd Win32Port::FindWindowEx(Wnd parent, Wnd childAfter, const std::string* className,
                            const std::string* title) {
    const OptionalWide cls(className), text(title);
    return W(::FindWindowExW(H(parent), H(childAfter), cls.get(), text.get()));
}

void Win32Port::EnumWindows(const std::function<bool(Wnd)>& callback) {
    // An exception must not cross the system's frames: it is carried out and rethrown here.
    struct Context {
        const std::function<bool(Wnd)>* callback;
        std::exception_ptr error;
    } context{&callback, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            auto* ctx = reinterpret_cast<Context*>(lParam);
            try {
                return (*ctx->callback)(W(hwnd)) ? TRUE : FALSE;
            } catch (...) {
                ctx->error = std::current_exception();
                return FALSE;
            }
        },
        reinterpret_cast<LPARAM>(&context));
    if (context.error) std::rethrow_exception(context.error);
}

Wnd Win32Port::WindowFromPoint(Point pt) {
    POINT p{pt.x, pt.y};
    return W(::WindowFromPoint(p));
}

Wnd Win32Port::GetParent(Wnd wnd) { return W(::GetParent(H(wnd))); }
bool Win32Port::IsWindow(Wnd wnd) { return wnd != 0 && ::IsWindow(H(wnd)); }
bool Win32Port::IsWindowVisible(Wnd wnd) { return ::IsWindowVisible(H(wnd)) != FALSE; }
bool Win32Port::IsIconic(Wnd wnd) { return ::IsIconic(H(wnd)) != FALSE; }
bool Win32Port::IsHungAppWindow(Wnd wnd) { return ::IsHungAppWindow(H(wnd)) != FALSE; }

bool Win32Port::IsWindowResponsive(Wnd wnd, std::uint32_t timeoutMs) {
    // Without SMTO_BLOCK: messages sent to this thread meanwhile are answered while it waits.
    DWORD_PTR result = 0;
    return wnd != 0 && ::SendMessageTimeoutW(H(wnd), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs,
                                             &result) != 0;
}

// --- Texts, rectangles, placement -----------------------------------------------------------

std::string Win32Port::GetWindowText(Wnd wnd, std::size_t maxBytes) {
    return ReadBounded(maxBytes, [wnd](wchar_t* buffer, int size) {
        return ::GetWindowTextW(H(wnd), buffer, size);
    });
}

std::string Win32Port::GetClassName(Wnd wnd, std::size_t maxBytes) {
    return ReadBounded(maxBytes, [wnd](wchar_t* buffer, int size) {
        return ::GetClassNameW(H(wnd), buffer, size);
    });
}

bool Win32Port::GetWindowRect(Wnd wnd, Rect& out) {
    RECT r{};
    if (!::GetWindowRect(H(wnd), &r)) return false;
    out = ToRect(r);
    return true;
}

bool Win32Port::GetNormalRect(Wnd wnd, Rect& out) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(H(wnd), &placement)) return false;
    RECT normal = placement.rcNormalPosition;
    // The placement is in workspace coordinates (from the work area's corner, which differs from
    // the screen's when the task bar is at the top or left), except for tool windows.
    if (!(::GetWindowLongPtrW(H(wnd), GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (::GetMonitorInfoW(::MonitorFromWindow(H(wnd), MONITOR_DEFAULTTONEAREST), &info))
            ::OffsetRect(&normal, info.rcWork.left - info.rcMonitor.left,
                         info.rcWork.top - info.rcMonitor.top);
    }
    out = ToRect(normal);
    return true;
}

bool Win32Port::ShowWindow(Wnd wnd, int command) { return ::ShowWindow(H(wnd), command) != FALSE; }

bool Win32Port::SetTopmost(Wnd wnd, bool topmost) {
    return ::SetWindowPos(H(wnd), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE) != FALSE;
}

// --- Threads, foreground, focus, input attachment -----------------------------------------

ThreadId Win32Port::GetWindowThreadId(Wnd wnd, ProcessId& process) {
    DWORD pid = 0;
    const ThreadId thread = ::GetWindowThreadProcessId(H(wnd), &pid);
    process = thread != 0 ? pid : 0;
    return thread;
}
ThreadId Win32Port::GetCurrentThreadId() { return ::GetCurrentThreadId(); }
Wnd Win32Port::GetForegroundWindow() { return W(::GetForegroundWindow()); }
bool Win32Port::SetForegroundWindow(Wnd wnd) { return ::SetForegroundWindow(H(wnd)) != FALSE; }
bool Win32Port::BringWindowToTop(Wnd wnd) { return ::BringWindowToTop(H(wnd)) != FALSE; }
Wnd Win32Port::SetFocus(Wnd wnd) { return W(::SetFocus(H(wnd))); }

bool Win32Port::AttachThreadInput(ThreadId from, ThreadId to, bool attach) {
    return ::AttachThreadInput(from, to, attach ? TRUE : FALSE) != FALSE;
}

bool Win32Port::GetForegroundLockTimeout(std::uint32_t& out) {
    DWORD value = 0;
    if (!::SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &value, 0)) return false;
    out = value;
    return true;
}

bool Win32Port::SetForegroundLockTimeout(std::uint32_t value) {
    // The new value travels in the pointer parameter itself. It takes effect without a
    // WM_SETTINGCHANGE broadcast, which would reach every top-level window twice per
    // destination and could wait on a hung one.
    return ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                                   reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(value)),
                                   0) != FALSE;
}

// --- Messages and synthesized input ---------------------------------------------------------

bool Win32Port::PostMessage(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    return ::PostMessageW(H(wnd), message, wParam, lParam) != FALSE;
}

bool Win32Port::SendMessageTimeout(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam, std::uint32_t timeoutMs) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(H(wnd), message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs,
                                 &result) != 0;
}

void Win32Port::KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
    ::keybd_event(vk, scan, flags, 0);
}

void Win32Port::MouseEvent(std::uint32_t flags, Point at) {
    // Absolute coordinates normalised to 0..65535 over the virtual desktop (all monitors).
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 1 || height <= 1) return;
    const auto normalise = [](int v, int origin, int extent) {
        return static_cast<DWORD>(::MulDiv(v - origin, 65535, extent - 1));
    };
    ::mouse_event(flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK,
                  normalise(at.x, left, width), normalise(at.y, top, height), 0, 0);
}

bool Win32Port::GetCursorPos(Point& out) {
    POINT p{};
    if (!::GetCursorPos(&p)) return false;
    out.x = p.x;
    out.y = p.y;
    return true;
}

bool Win32Port::SetCursorPos(Point pt) { return ::SetCursorPos(pt.x, pt.y) != FALSE; }

std::uint32_t Win32Port::MapVirtualKey(std::uint32_t code, std::uint32_t mapType) {
    return ::MapVirtualKeyW(code, mapType);
}

int Win32Port::GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

// --- System ---------------------------------------------------------------------------------

bool Win32Port::GetVersion(OsVersion& out) {
    // The rules that depend on the system family need the real platform id and version,
    // which only this (deprecated) query reports the way those rules expect.
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#elif defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4996)
#endif
    const BOOL ok = ::GetVersionExA(&info);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#elif defined(_MSC_VER)
#pragma warning(pop)
#endif
    if (!ok) return false;
    out.platform = info.dwPlatformId;
    out.major = info.dwMajorVersion;
    out.minor = info.dwMinorVersion;
    return true;
}

void Win32Port::Sleep(std::uint32_t milliseconds) {
    if (milliseconds == 0) {
        // No time to wait in, but a call another thread has sent to this one is answered: a
        // dictionary handling its paste may wait for that, and would wait until this thread
        // next answers messages (the next pass's first sent call, or the end of the search).
        // Then the other threads get their turn.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        ::Sleep(0);
        return;
    }
    WaitAnswering(nullptr, milliseconds);
}

std::string Win32Port::GetProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, std::size_t maxBytes) {
    const std::wstring wsection = Cp932::ToWide(section);
    const std::wstring wkey = Cp932::ToWide(key);
    const std::wstring wdefault = Cp932::ToWide(defaultValue);
    return ReadBounded(maxBytes, [&](wchar_t* buffer, int size) {
        return static_cast<int>(::GetProfileStringW(wsection.c_str(), wkey.c_str(),
                                                    wdefault.c_str(), buffer,
                                                    static_cast<DWORD>(size)));
    });
}

bool Win32Port::WriteProfileString(const std::string& section, const std::string& key,
                                   const std::string* value) {
    const std::wstring wvalue = value ? Cp932::ToWide(*value) : std::wstring();
    return ::WriteProfileStringW(Cp932::ToWide(section).c_str(), Cp932::ToWide(key).c_str(),
                                 value ? wvalue.c_str() : nullptr) != FALSE;
}

std::string Win32Port::GetCommandLine() {
    const wchar_t* line = ::GetCommandLineW();
    return line ? Cp932::WideToUtf8(std::wstring(line)) : std::string();
}

int Win32Port::MessageBox(Wnd owner, const std::string& text, const std::string& caption,
                          std::uint32_t flags) {
    return ::MessageBoxW(H(owner), Cp932::ToWide(text).c_str(), Cp932::ToWide(caption).c_str(),
                         flags);
}

// --- DDE, shell -----------------------------------------------------------------------------

namespace {

// How long a search waits for a DDE conversation to open. DdeConnect asks every top-level
// window of the desktop whether it is the server and waits for each answer, so one window that
// stops handling messages, of any program, would hold it until that window answers again.
constexpr DWORD kDdeConnectTimeoutMs = 1000;
// How much longer than the transaction's own time-out the poke may take as a whole.
constexpr DWORD kDdeMarginMs = 2000;

DWORD WINAPI DdePokeThread(LPVOID parameter) {
    DdePokeJob* job = static_cast<DdePokeJob*>(parameter);
    DWORD instance = 0;
    bool accepted = false;
    if (::DdeInitializeW(&instance, DdeClientCallback, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR) {
        // The names and the data go to the server as the code page 932 bytes they are.
        HSZ hszService = ::DdeCreateStringHandleA(instance, job->service.c_str(), CP_WINANSI);
        HSZ hszTopic = ::DdeCreateStringHandleA(instance, job->topic.c_str(), CP_WINANSI);
        HSZ hszItem = ::DdeCreateStringHandleA(instance, job->item.c_str(), CP_WINANSI);
        HCONV conversation = nullptr;
        if (hszService && hszTopic && hszItem)
            conversation = ::DdeConnect(instance, hszService, hszTopic, nullptr);
        // A conversation that opened only after the caller gave up gets nothing: the search
        // has gone on without this dictionary.
        const bool poke = conversation && ::InterlockedCompareExchange(
                                              &job->state, DdePokeJob::kPoking,
                                              DdePokeJob::kOpening) == DdePokeJob::kOpening;
        ::SetEvent(job->connected);
        if (poke) {
            // CF_TEXT: the bytes up to a NUL, plus the NUL.
            const std::string payload(job->data.c_str());
            HDDEDATA handle = ::DdeCreateDataHandle(
                instance, reinterpret_cast<LPBYTE>(const_cast<char*>(payload.c_str())),
                static_cast<DWORD>(payload.size() + 1), 0, hszItem, CF_TEXT, 0);
            if (handle) {
                DWORD result = 0;
                // The transaction takes over the data handle.
                accepted = ::DdeClientTransaction(reinterpret_cast<LPBYTE>(handle),
                                                  static_cast<DWORD>(-1), conversation, hszItem,
                                                  CF_TEXT, XTYP_POKE, job->timeoutMs,
                                                  &result) != nullptr;
            }
        }
        if (conversation) ::DdeDisconnect(conversation);
        if (hszItem) ::DdeFreeStringHandle(instance, hszItem);
        if (hszTopic) ::DdeFreeStringHandle(instance, hszTopic);
        if (hszService) ::DdeFreeStringHandle(instance, hszService);
        ::DdeUninitialize(instance);
    } else {
        ::SetEvent(job->connected);
    }
    job->accepted = accepted;
    ::SetEvent(job->done);
    job->Release();
    return 0;
}

}  // namespace

bool Win32Port::DdePoke(const std::string& service, const std::string& topic,
                        const std::string& item, const std::string& data,
                        std::uint32_t timeoutMs) {
    if (stuckPoke_) {
        if (::WaitForSingleObject(stuckPoke_->connected, 0) != WAIT_OBJECT_0) return false;
        stuckPoke_->Release();
        stuckPoke_ = nullptr;
    }
    DdePokeJob* job = new DdePokeJob;
    job->service = service;
    job->topic = topic;
    job->item = item;
    job->data = data;
    job->timeoutMs = timeoutMs;
    job->connected = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    job->done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    if (job->connected && job->done)
        thread = ::CreateThread(nullptr, 0, DdePokeThread, job, 0, nullptr);
    if (!thread) {
        delete job;
        return false;
    }
    ::CloseHandle(thread);
    // The wait answers messages sent to this thread: DdeConnect asks this program's windows too.
    const DWORD doneBound =
        timeoutMs > MAXDWORD - kDdeMarginMs ? MAXDWORD - 1 : timeoutMs + kDdeMarginMs;
    if (!WaitAnswering(job->connected, kDdeConnectTimeoutMs) &&
        ::InterlockedCompareExchange(&job->state, DdePokeJob::kGivenUp, DdePokeJob::kOpening) ==
            DdePokeJob::kOpening) {
        stuckPoke_ = job;  // keeps this reference
        return false;
    }
    // Open in time (or just as the wait ended): the poke's own time-out bounds the rest.
    const bool accepted = WaitAnswering(job->done, doneBound) && job->accepted;
    job->Release();
    return accepted;
}

bool Win32Port::ShellOpen(Wnd owner, const std::string& url, int showCommand) {
    using Fn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static const auto shellExecute = SystemFunction<Fn>(L"shell32.dll", "ShellExecuteW");
    if (!shellExecute) return false;
    // The shell may need COM: on the port's thread it stays initialised from the first open to
    // the end, on another thread only for this call.
    bool endCom = false;
    if (::GetCurrentThreadId() != thread_) {
        endCom = InitializeCom();
    } else if (!comTried_) {
        comTried_ = true;
        comInitialized_ = InitializeCom();
    }
    const std::wstring target = Cp932::PathToWide(url);
    if (target.empty()) return false;
    HINSTANCE result = nullptr;
    // The shell drops the fragment of a file URL ("file:///...#anchor"): such a URL goes to the
    // program that opens .html files, as its argument.
    if (url.find('#') != std::string::npos && _wcsnicmp(target.c_str(), L"file:", 5) == 0) {
        using AssocFn = HRESULT(WINAPI*)(DWORD, DWORD, LPCWSTR, LPCWSTR, LPWSTR, DWORD*);
        static const auto assocQuery =
            SystemFunction<AssocFn>(L"shlwapi.dll", "AssocQueryStringW");
        wchar_t browser[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        if (assocQuery &&
            assocQuery(0, 2 /* ASSOCSTR_EXECUTABLE */, L".html", L"open", browser, &length) == S_OK &&
            browser[0] != L'\0') {
            const std::wstring argument = L"\"" + target + L"\"";
            result = shellExecute(H(owner), L"open", browser, argument.c_str(), nullptr, showCommand);
        }
    }
    if (reinterpret_cast<INT_PTR>(result) <= 32)
        result = shellExecute(H(owner), L"open", target.c_str(), nullptr, nullptr, showCommand);
    if (endCom) CoUninitializeFunction()();
    return reinterpret_cast<INT_PTR>(result) > 32;
}

std::string Win32Port::Cp932ToUtf8(const std::string& cp932) { return Cp932::ToUtf8(cp932); }

std::string Win32Port::Utf8ToCp932(const std::string& utf8) { return Cp932::Utf8ToCp932(utf8); }

}  // namespace quorlin
