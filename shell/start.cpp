#include "shell/start.h"

#include "base/os.h"
#include "decode/decode_ahead.h"
#include "photolist/folder_scan.h"

namespace glimmora {

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i) line += ' ';
        line += arguments[i];
    }
    return line;
}

bool copyCommandLine(ViewerState& s, std::string_view commandLine) {
    StartUp& start = s.startUp;
    start.startPath.clear();
    start.photoPath.clear();
    for (char c : commandLine) {
        if (c != '"') start.startPath += c;
    }
    // Refused, never cut: a cut path would name some other file.
    if (!os::fitsPath(start.startPath)) {
        start.startPath.clear();
        return false;
    }
    start.startDirectory = os::currentDirectory();
    if (!start.startPath.empty()) start.photoPath = os::absoluteFrom(start.startDirectory, start.startPath);
    return true;
}

std::string takeCommandLine(ViewerState& s, std::string_view commandLine) {
    if (!copyCommandLine(s, commandLine)) return pathTooLongText();
    startReadingStartPhoto(s);
    return {};
}

void startReadingStartPhoto(ViewerState& s) {
    if (!s.startUp.photoPath.empty()) startDecodeAheadOfStartPhoto(s, s.startUp.photoPath);
}

}  // namespace glimmora
