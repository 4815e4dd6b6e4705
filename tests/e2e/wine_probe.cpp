// What the end-to-end tests cannot read from the screen's pixels, asked of the Wine server the
// viewer runs in:
//   wine_probe dialogs    every visible dialog and message box: a line "dialog TITLE", then a line
//                         "text TEXT" for each of its controls that has text (line breaks as \n)
//   wine_probe drive ROOT the drive type GetDriveType reports for ROOT ("N:\"): its number
// Text is written as UTF-8.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string utf8Of(const wchar_t* text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length > 0 ? length : 1), '\0');
    if (length > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(std::strlen(utf8.c_str()));
    std::string escaped;
    for (char c : utf8) {
        if (c == '\n') escaped += "\\n";
        else if (c != '\r') escaped += c;
    }
    return escaped;
}

std::string textOf(HWND window) {
    wchar_t text[1024] = {};
    ::GetWindowTextW(window, text, 1024);
    return utf8Of(text);
}

BOOL CALLBACK printControl(HWND control, LPARAM) {
    const std::string text = textOf(control);
    if (!text.empty()) std::printf("text %s\n", text.c_str());
    return TRUE;
}

BOOL CALLBACK printDialog(HWND window, LPARAM) {
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    if (!::IsWindowVisible(window) || std::wcscmp(className, L"#32770") != 0) return TRUE;
    std::printf("dialog %s\n", textOf(window).c_str());
    ::EnumChildWindows(window, printControl, 0);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "dialogs") == 0) {
        ::EnumWindows(printDialog, 0);
    } else if (argc == 3 && std::strcmp(argv[1], "drive") == 0) {
        std::printf("drive %u\n", ::GetDriveTypeA(argv[2]));
    } else {
        std::fputs("usage: wine_probe dialogs | drive ROOT\n", stderr);
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
