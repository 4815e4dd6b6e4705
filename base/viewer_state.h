#pragma once
// The one record that every part of the viewer reads and writes. The entry makes one and hands it
// by reference to every operation; tests make fresh ones.
#include <array>
#include <cstdint>

#include "base/decoded_image.h"
#include "base/photo_ahead.h"
#include "base/surface.h"
#include "base/page_buffer.h"
#include "base/window_system.h"

namespace glimmora {

inline constexpr int kMaxPhotos = 2000;
inline constexpr int kNameSize = 260;     // a photo name with its terminator
// The platform's longest path with its terminator: Windows's `A` calls take no longer one.
#ifdef _WIN32
inline constexpr int kPathSize = 260;
#else
inline constexpr int kPathSize = 4096;
#endif
inline constexpr int kCaptionLength = 247;
inline constexpr int kTitleSize = 512;
inline constexpr int kSettingsRecordSize = 13;
inline constexpr int kCaptionFieldCount = 12;

using NameBuffer = std::array<char, kNameSize>;
using PathBuffer = std::array<char, kPathSize>;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The twelve caption fields, in the fixed order of the settings file and the dialog's boxes.
struct CaptionFieldSelection {
    int showCamera = 0;
    int showDateTime = 0;
    int showFStop = 0;
    int showSpeed = 0;
    int showIso = 0;
    int showFocalLength = 0;
    int showFlash = 0;
    int showExposureProgram = 0;
    int showPhotoSize = 0;
    int showMeteringMode = 0;
    int showExposureMode = 0;
    int showWhiteBalance = 0;

    // Flag i of the fixed order.
    int& flag(int i) { return (this->*kOrder[i]); }
    int flag(int i) const { return (this->*kOrder[i]); }

private:
    static constexpr int CaptionFieldSelection::*kOrder[kCaptionFieldCount] = {
        &CaptionFieldSelection::showCamera,          &CaptionFieldSelection::showDateTime,
        &CaptionFieldSelection::showFStop,           &CaptionFieldSelection::showSpeed,
        &CaptionFieldSelection::showIso,             &CaptionFieldSelection::showFocalLength,
        &CaptionFieldSelection::showFlash,           &CaptionFieldSelection::showExposureProgram,
        &CaptionFieldSelection::showPhotoSize,       &CaptionFieldSelection::showMeteringMode,
        &CaptionFieldSelection::showExposureMode,    &CaptionFieldSelection::showWhiteBalance,
    };
};

// Set once by a start without a photo path, which asks in the open-file dialog; Esc asks again
// only then, as the dialog's owner.
struct OpenDialogParams {
    bool filled = false;
    WindowHandle owner = 0;
};

struct ViewerState {
    // One record for the whole run, never copied or moved: the window procedures hold its address.
    ViewerState() = default;
    ViewerState(const ViewerState&) = delete;
    ViewerState& operator=(const ViewerState&) = delete;
    ViewerState(ViewerState&&) = delete;
    ViewerState& operator=(ViewerState&&) = delete;

    // --- Photo list ---
    std::array<NameBuffer, kMaxPhotos> photoNames{};
    int photoCount = 0;
    int currentIndex = 0;  // -1 once deletion has emptied the list
    int stepDirection = 1;   // of the last step: 1 forward, -1 back; the photo ahead lies that way
    int listGeneration = 0;  // counts the lists made (scan, deletion): a photo ahead names one

    // --- Paths and the open-file dialog ---
    PathBuffer startPath{};
    int startPathLength = 0;
    PathBuffer startFileName{};
    PathBuffer currentFolder{};
    PathBuffer installDir{};
    PathBuffer exifSettingsPath{};
    PathBuffer lastFolderFilePath{};
    OpenDialogParams openDialogParams{};

    // --- Modes and flags ---
    int reloadPending = 1;
    int showMenuHint = 1;
    int fillScreen = 0;
    int rotated = 0;
    int menuBarShown = 0;
    int fullSizeView = 0;
    int exitCode = 0;  // the process's, handed to the quit message at shutdown

    CaptionFieldSelection captionFields;

    // --- Pan state and full-size view ---
    int scrollX = 0;
    int scrollY = 0;
    int stopUp = 0;
    int stopDown = 0;
    int stopLeft = 0;
    int stopRight = 0;
    int fullViewX = 0;
    int fullViewY = 0;

    // --- Mouse wheel ---
    int wheelTurned = 0;  // the turn in one direction not yet a whole notch (kWheelNotch)

    // --- Decoded photo ---
    PageBuffer fileBytes;
    std::uint32_t fileSize = 0;
    PageBuffer pixels;
    PageBuffer rotatedPixels;
    int imageWidth = 0;
    int imageHeight = 0;
    int imageByteSize = 0;
    BitmapInfo bitmapInfo{};
    BitmapInfoHeader jpegInfoHeader{};
    int jpegStatus = 0;
    // pixels hold the whole decode of the JPEG in fileBytes, upright as shown: a reload that reads
    // the very same bytes takes them again instead of decoding.
    int pixelsFromFileBytes = 0;
    // Those pixels are turned by 180 degrees where they lie (Rotate turns the photo's own decode
    // in place rather than into rotatedPixels): they are then the rows shown turned.
    int pixelsTurned = 0;
    int jpegDecodes = 0;  // JPEG decodes on the window's thread, all told (tests and benchmark)
    PhotoAhead ahead;

    // --- Layout result ---
    int destLeft = 0;
    int destTop = 0;
    int destRight = 0;
    int destBottom = 0;
    Rect leftBorder;
    Rect rightBorder;
    Rect topBorder;
    Rect bottomBorder;

    // --- Window and drawing surfaces ---
    WindowHandle mainWindow = 0;
    Rect clientRect;
    std::uint32_t borderBrush = 0;  // the border colour, set at window creation
    Surface windowSurface;          // what the window shows: the target of every repaint
    Surface frameSurface;
    Surface fullImageSurface;
    // The last frame's photo-sized surface is owed: made from the shown rows when the full-size
    // view first asks for it, so that a load that never needs it never touches its memory.
    int fullImagePending = 0;

    // --- Hover menu bar ---
    WindowHandle menuBarWindow = 0;
    WindowProc menuBarDefaultProc;
    WindowHandle fillButton = 0;
    WindowHandle optionsButton = 0;
    WindowHandle tintorButton = 0;
    WindowHandle rotateButton = 0;
    WindowHandle helpButton = 0;
    WindowHandle exitButton = 0;

    // --- Caption and strip text ---
    std::array<char, kCaptionLength + 1> captionText{};
    std::array<char, kTitleSize> titleText{};

    // --- Settings ---
    std::array<std::uint8_t, kSettingsRecordSize> settingsRecord{};

    int clientWidth() const { return clientRect.right; }
    int clientHeight() const { return clientRect.bottom; }
};

}  // namespace glimmora
