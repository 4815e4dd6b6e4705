// Ctrl+Z on Windows: the recycle bin's own Restore of the file this run moved there. The shell
// names no item when it recycles a file, so the bin's items are read through its shell folder and
// the one that came from the path is found by its original folder and name; the shell's Restore
// command then moves it back and removes the bin's record of it. A name taken meanwhile is left
// alone: the item stays in the bin.
#include "platform/win32/win32_window_system.h"

#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <memory>
#include <string>

#include "platform/win32/recycle_bin_match.h"

namespace glimmora::win32 {

namespace {

// A COM interface pointer, released when it goes.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    void** out() { return reinterpret_cast<void**>(&p_); }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

struct ShellFree {
    void operator()(void* p) const { ::CoTaskMemFree(p); }
};
using ItemId = std::unique_ptr<ITEMIDLIST, ShellFree>;
struct Menu {
    HMENU handle = ::CreatePopupMenu();
    ~Menu() {
        if (handle) ::DestroyMenu(handle);
    }
    Menu() = default;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
};

// COM for this thread while the bin is used, ended after unless it was there already.
class ComScope {
public:
    ComScope() : ended_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (ended_) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool ended_;
};

// Where a recycled file came from and when it was recycled: the bin's "displaced" properties.
const GUID kDisplaced = {0x9B174B33, 0x40FF, 0x11D2, {0xA2, 0x7E, 0x00, 0xC0, 0x4F, 0xC3, 0x08, 0x71}};
constexpr DWORD kDisplacedFrom = 2;
constexpr DWORD kDisplacedDate = 3;

std::wstring wide(const char* utf8) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(std::size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
    text.resize(std::size_t(length - 1));
    return text;
}

std::wstring textOf(STRRET& value, PCUITEMID_CHILD item) {
    wchar_t* text = nullptr;
    if (FAILED(::StrRetToStrW(&value, item, &text)) || !text) return {};
    std::wstring result(text);
    ::CoTaskMemFree(text);
    return result;
}

// The column of the bin's details view that shows `pid` of the displaced properties; -1 if none.
int displacedColumn(IShellFolder2* bin, DWORD pid) {
    for (UINT column = 0; column < 64; ++column) {
        SHCOLUMNID id{};
        if (FAILED(bin->MapColumnToSCID(column, &id))) break;
        if (::IsEqualGUID(id.fmtid, kDisplaced) && id.pid == pid) return int(column);
    }
    return -1;
}

// The folder a bin item came from: the property itself where the bin gives it, else the text of
// its column (Wine's bin gives only the column).
std::wstring originalFolder(IShellFolder2* bin, PCUITEMID_CHILD item, int column) {
    const SHCOLUMNID id{kDisplaced, kDisplacedFrom};
    VARIANT value;
    ::VariantInit(&value);
    if (SUCCEEDED(bin->GetDetailsEx(item, &id, &value))) {
        std::wstring folder = value.vt == VT_BSTR && value.bstrVal ? std::wstring(value.bstrVal) : std::wstring();
        ::VariantClear(&value);
        return folder;
    }
    SHELLDETAILS details{};
    if (column < 0 || FAILED(bin->GetDetailsOf(item, UINT(column), &details))) return {};
    return textOf(details.str, item);
}

// When the item was recycled, as a VARIANT date; below 0 when the bin does not say.
double deletedAt(IShellFolder2* bin, PCUITEMID_CHILD item) {
    const SHCOLUMNID id{kDisplaced, kDisplacedDate};
    VARIANT value;
    ::VariantInit(&value);
    double when = -1;
    if (SUCCEEDED(bin->GetDetailsEx(item, &id, &value)) && value.vt == VT_DATE) when = value.date;
    ::VariantClear(&value);
    return when;
}

// The bin's item that came from `path`, the one recycled last when there are several.
ItemId findItem(IShellFolder2* bin, const std::wstring& path) {
    ComRef<IEnumIDList> items;
    if (bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                         reinterpret_cast<IEnumIDList**>(items.out())) != S_OK ||
        !items) {
        return nullptr;
    }
    const int folderColumn = displacedColumn(bin, kDisplacedFrom);
    ItemId found;
    double foundAt = 0;
    for (;;) {
        PITEMID_CHILD next = nullptr;
        if (items->Next(1, &next, nullptr) != S_OK || !next) break;
        ItemId item(next);
        STRRET name{};
        if (FAILED(bin->GetDisplayNameOf(item.get(), SHGDN_INFOLDER, &name))) continue;
        const RecycledItem candidate{originalFolder(bin, item.get(), folderColumn), textOf(name, item.get()),
                                     deletedAt(bin, item.get())};
        if (!cameFrom(candidate, path)) continue;
        if (!found || candidate.deletedAt > foundAt) {
            found = std::move(item);
            foundAt = candidate.deletedAt;
        }
    }
    return found;
}

// The command of the item's menu that restores it: the one whose verb is "undelete"; a shell that
// names no verbs (Wine's) is taken at the command's text, "Restore". No other command is run.
bool restoreItem(IShellFolder2* bin, PCUITEMID_CHILD item) {
    ComRef<IContextMenu> commands;
    PCUITEMID_CHILD list[] = {item};
    if (FAILED(bin->GetUIObjectOf(nullptr, 1, list, IID_IContextMenu, nullptr, commands.out())) || !commands) {
        return false;
    }
    Menu menu;
    if (!menu.handle || FAILED(commands->QueryContextMenu(menu.handle, 0, 0, 0x7FFF, CMF_NORMAL))) return false;
    UINT restore = UINT(-1);
    bool verbsNamed = false;
    const int count = ::GetMenuItemCount(menu.handle);
    for (int i = 0; i < count && restore == UINT(-1); ++i) {
        const UINT id = ::GetMenuItemID(menu.handle, i);
        if (id == UINT(-1)) continue;  // a separator or a submenu
        char verb[64] = {};
        if (SUCCEEDED(commands->GetCommandString(id, GCS_VERBA, nullptr, verb, sizeof verb))) {
            verbsNamed = true;
            if (::lstrcmpiA(verb, "undelete") == 0) restore = id;
        }
    }
    for (int i = 0; i < count && restore == UINT(-1) && !verbsNamed; ++i) {
        wchar_t text[64] = {};
        if (::GetMenuStringW(menu.handle, UINT(i), text, 64, MF_BYPOSITION) <= 0) continue;
        std::wstring plain;
        for (const wchar_t* c = text; *c; ++c) {
            if (*c != L'&') plain += *c;
        }
        if (plain == L"Restore") restore = ::GetMenuItemID(menu.handle, i);
    }
    if (restore == UINT(-1)) return false;
    CMINVOKECOMMANDINFO invoke{};
    invoke.cbSize = sizeof invoke;
    invoke.fMask = CMIC_MASK_FLAG_NO_UI;
    invoke.lpVerb = MAKEINTRESOURCEA(restore);
    invoke.nShow = SW_SHOWNORMAL;
    return SUCCEEDED(commands->InvokeCommand(&invoke));
}

// Whether the bin still holds `item`.
bool holds(IShellFolder2* bin, PCUITEMID_CHILD item) {
    ComRef<IEnumIDList> items;
    if (bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                         reinterpret_cast<IEnumIDList**>(items.out())) != S_OK ||
        !items) {
        return false;
    }
    for (;;) {
        PITEMID_CHILD next = nullptr;
        if (items->Next(1, &next, nullptr) != S_OK || !next) return false;
        const ItemId other(next);
        const HRESULT order = bin->CompareIDs(0, item, other.get());
        if (SUCCEEDED(order) && HRESULT_CODE(order) == 0) return true;
    }
}

}  // namespace

