#include "decode/jpeg_decoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <functional>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <string>

#include "colour/jpeg_icc.h"
#include "decode/dib_rows.h"
#include "decode/pages_ahead.h"
#include "decode/photo_budget.h"

namespace glimmora {
namespace {

// A progressive file may hold any number of scans, each a pass over the whole picture: past this
// many a hostile file could keep the decoder busy for minutes. No encoder writes nearly so many.
constexpr int kScanLimit = 500;
// The failure of a decode stopped by the scan limit; the library's own errors give their message
// codes, which are positive.
constexpr int kTooManyScans = -2;
// The failure of a decode given up by its caller (a photo ahead no longer wanted).
constexpr int kCancelled = -3;
// Rows handed to the library per call; it returns after at most one row group anyway.
constexpr int kRowsPerCall = 16;

// The library reports a fatal error by calling error_exit, which must not return: it jumps back
// to the step that called the library, with the error's code kept. Warnings (a stream cut short,
// a few stray bytes) are only counted: the library completes the picture after them. Nothing is
// printed.
struct JpegErrors {
    jpeg_error_mgr pub;  // first, so that the library's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    int failure;                     // 0 until a fatal error
    char message[JMSG_LENGTH_MAX];   // the library's text for it
};

JpegErrors& errorsOf(j_common_ptr info) { return *reinterpret_cast<JpegErrors*>(info->err); }

[[noreturn]] void fail(j_common_ptr info, int failure) {
    JpegErrors& errors = errorsOf(info);
    errors.failure = failure;
    std::longjmp(errors.jump, 1);
}

[[noreturn]] void exitOnError(j_common_ptr info) {
    const int code = info->err->msg_code;
    info->err->format_message(info, errorsOf(info).message);
    fail(info, code > 0 ? code : -1);
}

void countWarning(j_common_ptr info, int level) {
    if (level < 0) ++info->err->num_warnings;
}

void printNothing(j_common_ptr) {}

// The library's progress hook and what it checks: the caller's wish to stop, when it has one;
// and where it tells how far the decode has come.
struct Progress {
    jpeg_progress_mgr pub;  // first, so that the library's pointer to it is a pointer to the whole
    const std::function<bool()>* givenUp;
    std::atomic<float>* done;
};

// Called by the library between its steps on the input and at every call for rows;
// input_scan_number counts the scans read.
void limitScans(j_common_ptr info) {
    const Progress& progress = *reinterpret_cast<const Progress*>(info->progress);
    if (*progress.givenUp && (*progress.givenUp)()) fail(info, kCancelled);
    // The passes the library makes over the picture: the scans read, then the rows made.
    const jpeg_progress_mgr& p = progress.pub;
    if (progress.done && p.total_passes > 0 && p.pass_limit > 0)
        progress.done->store(float((p.completed_passes + double(p.pass_counter) / double(p.pass_limit)) / p.total_passes),
                             std::memory_order_relaxed);
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kScanLimit)
        fail(info, kTooManyScans);
}

// One decompression of fileBytes. Its steps below each set the jump target before calling the
// library and hold nothing that needs destroying, so that a jump out of the library skips no
// destructor; the object is destroyed in every case by the destructor here.
struct JpegReader {
    JpegErrors errors{};
    Progress progress{};
    jpeg_decompress_struct info{};

