#include "exif/caption.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "exif/tiff_bytes.h"

namespace glimmora {

namespace {

// An entry that leaves the caption past this ends the walk: the 28 characters left hold one more
// field of most kinds whole (a date and time takes 21 with its gap).
constexpr int kStopAfter = kCaptionLength - 28;
constexpr std::uint16_t kExifIfdPointer = 0x8769;

// Appends to captionText at captionPosition. Nothing is written past the 247th character and the
// position never passes it, so the terminator always lands inside the buffer.
class CaptionWriter {
public:
    explicit CaptionWriter(CaptionText& text) : text_(text) {}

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
    CaptionText& text_;
    int position_ = 0;
};

// What a field's formatter reads: the file and the entry being visited.
struct FieldSource {
    const TiffBytes& file;
    const TiffEntry& entry;

    std::uint64_t valueAt() const { return file.tiffStart() + entry.value; }
    std::uint16_t shortValue() const { return entry.shortValue; }
    // The RATIONAL at the value's offset; empty when it lies outside the file.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> rational() const {
        auto n = file.u32(valueAt());
        auto d = file.u32(valueAt() + 4);
        if (!n || !d) return std::nullopt;
        return std::pair{*n, *d};
    }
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

// --- The formatters: each writes one field's text. False when a value it needs lies outside
// the file, which ends the walk there.

bool writeModel(const FieldSource& in, CaptionWriter& out) {
    const TiffBytes& file = in.file;
    if (in.entry.count > 4) {
        // Up to the first NUL; text that runs into the end of the file is shown up to there and
        // the walk ends.
        for (std::uint64_t p = in.valueAt();; ++p) {
            if (!file.holds(p, 1)) return false;
            if (file.at(p) == 0) return true;
            out.put(char(file.at(p)));
        }
    }
    // Stored in the entry itself: it ends at the field's four bytes even without a NUL.
    const std::uint64_t field = in.entry.position + 8;
    for (std::uint64_t p = field; p < field + 4 && file.at(p) != 0; ++p) out.put(char(file.at(p)));
    return true;
}

// YYYY:MM:DD HH:MM:SS shown as MM/DD/YYYY HH:MM:SS, the characters copied unchecked.
bool writeDateTime(const FieldSource& in, CaptionWriter& out) {
    const std::uint64_t at = in.valueAt();
    if (!in.file.holds(at, 19)) return false;
    auto c = [&](int i) { return char(in.file.at(at + std::uint64_t(i))); };
    out.gap();
    for (int i : {5, 6, -1, 8, 9, -1, 0, 1, 2, 3}) out.put(i < 0 ? '/' : c(i));
    out.put(' ');
    for (int i : {11, 12, -1, 14, 15, -1, 17, 18}) out.put(i < 0 ? ':' : c(i));
    return true;
}

bool writeExposureTime(const FieldSource& in, CaptionWriter& out) {
    auto r = in.rational();
    if (!r) return false;
    out.gap();
    out.put("1/");
    out.number(exposureReciprocal(r->first, r->second), 2);
    return true;
}

bool writeFNumber(const FieldSource& in, CaptionWriter& out) {
    auto r = in.rational();
    if (!r) return false;
    const std::uint64_t e = tenfoldQuotient(r->first, r->second);
    out.gap();
    out.put('f');
    out.number(e / 10, 1);
    out.put('.');
    out.put(char('0' + e % 10));
    return true;
}

bool writeFocalLength(const FieldSource& in, CaptionWriter& out) {
    auto r = in.rational();
    if (!r) return false;
    const std::uint64_t e = tenfoldQuotient(r->first, r->second);
    out.gap();
    out.put("Focal Length ");
    out.number(e / 10, 2);
    if (e % 10 != 0) {
        out.put('.');
        out.put(char('0' + e % 10));
    }
    return true;
}

bool writeExposureProgram(const FieldSource& in, CaptionWriter& out) {
    out.gap();
    out.put(exposureProgramText(in.shortValue()));
    return true;
}

bool writeIso(const FieldSource& in, CaptionWriter& out) {
    out.gap();
    out.put("ISO");
    out.number(in.shortValue(), 3);
    return true;
}

bool writeMeteringMode(const FieldSource& in, CaptionWriter& out) {
    out.gap();
    out.put(meteringModeText(in.shortValue()));
    out.put(" metering mode");
    return true;
}

// Only a flash that fired is shown, and then with its gap.
bool writeFlash(const FieldSource& in, CaptionWriter& out) {
    if ((in.shortValue() & 1u) == 0) return true;
    out.gap();
    out.put("Flash");
    return true;
}

// Width and height stand next to each other and read as one "WxH" field.
bool writePixelWidth(const FieldSource& in, CaptionWriter& out) {
    out.gap();
    out.number(in.shortValue(), 3);
    out.put('x');
    return true;
}

bool writePixelHeight(const FieldSource& in, CaptionWriter& out) {
    out.number(in.shortValue(), 3);
    return true;
}

bool writeExposureMode(const FieldSource& in, CaptionWriter& out) {
    out.gap();
    out.put(exposureModeText(in.shortValue()));
    return true;
}

bool writeWhiteBalance(const FieldSource& in, CaptionWriter& out) {
    out.gap();
    out.put(in.shortValue() == 0 ? "Auto whitebalance" : "Manual whitebalance");
    return true;
}

// Each tag the caption shows, the flag that gates it and what writes its text.
struct CaptionField {
    std::uint16_t tag;
    std::uint8_t CaptionFieldSelection::*flag;
    bool (*write)(const FieldSource&, CaptionWriter&);
};

using F = CaptionFieldSelection;
constexpr CaptionField kCaptionFields[] = {
    {0x0110, &F::showCamera, writeModel},                 // Model
    {0x0132, &F::showDateTime, writeDateTime},            // DateTime
    {0x829A, &F::showSpeed, writeExposureTime},           // ExposureTime
    {0x829D, &F::showFStop, writeFNumber},                // FNumber
    {0x8822, &F::showExposureProgram, writeExposureProgram},
    {0x8827, &F::showIso, writeIso},                      // ISOSpeedRatings
    {0x9207, &F::showMeteringMode, writeMeteringMode},
    {0x9209, &F::showFlash, writeFlash},
    {0x920A, &F::showFocalLength, writeFocalLength},
    {0xA002, &F::showPhotoSize, writePixelWidth},         // PixelXDimension
    {0xA003, &F::showPhotoSize, writePixelHeight},        // PixelYDimension
    {0xA402, &F::showExposureMode, writeExposureMode},
    {0xA403, &F::showWhiteBalance, writeWhiteBalance},
};

// Writes one entry's field when its tag is shown and its flag is on; false ends the walk.
bool writeField(const TiffBytes& file, const TiffEntry& entry, const CaptionFieldSelection& fields,
                CaptionWriter& out) {
    for (const CaptionField& field : kCaptionFields) {
        if (field.tag != entry.tag) continue;
        if (!(fields.*field.flag)) return true;
        return field.write(FieldSource{file, entry}, out);
    }
    return true;
}

// The walk over IFD0 and, through its 0x8769 entry, the Exif sub-IFD. Ends at the first read
// that would leave the file.
void walkEntries(const TiffBytes& file, const CaptionFieldSelection& fields, CaptionWriter& out) {
    auto ifd0 = file.ifd0();
    if (!ifd0) return;
    std::uint64_t ifd = *ifd0;
    bool inIfd0 = true;

    for (;;) {
        auto count = file.u16(ifd);
        if (!count) return;
        bool enteredSubIfd = false;
        for (std::uint32_t i = 0; i < *count; ++i) {
            auto entry = file.entry(ifd, i);
            if (!entry) return;

            // Followed only from IFD0: a sub-IFD pointing at itself or back cannot loop.
            if (entry->tag == kExifIfdPointer && inIfd0) {
                ifd = file.tiffStart() + entry->value;
                inIfd0 = false;
                enteredSubIfd = true;
                break;
            }
            if (!writeField(file, *entry, fields, out)) return;
            if (out.position() > kStopAfter) return;
        }
        if (!enteredSubIfd) return;
    }
}

}  // namespace

void buildCaption(const CaptionFieldSelection& fields, std::span<const std::uint8_t> file, CaptionText& text) {
    CaptionWriter out(text);
    std::optional<TiffBytes> tiff = findExifTiff(file);
    if (tiff) walkEntries(*tiff, fields, out);
    out.terminate();
}

void buildCaptionFromBlock(const CaptionFieldSelection& fields, std::span<const std::uint8_t> block,
                           CaptionText& text) {
    CaptionWriter out(text);
    std::optional<TiffBytes> tiff = blockTiff(block);
    if (tiff) walkEntries(*tiff, fields, out);
    out.terminate();
}

}  // namespace glimmora
