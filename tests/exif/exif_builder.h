#pragma once
// Builds JPEG files with an EXIF block in Intel byte order, entry by entry, and runs buildCaption
// over them.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "exif/caption.h"
#include "base/viewer_state.h"

namespace glimmora::testing {

using Bytes = std::vector<std::uint8_t>;

// One IFD entry. Its value stands in the entry, or, when `blob` is not empty, at an offset that
// the layout fills in; `toSubIfd` makes the value the Exif sub-IFD's offset.
struct IfdEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;
    Bytes blob;
    bool toSubIfd = false;
};

inline IfdEntry shortEntry(std::uint16_t tag, std::uint16_t value) { return {tag, 3, 1, value, {}, false}; }
inline IfdEntry longEntry(std::uint16_t tag, std::uint32_t value) { return {tag, 4, 1, value, {}, false}; }
inline IfdEntry rawEntry(std::uint16_t tag, std::uint32_t count, std::uint32_t value) {
    return {tag, 4, count, value, {}, false};
}
inline IfdEntry rationalEntry(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
    Bytes blob(8);
    for (int i = 0; i < 4; ++i) {
        blob[std::size_t(i)] = std::uint8_t(numerator >> (8 * i));
        blob[std::size_t(4 + i)] = std::uint8_t(denominator >> (8 * i));
    }
    return {tag, 5, 1, 0, blob, false};
}
// ASCII with its NUL; four bytes or fewer stand in the entry.
inline IfdEntry asciiEntry(std::uint16_t tag, std::string_view text) {
    IfdEntry e{tag, 2, std::uint32_t(text.size() + 1), 0, {}, false};
    if (text.size() + 1 <= 4) {
        for (std::size_t i = 0; i < text.size(); ++i) e.value |= std::uint32_t(std::uint8_t(text[i])) << (8 * i);
    } else {
        e.blob.assign(text.begin(), text.end());
        e.blob.push_back(0);
    }
    return e;
}
inline IfdEntry exifPointer() { return {0x8769, 4, 1, 0, {}, true}; }

struct TiffLayout {
    std::vector<IfdEntry> ifd0;
    std::vector<IfdEntry> subIfd;
    std::uint32_t ifd0Offset = 8;     // counted from the TIFF header
    bool intel = true;                 // "II", else "MM"
    // Entries that stand after the sub-IFD's last counted one: a walk that overruns the count
    // would visit them.
    std::vector<IfdEntry> subIfdUncounted;
};

// The TIFF block: header, IFD0 at ifd0Offset, the sub-IFD right after it, then the long values.
inline Bytes tiffBlock(const TiffLayout& layout) {
    auto ifdSize = [](std::size_t entries) { return 2 + 12 * entries + 4; };
    const std::uint32_t subIfdAt = layout.ifd0Offset + std::uint32_t(ifdSize(layout.ifd0.size()));
    std::uint32_t blobAt =
        subIfdAt + std::uint32_t(ifdSize(layout.subIfd.size()) + 12 * layout.subIfdUncounted.size());

    Bytes out(layout.ifd0Offset, 0);
    out[0] = out[1] = layout.intel ? 'I' : 'M';
    out[2] = 42;
    for (int i = 0; i < 4; ++i) out[std::size_t(4 + i)] = std::uint8_t(layout.ifd0Offset >> (8 * i));
    Bytes blobs;
    auto put16 = [&](std::uint16_t v) { out.push_back(std::uint8_t(v)), out.push_back(std::uint8_t(v >> 8)); };
    auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v)), put16(std::uint16_t(v >> 16)); };
    auto putEntries = [&](const std::vector<IfdEntry>& entries) {
        for (const IfdEntry& e : entries) {
            put16(e.tag), put16(e.type), put32(e.count);
            if (e.toSubIfd) {
                put32(subIfdAt);
            } else if (!e.blob.empty()) {
                put32(blobAt + std::uint32_t(blobs.size()));
                blobs.insert(blobs.end(), e.blob.begin(), e.blob.end());
            } else {
                put32(e.value);
            }
        }
    };
    put16(std::uint16_t(layout.ifd0.size()));
    putEntries(layout.ifd0);
    put32(0);
    put16(std::uint16_t(layout.subIfd.size()));
    putEntries(layout.subIfd);
    put32(0);
    putEntries(layout.subIfdUncounted);
    out.insert(out.end(), blobs.begin(), blobs.end());
    return out;
}

// A JPEG whose "Exif" marker begins at `markerAt` (6 directly after the start of image, 24 after a
// JFIF segment, anything from 10 on after a comment segment), with nothing after the TIFF block.
inline Bytes jpegWithExif(const Bytes& tiff, std::size_t markerAt = 6) {
    Bytes out{0xFF, 0xD8};
    if (markerAt == 24) {
        const std::uint8_t jfif[] = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
        for (std::uint8_t b : jfif) out.push_back(b);  // (GCC 12 misreads an insert here)
    } else if (markerAt > 6) {
        std::size_t filler = markerAt - 6;  // a comment segment, marker included
        out.push_back(0xFF), out.push_back(0xFE);
        out.push_back(std::uint8_t((filler - 2) >> 8)), out.push_back(std::uint8_t(filler - 2));
        out.resize(out.size() + filler - 4, 'c');
    }
    std::size_t length = 2 + 6 + tiff.size();
    out.push_back(0xFF), out.push_back(0xE1);
    out.push_back(std::uint8_t(length >> 8)), out.push_back(std::uint8_t(length));
    const char exif[] = {'E', 'x', 'i', 'f', 0, 0};
    for (char c : exif) out.push_back(std::uint8_t(c));
    out.insert(out.end(), tiff.begin(), tiff.end());
    return out;
}

// Every flag on, or only the listed ones (indexes of the fixed order).
inline CaptionFieldSelection allFields() {
    CaptionFieldSelection f;
    for (int i = 0; i < kCaptionFieldCount; ++i) f.flag(i) = 1;
    return f;
}
inline CaptionFieldSelection onlyField(int index) {
    CaptionFieldSelection f;
    f.flag(index) = 1;
    return f;
}

// Loads `file` into the state as the loader does (fileBytes may hold bytes past fileSize, given
// by `after`), sets the caption to spaces and builds it.
inline void loadForCaption(ViewerState& s, const Bytes& file, const CaptionFieldSelection& fields,
                           const Bytes& after = {}) {
    s.fileBytes = PageBuffer::allocate(file.size() + after.size() + 1);
    if (!file.empty()) std::memcpy(s.fileBytes.data(), file.data(), file.size());
    if (!after.empty()) std::memcpy(s.fileBytes.data() + file.size(), after.data(), after.size());
    s.fileSize = std::uint32_t(file.size());
    s.captionFields = fields;
    s.captionText.fill('?');
    for (int i = 0; i < kCaptionLength; ++i) s.captionText[std::size_t(i)] = ' ';
    buildCaption(s);
}

}  // namespace glimmora::testing
