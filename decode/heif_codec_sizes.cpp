#include "decode/heif_codec_sizes.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace glimmora {
namespace {

struct Box {
    std::uint64_t start = 0;  // of its payload
    std::uint64_t end = 0;
    char type[4] = {};
};

std::uint64_t bigEndian(std::span<const std::uint8_t> b, std::uint64_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | b[std::size_t(at) + std::size_t(i)];
    return v;
}

// The boxes in [from, to) of `b`, each wholly inside it.
std::vector<Box> boxesIn(std::span<const std::uint8_t> b, std::uint64_t from, std::uint64_t to) {
    std::vector<Box> boxes;
    std::uint64_t at = from;
    while (at + 8 <= to) {
        std::uint64_t size = bigEndian(b, at, 4);
        std::uint64_t header = 8;
        if (size == 1) {
            if (at + 16 > to) break;
            size = bigEndian(b, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = to - at;
        }
        if (size < header || size > to - at) break;
        Box box;
        box.start = at + header;
        box.end = at + size;
        std::memcpy(box.type, b.data() + at + 4, 4);
        boxes.push_back(box);
        at += size;
    }
    return boxes;
}

std::optional<Box> child(std::span<const std::uint8_t> b, const Box& parent, const char* type, std::uint64_t skip = 0) {
    if (parent.start + skip > parent.end) return std::nullopt;
    for (const Box& box : boxesIn(b, parent.start + skip, parent.end))
        if (std::memcmp(box.type, type, 4) == 0) return box;
    return std::nullopt;
}

// Bits of a NAL unit's payload with its emulation prevention bytes (00 00 03) taken out.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> nal) {
        int zeros = 0;
        for (std::uint8_t byte : nal) {
            if (zeros >= 2 && byte == 3) {
                zeros = 0;
                continue;
            }
            zeros = byte == 0 ? zeros + 1 : 0;
            bytes_.push_back(byte);
        }
    }
    // False once a read ran past the end; reads then give 0.
    bool ok() const { return ok_; }
    std::uint64_t bits(int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (position_ >= bytes_.size() * 8) {
                ok_ = false;
                return 0;
            }
            v = v << 1 | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1);
            ++position_;
        }
        return v;
    }
    void skip(int n) { bits(n); }
    // An unsigned Exp-Golomb number: at most 32 leading zeros, as the standard allows.
    std::uint64_t ue() {
        int zeros = 0;
        while (bits(1) == 0) {
            if (!ok_ || ++zeros > 32) {
                ok_ = false;
                return 0;
            }
        }
        return (std::uint64_t(1) << zeros) - 1 + bits(zeros);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

// pic_width_in_luma_samples and pic_height_in_luma_samples of a sequence parameter set (NAL unit
// type 33, its two header bytes included).
std::optional<PictureSize> spsSize(std::span<const std::uint8_t> nal) {
    BitReader r(nal);
    r.skip(16);  // the NAL unit header
    r.skip(4);   // sps_video_parameter_set_id
    const int subLayers = int(r.bits(3));  // sps_max_sub_layers_minus1
    r.skip(1);
    // profile_tier_level: the general profile and level, 96 bits, then the sub-layers'.
    r.skip(96);
    bool profilePresent[8] = {}, levelPresent[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profilePresent[i] = r.bits(1) != 0;
        levelPresent[i] = r.bits(1) != 0;
    }
    if (subLayers > 0)
        for (int i = subLayers; i < 8; ++i) r.skip(2);
    for (int i = 0; i < subLayers; ++i) {
        if (profilePresent[i]) r.skip(88);
        if (levelPresent[i]) r.skip(8);
    }
    r.ue();  // sps_seq_parameter_set_id
    if (r.ue() == 3) r.skip(1);  // chroma_format_idc 4:4:4: separate_colour_plane_flag
    PictureSize size;
    size.width = r.ue();
    size.height = r.ue();
    if (!r.ok()) return std::nullopt;
    return size;
}

// Every sequence parameter set of an HEVCDecoderConfigurationRecord.
void readHvcc(std::span<const std::uint8_t> b, const Box& hvcc, PictureSize& largest) {
    constexpr std::uint64_t kArraysAt = 22;
    std::uint64_t at = hvcc.start + kArraysAt;
    if (at + 1 > hvcc.end) return;
    const std::uint64_t arrays = b[std::size_t(at++)];
    for (std::uint64_t a = 0; a < arrays; ++a) {
        if (at + 3 > hvcc.end) return;
        const int type = b[std::size_t(at)] & 0x3F;
        const std::uint64_t units = bigEndian(b, at + 1, 2);
        at += 3;
        for (std::uint64_t u = 0; u < units; ++u) {
            if (at + 2 > hvcc.end) return;
            const std::uint64_t length = bigEndian(b, at, 2);
            at += 2;
            if (length > hvcc.end - at) return;
            if (type == 33) {
                if (auto size = spsSize(b.subspan(std::size_t(at), std::size_t(length)));
                    size && size->width * size->height > largest.width * largest.height)
                    largest = *size;
            }
            at += length;
        }
    }
}

// A big-endian number of `bytes` bytes at `at`, when it lies inside `end`.
std::optional<std::uint64_t> numberAt(std::span<const std::uint8_t> b, std::uint64_t at, int bytes, std::uint64_t end) {
    if (bytes < 0 || bytes > 8 || at > end || std::uint64_t(bytes) > end - at) return std::nullopt;
    return bigEndian(b, at, bytes);
}

// The primary item's id (pitm).
std::optional<std::uint64_t> primaryItem(std::span<const std::uint8_t> b, const Box& meta) {
    auto pitm = child(b, meta, "pitm", 4);
    if (!pitm || pitm->start >= pitm->end) return std::nullopt;
    return numberAt(b, pitm->start + 4, b[std::size_t(pitm->start)] == 0 ? 2 : 4, pitm->end);
}

// An item's type from its infe entry in iinf.
std::optional<std::string_view> itemType(std::span<const std::uint8_t> b, const Box& meta, std::uint64_t item) {
    auto iinf = child(b, meta, "iinf", 4);
    if (!iinf || iinf->start >= iinf->end) return std::nullopt;
    const std::uint64_t entriesAt = iinf->start + 4 + (b[std::size_t(iinf->start)] == 0 ? 2 : 4);
    if (entriesAt > iinf->end) return std::nullopt;
    for (const Box& infe : boxesIn(b, entriesAt, iinf->end)) {
        if (std::memcmp(infe.type, "infe", 4) != 0 || infe.start >= infe.end) continue;
        const int version = b[std::size_t(infe.start)];
        if (version < 2) continue;
        const int idBytes = version == 2 ? 2 : 4;
        auto id = numberAt(b, infe.start + 4, idBytes, infe.end);
        const std::uint64_t typeAt = infe.start + 4 + std::uint64_t(idBytes) + 2;
        if (!id || *id != item || !numberAt(b, typeAt, 4, infe.end)) continue;
        return std::string_view(reinterpret_cast<const char*>(b.data() + typeAt), 4);
    }
    return std::nullopt;
}

// Where an item's data starts in the file, from its first iloc extent: in the file itself
// (construction method 0) or in idat (method 1).
std::optional<std::uint64_t> itemData(std::span<const std::uint8_t> b, const Box& meta, std::uint64_t item) {
    auto iloc = child(b, meta, "iloc", 4);
    if (!iloc) return std::nullopt;
    const std::uint64_t end = iloc->end;
    std::uint64_t at = iloc->start;
    auto version = numberAt(b, at, 1, end);
    auto sizes = numberAt(b, at + 4, 2, end);
    if (!version || !sizes || *version > 2) return std::nullopt;
    // Read as the library reads them: a field of another width than 1, 2, 4 or 8 bytes (the format
    // allows 0, 4 and 8) takes no bytes and reads as 0.
    auto width = [](std::uint64_t bytes) { return bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8 ? int(bytes) : 0; };
    const int offsetSize = width(*sizes >> 12 & 15), lengthSize = width(*sizes >> 8 & 15),
              baseSize = width(*sizes >> 4 & 15), indexSize = *version >= 1 ? width(*sizes & 15) : 0;
    at += 6;
    const int countBytes = *version < 2 ? 2 : 4;
    auto count = numberAt(b, at, countBytes, end);
    if (!count) return std::nullopt;
    at += std::uint64_t(countBytes);
    for (std::uint64_t i = 0; i < *count; ++i) {
        auto id = numberAt(b, at, countBytes, end);
        if (!id) return std::nullopt;
        at += std::uint64_t(countBytes);
        std::uint64_t method = 0;
        if (*version >= 1) {
            auto m = numberAt(b, at, 2, end);
            if (!m) return std::nullopt;
            method = *m & 15;
            at += 2;
        }
        at += 2;  // data_reference_index
        auto base = numberAt(b, at, baseSize, end);
        auto extents = numberAt(b, at + std::uint64_t(baseSize), 2, end);
        if (!base || !extents) return std::nullopt;
        at += std::uint64_t(baseSize) + 2;
        const std::uint64_t firstOffsetAt = at + std::uint64_t(indexSize);
        at += *extents * std::uint64_t(indexSize + offsetSize + lengthSize);
        if (*id != item) continue;
        auto offset = numberAt(b, firstOffsetAt, offsetSize, end);
        if (*extents == 0 || !offset) return std::nullopt;
        if (method == 0) return *base + *offset;
        if (method != 1) return std::nullopt;
        auto idat = child(b, meta, "idat", 4);
        if (!idat) return std::nullopt;
        return idat->start + *base + *offset;
    }
    return std::nullopt;
}

}  // namespace

