// Stands in for Tintor.exe beside glimmora.exe under Wine: records how it was started, as UTF-8
// lines in the file that GLIMMORA_TEST_TINTOR_RECORD names (a Windows path): "cwd=" the working
// directory, "line=" the whole command line, "argc=" the number of arguments after the program's
// own name and one "arg=" for each, split as Windows programs split their command line.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string out(std::size_t(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    out.resize(std::size_t(length - 1));
    return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t record[MAX_PATH] = {};
    if (!::GetEnvironmentVariableW(L"GLIMMORA_TEST_TINTOR_RECORD", record, MAX_PATH)) return 2;
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    const wchar_t* line = ::GetCommandLineW();
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(line, &count);
    if (!args) return 2;

    std::string text = "cwd=" + utf8(folder) + "\nline=" + utf8(line) + "\nargc=" + std::to_string(count - 1) + "\n";
    for (int i = 1; i < count; ++i) text += "arg=" + utf8(args[i]) + "\n";
    ::LocalFree(args);

    // Written under another name and renamed, so that a reader never sees half a record.
    std::wstring part = std::wstring(record) + L".part";
    HANDLE file = ::CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    bool ok = ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    ::CloseHandle(file);
    return ok && ::MoveFileExW(part.c_str(), record, MOVEFILE_REPLACE_EXISTING) ? 0 : 2;
}