RestoreOutcome Win32WindowSystem::restoreFromTrash(const char* path, const std::string&) {
    const std::wstring target = wide(path);
    if (target.empty()) return RestoreOutcome::Failed;
    if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return RestoreOutcome::NameTaken;

    ComScope com;
    ComRef<IShellFolder> desktop;
    if (FAILED(::SHGetDesktopFolder(reinterpret_cast<IShellFolder**>(desktop.out()))) || !desktop) {
        return RestoreOutcome::Failed;
    }
    PIDLIST_ABSOLUTE binId = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &binId)) || !binId) {
        return RestoreOutcome::Failed;
    }
    const ItemId binHeld(binId);
    ComRef<IShellFolder2> bin;
    if (FAILED(desktop->BindToObject(binId, nullptr, IID_IShellFolder2, bin.out())) || !bin) {
        return RestoreOutcome::Failed;
    }
    const ItemId item = findItem(bin.get(), target);
    if (!item) return RestoreOutcome::Failed;
    // The shell's Restore never replaces a file either; a name taken just now leaves the item in
    // the bin, for another Ctrl+Z.
    if (!restoreItem(bin.get(), item.get())) return RestoreOutcome::Failed;
    const bool atPath = ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!holds(bin.get(), item.get())) return atPath ? RestoreOutcome::Restored : RestoreOutcome::Failed;
    return atPath ? RestoreOutcome::NameTaken : RestoreOutcome::Failed;
}

}  // namespace glimmora::win32
