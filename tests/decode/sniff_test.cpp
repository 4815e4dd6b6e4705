// What loadCurrentPhoto does before and around the decoders: the kind of file by its content,
// the outcomes that show nothing, and what each reload releases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "decode/photo_decode.h"
#include "decode/sniff.h"
#include "display/frame.h"
#include "shell/repaint.h"
#include "shell/main_window.h"
#include "tests/decode/decode_test_support.h"

namespace glimmora {
namespace {

using testing::Bytes;
using testing::FakeWindowSystem;
using testing::fixture;
using testing::PhotoViewer;


TEST(Sniffing, ContentDecidesNeverTheName) {
    PhotoViewer v;
    v.s().settings.captionFields.showCamera = 1;
    v.s().settings.captionFields.showFStop = 1;
    v.s().settings.captionFields.showIso = 1;
    // baseline_420.jpg's pixels with an EXIF block (camera PX-45 Zoom, f/2.8, ISO 200).
    ASSERT_EQ(v.show("photo.bmp", fixture("exif.jpg")), LoadOutcome::Loaded);
    EXPECT_EQ(v.s().shown.header.biBitCount, 24);
    EXPECT_EQ(v.s().shown.header.biHeight, -23);  // decoded as a JPEG: rows top first
    EXPECT_TRUE(testing::shownPicture(v.s(), v.s().shown.pixels) == testing::readPnm(fixture("baseline_420.pnm")));
    EXPECT_STREQ(v.s().captionText.data(), "PX-45 Zoom  f2.8  ISO200") << "a JPEG's caption, whatever its name";

    ASSERT_EQ(v.show("photo.jpg", fixture("bmp32.bmp")), LoadOutcome::Loaded);
    EXPECT_EQ(v.s().shown.header.biBitCount, 32);
    EXPECT_EQ(v.s().shown.header.biHeight, 7);
    EXPECT_STREQ(v.s().captionText.data(), "") << "a bitmap after a JPEG has an empty caption";
    EXPECT_TRUE(v.ws.messages.empty());
}

TEST(Sniffing, FirstBytesTable) {
    struct Case {
        Bytes bytes;
        PhotoKind kind;
    } cases[] = {
        {{0xFF, 0xD8, 0xFF}, PhotoKind::Jpeg},
        {{0xFF, 0xD8, 0xFF, 'B', 'M'}, PhotoKind::Jpeg},
        {{'B', 'M'}, PhotoKind::Bitmap},
        {{'B', 'M', 0xFF, 0xD8, 0xFF}, PhotoKind::Bitmap},
        {{0xFF, 0xD8, 0x00}, PhotoKind::Neither},
        {{0xFF, 0xD8}, PhotoKind::Neither},  // past the end reads as zero
        {{'B'}, PhotoKind::Neither},
        {{'b', 'm'}, PhotoKind::Neither},
        {{}, PhotoKind::Neither},
    };
    for (const Case& c : cases) EXPECT_EQ(sniffPhoto(c.bytes), c.kind) << c.bytes.size();
}

// An ISO base media file's first box: size, "ftyp", the major brand, a minor version, then the
// compatible brands.
Bytes ftyp(const std::string& major, const std::vector<std::string>& compatible) {
    const std::size_t size = 16 + 4 * compatible.size();
    Bytes b = {0, 0, 0, std::uint8_t(size), 'f', 't', 'y', 'p'};
    b.insert(b.end(), major.begin(), major.end());
    b.insert(b.end(), {0, 0, 0, 0});
    for (const std::string& brand : compatible) b.insert(b.end(), brand.begin(), brand.end());
    return b;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(Sniffing, LibraryKindsBySignatureTable) {
    struct Case {
        const char* name;
        Bytes bytes;
        PhotoKind kind;
    } cases[] = {
        {"PNG", text(std::string_view("\x89PNG\r\n\x1A\n", 8)), PhotoKind::Png},
        {"PNG signature cut short", text(std::string_view("\x89PNG\r\n\x1A", 7)), PhotoKind::Neither},
        {"WebP", text(std::string_view("RIFF\x10\0\0\0WEBPVP8 ", 16)), PhotoKind::Webp},
        {"RIFF of sound", text(std::string_view("RIFF\x10\0\0\0WAVEfmt ", 16)), PhotoKind::Neither},
        {"GIF87a", text("GIF87a"), PhotoKind::Gif},
        {"GIF89a", text("GIF89a"), PhotoKind::Gif},
        {"GIF of another version", text("GIF90a"), PhotoKind::Neither},
        {"TIFF, Intel order", text(std::string_view("II*\0", 4)), PhotoKind::Tiff},
        {"TIFF, Motorola order", text(std::string_view("MM\0*", 4)), PhotoKind::Tiff},
        {"BigTIFF", text(std::string_view("II+\0", 4)), PhotoKind::Tiff},
        {"mixed byte order", text(std::string_view("IM*\0", 4)), PhotoKind::Neither},
        {"JPEG XL codestream", {0xFF, 0x0A}, PhotoKind::Jxl},
        {"JPEG XL container", text(std::string_view("\0\0\0\x0CJXL \r\n\x87\n", 12)), PhotoKind::Jxl},
        {"HEIC", ftyp("heic", {"mif1", "heic"}), PhotoKind::Heif},
        {"HEIF of heix", ftyp("heix", {}), PhotoKind::Heif},
        {"AVIF", ftyp("avif", {"mif1", "miaf"}), PhotoKind::Avif},
        {"AVIF sequence", ftyp("avis", {}), PhotoKind::Avif},
        {"generic major, AVIF among the compatible", ftyp("mif1", {"miaf", "avif"}), PhotoKind::Avif},
        {"generic major, HEVC among the compatible", ftyp("msf1", {"hevc"}), PhotoKind::Heif},
        {"generic brands alone", ftyp("mif1", {"miaf"}), PhotoKind::Heif},
        {"a video", ftyp("isom", {"iso2", "mp41"}), PhotoKind::Neither},
        {"brands past the box are not read", Bytes{0, 0, 0, 16, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 0, 0, 'a', 'v', 'i', 'f'}, PhotoKind::Neither},
        {"a box size past the file", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 0, 0, 'a', 'v', 'i'}, PhotoKind::Neither},
        {"JPEG is still tested first", {0xFF, 0xD8, 0xFF, 'P', 'N', 'G'}, PhotoKind::Jpeg},
    };
    for (const Case& c : cases) EXPECT_EQ(sniffPhoto(c.bytes), c.kind) << c.name;
}

TEST(Sniffing, NeitherIsNotShownAndSaysWhatTheViewerReads) {
    for (const Bytes& bytes : {Bytes{0xFF, 0xD8, 0x00, 0x01}, Bytes{'B'}, Bytes{0x89, 'P', 'N', 'G'}}) {
        PhotoViewer v;
        ASSERT_EQ(v.show("a.jpg", fixture("bmp24.bmp")), LoadOutcome::Loaded);
        EXPECT_EQ(v.show("b.jpg", bytes), LoadOutcome::NotShown);
        EXPECT_EQ(v.s().shown.notShown, kNotAPhotoText);
        EXPECT_TRUE(v.ws.messages.empty()) << "the repaint says it, over the empty frame";
        EXPECT_EQ(v.ws.count("destroyWindow"), 0);
        EXPECT_FALSE(v.s().shown.pixels);
        EXPECT_STREQ(v.s().captionText.data(), "");
    }
}

TEST(Loading, NothingToOpenIsNotShownAndSaysWhy) {
    enum How { Empty, Missing, Folder, BeforeTheList, PastTheList };
    const char* reasons[] = {"The file is empty.", "There is no such file: it was moved, renamed or deleted.",
                             "It is a folder, not a photo.", "There is no photo here that Glimmora can show.",
                             "There is no photo here that Glimmora can show."};
    for (How how : {Empty, Missing, Folder, BeforeTheList, PastTheList}) {
        PhotoViewer v;
        ASSERT_EQ(v.show("first.jpg", fixture("baseline_444.jpg")), LoadOutcome::Loaded);
        v.s().reloadPending = 1;
        switch (how) {
            case Empty: v.s().list.currentIndex = v.add("empty.jpg", {}); break;
            case Missing: v.s().list.currentIndex = v.add("gone.jpg", {}), std::remove((v.scratch / "gone.jpg").c_str()); break;
            case Folder:
                v.scratch.makeFolder("folder.jpg");
                v.s().list.names.push_back("folder.jpg");
                v.s().list.currentIndex = v.s().list.count() - 1;
                break;
            case BeforeTheList: v.s().list.currentIndex = -1; break;
            case PastTheList: v.s().list.currentIndex = v.s().list.count(); break;
        }
        EXPECT_EQ(v.load(), LoadOutcome::NotShown) << how;
        EXPECT_EQ(v.s().shown.notShown, reasons[how]);
        EXPECT_EQ(v.s().reloadPending, 0);
        EXPECT_FALSE(v.s().shown.pixels);
        EXPECT_FALSE(v.s().shown.fileBytes);
        EXPECT_STREQ(v.s().captionText.data(), "");
        EXPECT_TRUE(v.ws.messages.empty());
        EXPECT_EQ(v.ws.count("destroyWindow"), 0);
    }
}

TEST(Loading, EveryReloadReleasesThePreviousPhotoButNotTheWindowSurface) {
    PhotoViewer v;
    ASSERT_EQ(v.show("a.jpg", fixture("baseline_420.jpg")), LoadOutcome::Loaded);
    ViewerState& s = v.s();
    s.shown.turnedCopy = PageBuffer::allocate(100);
    s.window.frameSurface = makeSurface(4, 4);
    s.window.fullImageSurface = makeSurface(4, 4);
    s.window.windowSurface = makeSurface(4, 4);
    s.reloadPending = 1;
    s.list.currentIndex = -1;
    EXPECT_EQ(v.load(), LoadOutcome::NotShown);
    EXPECT_FALSE(s.shown.fileBytes);
    EXPECT_FALSE(s.shown.pixels);
    EXPECT_FALSE(s.shown.turnedCopy);
    EXPECT_FALSE(s.window.frameSurface);
    EXPECT_FALSE(s.window.fullImageSurface);
    EXPECT_TRUE(s.window.windowSurface);
}

TEST(Loading, AJpegAfterABitmapIsDescribedFromTheJpegTemplate) {
    for (const char* bitmap : {"bmp32.bmp", "bmp16_555.bmp", "bmp24_topdown.bmp"}) {
        PhotoViewer v;
        ASSERT_EQ(v.show("a.bmp", fixture(bitmap)), LoadOutcome::Loaded);
        ASSERT_EQ(v.show("b.jpg", fixture("width5.jpg")), LoadOutcome::Loaded);
        const BitmapInfoHeader& h = v.s().shown.header;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 5);
        EXPECT_EQ(h.biHeight, -2);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biCompression, 0u);
        EXPECT_EQ(h.biSizeImage, 0u);
        EXPECT_EQ(h.biClrUsed, 0u);
    }
}

// A JPEG that cannot be decoded ends the program through the window's destruction, which still
// writes the settings.
TEST(Loading, AnUndecodableStartPhotoEndsTheViewerAndSavesTheSettings) {
    testing::ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    Bytes bad = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3};
    scratch.write("photos/bad.jpg", bad);
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ASSERT_TRUE(copyCommandLine(*s, scratch / "photos/bad.jpg"));
    runViewer(*s, ws);
    ASSERT_FALSE(ws.messages.empty());
    EXPECT_EQ(ws.messages[0], "was too big\nor it wasn't a JPEG file");
    EXPECT_EQ(ws.messageTitles[0], std::string(s->startUp.startPath.data()));
    EXPECT_TRUE(ws.quitPosted);
    EXPECT_EQ(ws.presentCount, 0);
    EXPECT_TRUE(testing::fileExists(scratch / "install/Glimmora.ini"));
}

}  // namespace
}  // namespace glimmora
