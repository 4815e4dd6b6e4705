#include "exif/caption.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace glimmora {

namespace {

constexpr int kStopAfter = 219;  // an entry that leaves the caption past this ends the walk
constexpr std::uint32_t kMarkerFirst = 6;
constexpr std::uint32_t kMarkerLast = 127;
constexpr std::size_t kEntrySize = 12;

enum Tag : std::uint16_t {
    Model = 0x0110,
    DateTime = 0x0132,
    ExposureTime = 0x829A,
    FNumber = 0x829D,
    ExifIfdPointer = 0x8769,
    ExposureProgram = 0x8822,
    IsoSpeedRatings = 0x8827,
    MeteringMode = 0x9207,
    Flash = 0x9209,
    FocalLength = 0x920A,
    PixelXDimension = 0xA002,
    PixelYDimension = 0xA003,
    ExposureMode = 0xA402,
    WhiteBalance = 0xA403,
};

// The file's bytes, every read checked against its end. Positions are 64-bit so that an offset
// from the file added to tiffStart can never wrap.
class FileBytes {
public:
    explicit FileBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool holds(std::uint64_t position, std::uint64_t length) const {
        return position <= bytes_.size() && length <= bytes_.size() - position;
    }
    std::optional<std::uint16_t> u16(std::uint64_t position) const {
        if (!holds(position, 2)) return std::nullopt;
        return std::uint16_t(at(position) | at(position + 1) << 8);
    }
    std::optional<std::uint32_t> u32(std::uint64_t position) const {
        if (!holds(position, 4)) return std::nullopt;
        return std::uint32_t(at(position)) | std::uint32_t(at(position + 1)) << 8 |
               std::uint32_t(at(position + 2)) << 16 | std::uint32_t(at(position + 3)) << 24;
    }
    std::uint8_t at(std::uint64_t position) const { return bytes_[std::size_t(position)]; }
    std::uint64_t size() const { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// Appends to captionText at captionPosition. Nothing is written past the 247th character and the
// position never passes it, so the terminator always lands inside the buffer.
class CaptionWriter {
public:
    explicit CaptionWriter(std::array<char, kCaptionLength + 1>& text) : text_(text) {}

    void put(char c) {
        if (position_ < kCaptionLength) text_[std::size_t(position_++)] = c;
    }
    void put(std::string_view s) {
        for (char c : s) put(c);
    }
    // Two of the prepared spaces left in place.
    void gap() { position_ = std::min(position_ + 2, kCaptionLength); }
    // Decimal, padded with "0" on the left to at least `digits` digits.
    void number(std::uint64_t value, int digits) {
        char reversed[24];
        int n = 0;
        do {
            reversed[n++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int i = n; i < digits; ++i) put('0');
        while (n > 0) put(reversed[--n]);
    }
    void terminate() { text_[std::size_t(position_)] = '\0'; }
    int position() const { return position_; }

private:
    std::array<char, kCaptionLength + 1>& text_;
    int position_ = 0;
};

struct Entry {
    std::uint64_t position;  // of the entry's first byte
    std::uint16_t tag;
    std::uint32_t count;
    std::uint32_t value;  // the value-or-offset field
};

// The integer part of a RATIONAL's quotient, computed exactly from the unsigned numerator and
// denominator: going through a double reciprocal shows 1/93 s as 1/92. Zero where the quotient
// is not a finite number.
std::uint64_t exposureReciprocal(std::uint32_t numerator, std::uint32_t denominator) {
    return numerator == 0 ? 0 : denominator / numerator;
}
std::uint64_t tenfoldQuotient(std::uint32_t numerator, std::uint32_t denominator) {
    return denominator == 0 ? 0 : std::uint64_t(numerator) * 10 / denominator;
}

std::string_view exposureProgramText(std::uint16_t value) {
    switch (value) {
        case 1: return "Manual exposure program";
        case 3: return "Aperture priority";
        case 4: return "Shutter priority";
        case 5: return "Creative exposure program";
        case 6: return "Action exposure program";
        case 7: return "Portrait exposure program";
        case 8: return "Landscape exposure program";
        default: return "";
    }
}

std::string_view meteringModeText(std::uint16_t value) {
    switch (value) {
        case 1: return "Average";
        case 2: return "Center-weighted";
        case 3: return "Spot";
        case 4: return "Multi spot";
        case 5: return "Pattern";
        case 6: return "Partial";
        default: return "";
    }
}

std::string_view exposureModeText(std::uint16_t value) {
    switch (value) {
        case 0: return "Auto exposure";
        case 1: return "Manual exposure";
        case 2: return "Auto bracket";
        default: return "";
    }
}

// Writes one entry's field when its flag is on. False when a value it needs lies outside the
// file, which ends the walk there.
bool writeField(const FileBytes& file, std::uint64_t tiffStart, const Entry& entry,
                const CaptionFieldSelection& fields, CaptionWriter& out) {
    const std::uint16_t shortValue = std::uint16_t(entry.value & 0xFFFFu);
    const std::uint64_t valueAt = tiffStart + entry.value;

    auto rational = [&](std::uint32_t& numerator, std::uint32_t& denominator) {
        auto n = file.u32(valueAt);
        auto d = file.u32(valueAt + 4);
        if (!n || !d) return false;
        numerator = *n;
        denominator = *d;
        return true;
    };

    switch (entry.tag) {
        case Model:
            if (!fields.showCamera) return true;
            if (entry.count > 4) {
                // Up to the first NUL; text that runs into the end of the file is shown up to
                // there and the walk ends.
                for (std::uint64_t p = valueAt;; ++p) {
                    if (!file.holds(p, 1)) return false;
                    if (file.at(p) == 0) return true;
                    out.put(char(file.at(p)));
                }
            }
            // Stored in the entry itself: it ends at the field's four bytes even without a NUL.
            for (std::uint64_t p = entry.position + 8; p < entry.position + 12 && file.at(p) != 0; ++p)
                out.put(char(file.at(p)));
            return true;

        case DateTime: {
            if (!fields.showDateTime) return true;
            if (!file.holds(valueAt, 19)) return false;
            auto c = [&](int i) { return char(file.at(valueAt + std::uint64_t(i))); };
            out.gap();
            out.put(c(5)), out.put(c(6)), out.put('/'), out.put(c(8)), out.put(c(9)), out.put('/');
            out.put(c(0)), out.put(c(1)), out.put(c(2)), out.put(c(3)), out.put(' ');
            out.put(c(11)), out.put(c(12)), out.put(':'), out.put(c(14)), out.put(c(15)), out.put(':');
            out.put(c(17)), out.put(c(18));
            return true;
        }

        case ExposureTime: {
            if (!fields.showSpeed) return true;
            std::uint32_t n, d;
            if (!rational(n, d)) return false;
            out.gap();
            out.put("1/");
            out.number(exposureReciprocal(n, d), 2);
            return true;
        }

        case FNumber: {
            if (!fields.showFStop) return true;
            std::uint32_t n, d;
            if (!rational(n, d)) return false;
            std::uint64_t e = tenfoldQuotient(n, d);
            out.gap();
            out.put('f');
            out.number(e / 10, 1);
            out.put('.');
            out.put(char('0' + e % 10));
            return true;
        }

        case ExposureProgram:
            if (!fields.showExposureProgram) return true;
            out.gap();
            out.put(exposureProgramText(shortValue));
            return true;

        case IsoSpeedRatings:
            if (!fields.showIso) return true;
            out.gap();
            out.put("ISO");
            out.number(shortValue, 3);
            return true;

        case MeteringMode:
            if (!fields.showMeteringMode) return true;
            out.gap();
            out.put(meteringModeText(shortValue));
            out.put(" metering mode");
            return true;

        case Flash:
            // Only a flash that fired is shown, and then with its gap.
            if (!fields.showFlash || (entry.value & 1u) == 0) return true;
            out.gap();
            out.put("Flash");
            return true;

        case FocalLength: {
            if (!fields.showFocalLength) return true;
            std::uint32_t n, d;
            if (!rational(n, d)) return false;
            std::uint64_t e = tenfoldQuotient(n, d);
            out.gap();
            out.put("Focal Length ");
            out.number(e / 10, 2);
            if (e % 10 != 0) {
                out.put('.');
                out.put(char('0' + e % 10));
            }
            return true;
        }

        case PixelXDimension:
            // Width and height stand next to each other and read as one "WxH" field.
            if (!fields.showPhotoSize) return true;
            out.gap();
            out.number(shortValue, 3);
            out.put('x');
            return true;

        case PixelYDimension:
            if (!fields.showPhotoSize) return true;
            out.number(shortValue, 3);
            return true;

        case ExposureMode:
            if (!fields.showExposureMode) return true;
            out.gap();
            out.put(exposureModeText(shortValue));
            return true;

        case WhiteBalance:
            if (!fields.showWhiteBalance) return true;
            out.gap();
            out.put(shortValue == 0 ? "Auto whitebalance" : "Manual whitebalance");
            return true;

        default:
            return true;
    }
}

// The walk over IFD0 and, through its 0x8769 entry, the Exif sub-IFD. Ends at the first read
// that would leave the file.
void walkEntries(const FileBytes& file, std::uint64_t tiffStart, const CaptionFieldSelection& fields,
                 CaptionWriter& out) {
    auto ifd0Offset = file.u32(tiffStart + 4);
    if (!ifd0Offset) return;
    std::uint64_t ifd = tiffStart + *ifd0Offset;
    bool inIfd0 = true;

    for (;;) {
        auto count = file.u16(ifd);
        if (!count) return;
        bool enteredSubIfd = false;
        for (std::uint32_t i = 0; i < *count; ++i) {
            std::uint64_t at = ifd + 2 + std::uint64_t(i) * kEntrySize;
            if (!file.holds(at, kEntrySize)) return;
            Entry entry{at, *file.u16(at), *file.u32(at + 4), *file.u32(at + 8)};

            // Followed only from IFD0: a sub-IFD pointing at itself or back cannot loop.
            if (entry.tag == ExifIfdPointer && inIfd0) {
                ifd = tiffStart + entry.value;
                inIfd0 = false;
                enteredSubIfd = true;
                break;
            }
            if (!writeField(file, tiffStart, entry, fields, out)) return;
            if (out.position() > kStopAfter) return;
        }
        if (!enteredSubIfd) return;
    }
}

}  // namespace

void buildCaption(ViewerState& s) {
    CaptionWriter out(s.captionText);
    const std::size_t size = std::min<std::size_t>(s.fileSize, s.fileBytes.size());
    const FileBytes file(std::span<const std::uint8_t>(s.fileBytes.data(), s.fileBytes ? size : 0));

    std::optional<std::uint64_t> marker;
    for (std::uint32_t p = kMarkerFirst; p <= kMarkerLast && file.holds(p, 4); ++p) {
        if (file.at(p) == 'E' && file.at(p + 1) == 'x' && file.at(p + 2) == 'i' && file.at(p + 3) == 'f') {
            marker = p;
            break;
        }
    }
    if (marker) {
        const std::uint64_t tiffStart = *marker + 6;
        // Intel byte order only.
        if (file.holds(tiffStart, 2) && file.at(tiffStart) == 'I' && file.at(tiffStart + 1) == 'I')
            walkEntries(file, tiffStart, s.captionFields, out);
    }
    out.terminate();
}

}  // namespace glimmora
