#pragma once
// The TIFF structure inside a JPEG's EXIF block, read from the bytes already in memory in either
// byte order: Intel ("II", least significant byte first) or Motorola ("MM", most significant
// first). Every read is checked against the end of the file.
#include <cstdint>
#include <optional>
#include <span>


namespace glimmora {

// One 12-byte IFD entry.
struct TiffEntry {
    std::uint64_t position = 0;  // of the entry's first byte
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;  // the value-or-offset field as one 32-bit number
    // The 16-bit number the entry holds: a SHORT from the field's first two bytes, or the low 16
    // bits of a LONG. In Intel order the two are the same bytes, so the type never matters there;
    // in Motorola order a LONG's low half is its last two bytes.
    std::uint16_t shortValue = 0;
};

// The file's bytes with the TIFF header's position and byte order. Positions are 64-bit so that
// an offset from the file added to tiffStart can never wrap.
class TiffBytes {
public:
    TiffBytes(std::span<const std::uint8_t> bytes, std::uint64_t tiffStart, bool motorola)
        : bytes_(bytes), tiffStart_(tiffStart), motorola_(motorola) {}

    bool holds(std::uint64_t position, std::uint64_t length) const {
        return position <= bytes_.size() && length <= bytes_.size() - position;
    }
    std::uint8_t at(std::uint64_t position) const { return bytes_[std::size_t(position)]; }
    std::optional<std::uint16_t> u16(std::uint64_t position) const;
    std::optional<std::uint32_t> u32(std::uint64_t position) const;

    std::uint64_t tiffStart() const { return tiffStart_; }
    bool motorola() const { return motorola_; }
    // IFD0's position in the file, from the header's offset.
    std::optional<std::uint64_t> ifd0() const;
    // Entry `index` of the IFD at `ifd`; empty when it does not lie wholly inside the file. The
    // IFD's entry count is the caller's business.
    std::optional<TiffEntry> entry(std::uint64_t ifd, std::uint32_t index) const;

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t tiffStart_;
    bool motorola_;
};

// The TIFF block that starts at `tiffStart` in `bytes`, when its byte order mark is "II" or "MM";
// empty otherwise.
std::optional<TiffBytes> tiffAt(std::span<const std::uint8_t> bytes, std::uint64_t tiffStart);

// The caption's block: the TIFF block of the first "Exif" marker at positions 6 to 127, when its
// byte order mark is "II" or "MM"; empty otherwise.
std::optional<TiffBytes> findExifTiff(std::span<const std::uint8_t> file);

// An EXIF block that starts at its TIFF header, as other containers than JPEG hold it (and a TIFF
// file itself): its byte order mark at 0 is "II" or "MM"; empty otherwise. Every read stays
// inside the block.
std::optional<TiffBytes> blockTiff(std::span<const std::uint8_t> block);

}  // namespace glimmora
