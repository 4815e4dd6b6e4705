#include "tests/support/viewer.h"

#include <cstdio>
#include <filesystem>

#include "base/surface.h"
#include "display/paint.h"
#include "shell/main_window.h"

namespace glimmora::testing {
namespace {

void createdWindow(ViewerState& s, FakeWindowSystem& ws, int clientWidth, int clientHeight) {
    s.mainWindow = FakeWindowSystem::kMain;
    ws.alive.insert(FakeWindowSystem::kMain);
    s.clientRect = Rect{0, 0, clientWidth, clientHeight};
    s.borderBrush = kBorderColour;
    s.showMenuHint = 0;  // the tests that look for the hint ask for it
    // The JPEG header template, as creation leaves it.
    s.jpegInfoHeader.biSize = 40;
    s.jpegInfoHeader.biPlanes = 1;
    s.jpegInfoHeader.biBitCount = 24;
}

void list(ViewerState& s, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        std::snprintf(s.photoNames[i].data(), kNameSize, "%s", names[i].c_str());
    s.photoCount = int(names.size());
}

}  // namespace

Viewer::Viewer(const char* folder, const std::vector<std::string>& names, int current, int clientWidth,
               int clientHeight) {
    createdWindow(*s, ws, clientWidth, clientHeight);
    std::snprintf(s->currentFolder.data(), kPathSize, "%s", folder);
    list(*s, names);
    s->currentIndex = current;
    s->reloadPending = 0;
}

Viewer::Viewer(int clientWidth, int clientHeight, const std::vector<PhotoFile>& photos) {
    scratch.emplace();
    createdWindow(*s, ws, clientWidth, clientHeight);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : photos) {
        scratch->write(name, bytes);
        names.push_back(name);
    }
    list(*s, names);
    std::filesystem::current_path(scratch->path());
}

std::intptr_t Viewer::send(Msg message, std::uintptr_t wParam, std::intptr_t lParam) {
    return mainWindowProc(*s, ws, FakeWindowSystem::kMain, message, wParam, lParam);
}

void Viewer::paint() { paintMainWindow(*s, ws); }

void Viewer::reload() {
    s->reloadPending = 1;
    paint();
}

std::vector<std::string> numberedNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("p" + std::to_string(i) + ".jpg");
    return names;
}

}  // namespace glimmora::testing