PictureSize derivedImageSize(std::span<const std::uint8_t> file) {
    const Box whole{0, file.size(), {}};
    auto meta = child(file, whole, "meta");
    if (!meta) return {};
    auto item = primaryItem(file, *meta);
    if (!item) return {};
    auto type = itemType(file, *meta, *item);
    if (!type || (*type != "grid" && *type != "iovl")) return {};
    auto data = itemData(file, *meta, *item);
    if (!data) return {};
    // grid: version, flags, rows - 1, columns - 1, then the output size; iovl: version, flags,
    // four 16-bit fill values, then the output size. Flag bit 0: 32-bit sizes, else 16-bit.
    auto flags = numberAt(file, *data + 1, 1, file.size());
    if (!flags) return {};
    const int sizeBytes = (*flags & 1) ? 4 : 2;
    const std::uint64_t sizeAt = *data + (*type == "grid" ? 4 : 10);
    auto width = numberAt(file, sizeAt, sizeBytes, file.size());
    auto height = numberAt(file, sizeAt + std::uint64_t(sizeBytes), sizeBytes, file.size());
    if (!width || !height) return {};
    return {*width, *height};
}

PictureSize largestHevcPicture(std::span<const std::uint8_t> file) {
    PictureSize largest;
    const Box whole{0, file.size(), {}};
    auto meta = child(file, whole, "meta");
    if (!meta) return largest;
    auto iprp = child(file, *meta, "iprp", 4);  // meta is a full box
    if (!iprp) return largest;
    auto ipco = child(file, *iprp, "ipco");
    if (!ipco) return largest;
    for (const Box& property : boxesIn(file, ipco->start, ipco->end))
        if (std::memcmp(property.type, "hvcC", 4) == 0) readHvcc(file, property, largest);
    return largest;
}

}  // namespace glimmora
