// The modal parts of the Win32 layer and the start of a program: message boxes, the open-file
// dialog, the caption dialog built in memory from its template, Tintor.
#include "platform/win32/win32_window_system.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "photolist/photo_extensions.h"
#include "base/os.h"
#include "resources/dialog_template.h"

namespace glimmora::win32 {

namespace {

HWND hwndOf(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// --- The caption dialog: a DLGTEMPLATE assembled from the template data ---

class TemplateWriter {
public:
    void word(std::uint16_t value) { words_.push_back(value); }
    void dword(std::uint32_t value) {
        word(std::uint16_t(value & 0xFFFF));
        word(std::uint16_t(value >> 16));
    }
    void text(std::string_view utf8) {
        std::string copy(utf8);
        int length = ::MultiByteToWideChar(CP_UTF8, 0, copy.c_str(), -1, nullptr, 0);
        std::vector<wchar_t> wide(std::size_t(length > 0 ? length : 1), L'\0');
        if (length > 0) ::MultiByteToWideChar(CP_UTF8, 0, copy.c_str(), -1, wide.data(), length);
        for (wchar_t c : wide) word(std::uint16_t(c));
    }
    void alignToDword() {
        if (words_.size() % 2) word(0);
    }
    const DLGTEMPLATE* data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    std::vector<std::uint16_t> words_;  // WORD-aligned as the format asks; the vector's start is DWORD-aligned
};

void writeTemplate(TemplateWriter& out, const DialogTemplate& dialog) {
    out.dword(dialog.style);
    out.dword(dialog.extendedStyle);
    out.word(std::uint16_t(dialog.items.size()));
    out.word(std::uint16_t(dialog.x));
    out.word(std::uint16_t(dialog.y));
    out.word(std::uint16_t(dialog.width));
    out.word(std::uint16_t(dialog.height));
    out.word(0);  // no menu
    out.word(0);  // the standard dialog class
    out.text(dialog.caption);
    if (dialog.style & DS_SETFONT) {
        out.word(std::uint16_t(dialog.fontPoints));
        out.text(dialog.fontFace);
    }
    for (const DialogItemTemplate& item : dialog.items) {
        out.alignToDword();
        out.dword(item.style);
        out.dword(0);  // extended style
        out.word(std::uint16_t(item.x));
        out.word(std::uint16_t(item.y));
        out.word(std::uint16_t(item.width));
        out.word(std::uint16_t(item.height));
        out.word(std::uint16_t(item.id));
        if (item.className == "BUTTON") {
            out.word(0xFFFF);
            out.word(0x0080);  // the predefined button class
        } else {
            out.text(item.className);
        }
        out.text(item.text);
        out.word(0);  // no creation data
    }
}

// The core's dialog procedure and the controls it sees, for one running dialog.
class RunningDialog final : public DialogControls {
public:
    explicit RunningDialog(DialogProc proc) : proc(std::move(proc)) {}
    void checkButton(int id, bool checked) override {
        ::CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    bool isButtonChecked(int id) override { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    void endDialog(std::intptr_t result) override { ::EndDialog(dialog, result); }

    DialogProc proc;
    HWND dialog = nullptr;
};

INT_PTR CALLBACK dialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* running = reinterpret_cast<RunningDialog*>(::GetWindowLongPtrA(dialog, DWLP_USER));
    if (!running || (message != WM_INITDIALOG && message != WM_COMMAND)) return FALSE;
    running->dialog = dialog;
    return running->proc(*running, Msg(message), wParam);
}

}  // namespace

void Win32WindowSystem::messageBox(WindowHandle owner, std::string_view text, const char* title) {
    ::MessageBoxA(hwndOf(owner), std::string(text).c_str(), title, MB_OK);
}

// The dialog's answer goes into a buffer with room for the longest path Windows knows (32767
// UTF-16 characters, in UTF-8): a choice that did not fit would come back as a failure, the same
// as Cancel. The core refuses a path too long to open with its own message.
std::string Win32WindowSystem::openFileDialog(const OpenFileRequest& request) {
    std::vector<char> file(std::size_t(32768) * os::kBytesPerUnit, '\0');
    if (request.proposedName.size() < file.size()) {
        std::memcpy(file.data(), request.proposedName.data(), request.proposedName.size());
    }
    std::string initialFolder(request.initialFolder);
    // One filter: its description, then its patterns, then the closing empty string.
    const std::string patterns = photoPatterns(';');
    std::string filter = "Photos";
    filter += '\0';
    filter += patterns;
    filter += '\0';
    filter += '\0';
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwndOf(request.owner);
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    dialog.lpstrDefExt = "jpg";
    if (!::GetOpenFileNameA(&dialog)) return {};
    return std::string(file.data(), ::strnlen(file.data(), file.size()));
}

std::intptr_t Win32WindowSystem::dialogBox(std::string_view templateName, DialogProc proc) {
    const DialogTemplate* dialog = findDialogTemplate(templateName);
    if (!dialog) return -1;
    TemplateWriter writer;
    writeTemplate(writer, *dialog);
    RunningDialog running(std::move(proc));
    return ::DialogBoxIndirectParamA(instance_, writer.data(), nullptr, dialogThunk,
                                     reinterpret_cast<LPARAM>(&running));
}

// The path as text (UTF-16, as every program reads it) and as a file (a DROPFILES list of one).
void Win32WindowSystem::copyPathToClipboard(WindowHandle owner, std::string_view path) {
    const std::string narrow(path);
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, narrow.c_str(), -1, nullptr, 0);
    if (length <= 0 || !::OpenClipboard(hwndOf(owner))) return;
    ::EmptyClipboard();
    const std::size_t textBytes = std::size_t(length) * sizeof(wchar_t);
    if (HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, textBytes)) {
        ::MultiByteToWideChar(CP_UTF8, 0, narrow.c_str(), -1, static_cast<wchar_t*>(::GlobalLock(text)), length);
        ::GlobalUnlock(text);
        if (!::SetClipboardData(CF_UNICODETEXT, text)) ::GlobalFree(text);
    }
    // The list ends with an empty name: one more terminator after the path's.
    if (HGLOBAL files = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + textBytes + sizeof(wchar_t))) {
        auto* drop = static_cast<DROPFILES*>(::GlobalLock(files));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        ::MultiByteToWideChar(CP_UTF8, 0, narrow.c_str(), -1, reinterpret_cast<wchar_t*>(drop + 1), length);
        ::GlobalUnlock(files);
        if (!::SetClipboardData(CF_HDROP, files)) ::GlobalFree(files);
    }
    ::CloseClipboard();
}

// The program by its full path and the name as one quoted argument: no part of a name can
// change what runs (a Windows name holds no quote character).
bool Win32WindowSystem::startDetached(const char* program, const char* argument, const char* workingDirectory) {
    std::string commandLine = "\"" + std::string(program) + "\" \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workingDirectory,
                          &startup, &process)) {
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace glimmora::win32