    JpegReader(const std::function<bool()>& givenUp, std::atomic<float>* done) {
        jpeg_std_error(&errors.pub);
        errors.pub.error_exit = exitOnError;
        errors.pub.emit_message = countWarning;
        errors.pub.output_message = printNothing;
        info.err = &errors.pub;
        progress.pub.progress_monitor = limitScans;
        progress.givenUp = &givenUp;
        progress.done = done;
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    // Safe also when creation failed or never happened: the library frees what it had allocated.
    ~JpegReader() { jpeg_destroy_decompress(&info); }
};

// The header: the frame's width and height. 0, or the failure's code.
int readHeader(JpegReader& r, const std::uint8_t* bytes, std::uint32_t size) {
    if (setjmp(r.errors.jump)) return r.errors.failure;
    jpeg_create_decompress(&r.info);
    r.info.progress = &r.progress.pub;
    jpeg_mem_src(&r.info, bytes, size);
    jpeg_read_header(&r.info, TRUE);
    // The library's defaults otherwise (accurate integer transform, smooth upsampling), as djpeg
    // decodes; greyscale is widened to three equal bytes.
    r.info.out_color_space = JCS_EXT_BGR;
    return 0;
}

// Every row of the picture, row y at rows + y * rowLength; the pad bytes are not written. 0, or
// the failure's code. A stream that ends early is completed by the library (with a warning); an
// error in what follows the last row, which the library reads to its end, is still a failure.
int readRows(JpegReader& r, std::uint8_t* rows, std::size_t rowLength, RowsStream* stream) {
    if (setjmp(r.errors.jump)) return r.errors.failure;
    jpeg_start_decompress(&r.info);
    if (r.info.output_components != 3) return -1;
    JSAMPROW pointers[kRowsPerCall];
    while (r.info.output_scanline < r.info.output_height) {
        const JDIMENSION first = r.info.output_scanline;
        const JDIMENSION count =
            r.info.output_height - first < JDIMENSION(kRowsPerCall) ? r.info.output_height - first : kRowsPerCall;
        for (JDIMENSION i = 0; i < count; ++i) pointers[i] = rows + std::size_t(first + i) * rowLength;
        // A source in memory never suspends; a call that gives no row would loop for ever.
        if (jpeg_read_scanlines(&r.info, pointers, count) == 0) return -1;
        // Every output pass, a progressive file's too, writes each row once and for good.
        if (stream) stream->rowsDone.store(int(r.info.output_scanline), std::memory_order_release);
    }
    jpeg_finish_decompress(&r.info);
    return 0;
}

// What the library keeps besides the rows while it decodes: for a picture that comes in several
// scans, every coefficient of every component (two bytes each, the blocks rounded up to whole
// groups of its sampling factors), until the last scan is read. A single scan needs only a few rows
// of blocks, counted as nothing.
std::uint64_t coefficientBytes(j_decompress_ptr info) {
    if (!jpeg_has_multiple_scans(info)) return 0;
    std::uint64_t total = 0;
    for (int c = 0; c < info->num_components; ++c) {
        const jpeg_component_info& comp = info->comp_info[c];
        const std::uint64_t across = (std::uint64_t(comp.width_in_blocks) + std::uint64_t(comp.h_samp_factor) - 1) /
                                     std::uint64_t(comp.h_samp_factor) * std::uint64_t(comp.h_samp_factor);
        const std::uint64_t down = (std::uint64_t(comp.height_in_blocks) + std::uint64_t(comp.v_samp_factor) - 1) /
                                   std::uint64_t(comp.v_samp_factor) * std::uint64_t(comp.v_samp_factor);
        total += across * down * DCTSIZE2 * sizeof(JCOEF);
    }
    return total;
}

}  // namespace

namespace {

std::string failureText(const JpegReader& r, int status) {
    if (status == kTooManyScans) return "more than " + std::to_string(kScanLimit) + " scans";
    if (status == kCancelled) return "given up";
    if (status > 0 && r.errors.message[0] != '\0') return r.errors.message;
    return "the decoder gave no picture";
}

}  // namespace

bool decodeJpeg(std::span<const std::uint8_t> bytes, std::uint64_t budget, PageBuffer spare, DecodedPhoto& out,
                std::string* failure, const std::function<bool()>& givenUp, bool* tooBig, std::atomic<float>* progress,
                RowsStream* stream) {
    JpegReader reader(givenUp, progress);
    out.streamNumber = 0;
    if (tooBig) *tooBig = false;
    auto fail = [&](int status) {
        if (failure) *failure = failureText(reader, status);
        return false;
    };
    out.pixels.release();
    out.colour = {};
    // A file's size fits 32 bits (the loader reads no larger one).
    if (const int status = readHeader(reader, bytes.data(), std::uint32_t(bytes.size())); status != 0) return fail(status);
    // What the rows' colours mean: the embedded profile, and one channel widened to three.
    out.colour.icc = readJpegIccProfile(bytes);
    out.colour.channels = reader.info.jpeg_color_space == JCS_GRAYSCALE ? PhotoChannels::Grey : PhotoChannels::Colour;
    // The library refuses frames of zero width or height, and its sizes are at most 65535.
    const int width = int(reader.info.image_width);
    const int height = int(reader.info.image_height);
    out.width = width;
    out.height = height;
    out.header = bgrRowsHeader(width, height);

    // Sizes in 64 bits: a photo whose rows do not fit the 32-bit byte size is too big.
    const std::uint64_t rowLength = dibRowLength(std::uint64_t(width), 24);
    const std::uint64_t byteSize = rowLength * std::uint64_t(height);
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    auto refuse = [&](std::string reason) {
        if (failure) *failure = std::move(reason);
        if (tooBig) *tooBig = true;
        return false;
    };
    if (byteSize > std::uint64_t(INT32_MAX) ||
        shownPhotoBytes(byteSize, std::uint64_t(width), std::uint64_t(height), coefficientBytes(&reader.info)) > budget)
        return refuse("too big: " + size);
    // The library's own buffers get what the rows leave of the budget; a library that honours this
    // stops with an error past it. (libjpeg-turbo 2.1 without backing store ignores it: there the
    // weighing of its coefficient buffers above is the bound.)
    reader.info.mem->max_memory_to_use = long(budget - byteSize);

    const bool recycled = spare && spare.size() >= byteSize && spare.size() - byteSize <= byteSize / 8;
    if (recycled) {
        out.pixels = std::move(spare);
    } else {
        spare.release();
        out.pixels = PageBuffer::allocate(std::size_t(byteSize));
    }
    if (!out.pixels) return refuse("no memory for " + size);
    // Fresh pages are cleared by the system beside the decode rather than in its way.
    const PagesAhead pagesAhead(recycled ? nullptr : out.pixels.data(), out.pixels.size());
    // A success has written every row, so nothing of a previous photo's rows on recycled pages
    // survives but the pads; a failure ends the program.
    std::uint64_t published = 0;
    if (stream) {
        const std::lock_guard<std::mutex> hold(stream->lock);
        stream->rows = out.pixels.data();
        stream->rowLength = std::size_t(rowLength);
        stream->width = width;
        stream->height = height;
        stream->rowsDone.store(0, std::memory_order_relaxed);
        published = ++stream->number;
    }
    const int status = readRows(reader, out.pixels.data(), std::size_t(rowLength), stream);
    if (stream) {
        // Waits for a band the window's thread is stretching: after this the rows may go.
        const std::lock_guard<std::mutex> hold(stream->lock);
        stream->rows = nullptr;
    }
    // The library writes no pad bytes; fresh pages hold zeros there, recycled ones need them.
    const std::size_t padStart = std::size_t(width) * 3;
    if (recycled && padStart != rowLength) {
        for (std::size_t y = 0; y < std::size_t(height); ++y)
            std::memset(out.pixels.data() + y * rowLength + padStart, 0, std::size_t(rowLength) - padStart);
    }
    if (status != 0) return fail(status);
    out.streamNumber = published;
    // The hook last spoke before the last rows.
    if (reader.progress.done) reader.progress.done->store(1.0f, std::memory_order_relaxed);
    return true;
}

}  // namespace glimmora
