/*
 * Drives a display::FrameCapture through engine frames and checks the PNG files it leaves in a
 * temporary folder. A callback hands the capture its pixel buffer, RunFrames moves the engine on,
 * and the tests then list the folder with FilesIn and decode files with ReadPng. FrameImage paints
 * the frame number into the pixels, which ties a file's content to its name. The failure cases
 * read stopped(), written() and the error log instead.
 */
#include "platform/display/FrameCapture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LogSpy.h"

namespace {

namespace fs = std::filesystem;

// The error_code overload turns a missing folder into an empty list instead of an exception, which
// the cases that expect no files rely on. Directory order is unspecified, hence the sort before
// comparing.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The PNG's pixels as RGBA bytes, top row first; empty when it does not decode.
std::vector<unsigned char> ReadPng(const fs::path& file, int* width = nullptr, int* height = nullptr) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    // Set after the header is read and before PNG_IMAGE_SIZE, which counts channels from the
    // format: a 4 × 2 image needs 4 * 2 * 4 = 32 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    // The sizes are written only after a full decode, so a caller's zeros survive a failure.
    if (width != nullptr) *width = static_cast<int>(image.width);
    if (height != nullptr) *height = static_cast<int>(image.height);
    return pixels;
}

// A 4 × 2 image whose red channel is the frame number and whose top row is blue, so that the file shows
// which frame it holds and that its rows are not upside down.
class FrameImage {
public:
    const render::PixelBuffer* operator()() {
        const auto frame = engine::Time::frameCount();
        image = render::PixelBuffer(4, 2, render::TextureFormat::RGBA32);
        // Dividing by 255 makes the stored byte equal the frame number, so frame 3 reads back as
        // 3. One byte can tell frames apart only up to 255.
        image.Fill({static_cast<float>(frame) / 255.0f, 0, 0, 1});
        for (int x = 0; x < 4; ++x) image.SetPixel(x, 1, {0, 0, 1, 1});
        // The pointer is to a member that the next call overwrites, so it holds one frame at a
        // time and needs this object alive.
        return &image;
    }
    render::PixelBuffer image;
};

class FrameCaptureTest : public lunvar::test::EngineTest {
protected:
    // The space and the non-ASCII characters put path handling under test as well. Nothing here
    // creates the folder.
    fs::path folder() const { return temp.path() / "frames 画面"; }
};

TEST_F(FrameCaptureTest, WritesEveryNthFrameNumberedFromOne) {
    struct Case {
        int every;
        int frames;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {10, 9, {}},
        {3, 7, {"frame-000003.png", "frame-000006.png"}},
        {1, 3, {"frame-000001.png", "frame-000002.png", "frame-000003.png"}},
    };
    for (const Case& c : cases) {
        // The reboot starts the frame count again, so every case numbers its files from one, and
        // the removal keeps one case's files out of the next.
        Reboot();
        fs::remove_all(folder());
        // The callback holds the shared_ptr by value, so the image lives as long as any copy of
        // the callback does.
        auto source = std::make_shared<FrameImage>();
        {
            display::FrameCapture capture(folder(), c.every, [source] { return (*source)(); });
            RunFrames(c.frames);
            EXPECT_EQ(capture.written(), static_cast<int64_t>(c.files.size()));
        }
        // Any run of c.every frames contains a multiple of c.every, so a capture still attached
        // would add a file: after 9 frames at every 10, frame 10 falls in this run.
        RunFrames(c.every);  // destroyed: no more files
        EXPECT_EQ(FilesIn(folder()), c.files) << "every " << c.every;
    }
    // The last case's files.
    int w = 0;
    int h = 0;
    const auto pixels = ReadPng(folder() / "frame-000001.png", &w, &h);
    // Also guards the reads below: a file that did not decode leaves w at 0 and the test ends
    // before indexing an empty vector.
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    // Top row first in the file: the image's row 1 is blue, row 0 holds the frame number.
    EXPECT_EQ(std::vector<unsigned char>(pixels.begin(), pixels.begin() + 4),
              (std::vector<unsigned char>{0, 0, 255, 255}));
    // Byte 16 begins the second row, after 4 pixels of 4 bytes.
    EXPECT_EQ(std::vector<unsigned char>(pixels.begin() + 16, pixels.begin() + 20),
              (std::vector<unsigned char>{1, 0, 0, 255}));
    const auto third = ReadPng(folder() / "frame-000003.png");
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(third[16], 3);
}

TEST_F(FrameCaptureTest, NullScreenWritesNothing) {
    const lunvar::test::LogSpy log;
    display::FrameCapture capture(folder(), 1,
                                  [] { return static_cast<const render::PixelBuffer*>(nullptr); });
    RunFrames(3);
    EXPECT_EQ(capture.written(), 0);
    EXPECT_FALSE(capture.stopped());
    // No image is not a failure, and the folder is not made before there is something to write.
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_TRUE(log.Messages(engine::LogKind::Error).empty());
}

TEST_F(FrameCaptureTest, LargeFrameNumbersKeepEveryDigit) {
    EXPECT_EQ(display::FrameCapture::FileName(1), "frame-000001.png");
    EXPECT_EQ(display::FrameCapture::FileName(999999), "frame-999999.png");
    // Six digits are a minimum width, not a limit.
    EXPECT_EQ(display::FrameCapture::FileName(1234567), "frame-1234567.png");
    EXPECT_THROW(display::FrameCapture(folder(), 0), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(display::FrameCapture(folder(), -3), engine::ArgumentOutOfRangeException);
}

// A failure stops capturing with one error, leaves no partial file, and the frames go on.
TEST_F(FrameCaptureTest, FolderThatCannotBeMadeIsOneError) {
    // A regular file in the middle of the path makes creating the folder fail whatever the user's
    // permissions.
    std::ofstream(temp.path() / "a-file") << "x";
    const lunvar::test::LogSpy log;
    auto source = std::make_shared<FrameImage>();
    display::FrameCapture capture(temp.path() / "a-file" / "frames", 1, [source] { return (*source)(); });
    // With an interval of 1, a capture that kept trying would log four errors here.
    RunFrames(4);
    EXPECT_TRUE(capture.stopped());
    EXPECT_EQ(capture.written(), 0);
    const auto errors = log.Messages(engine::LogKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a-file"), std::string::npos) << errors[0];
    EXPECT_EQ(engine::Time::frameCount(), 4);
}

TEST_F(FrameCaptureTest, FullDiskIsOneErrorAndNoPartialFile) {
    const lunvar::test::LogSpy log;
    // Large enough that its PNG outgrows the limit.
    render::PixelBuffer noise(256, 256, render::TextureFormat::RGBA32);
    // A fixed seed gives the same noise on every run. Noise hardly compresses, so the PNG stays
    // far above the 4096 byte limit.
    uint32_t seed = 7;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.SetPixel(
                x, y, {(seed >> 8 & 255) / 255.0f, (seed >> 16 & 255) / 255.0f, (seed >> 24) / 255.0f, 1});
        }
    }
    display::FrameCapture capture(folder(), 1, [&noise] { return &noise; });
    {
        const lunvar::test::FileSizeLimit limit(4096);
        RunFrames(3);
    }
    EXPECT_TRUE(capture.stopped());
    EXPECT_EQ(FilesIn(folder()), std::vector<std::string>{});
    EXPECT_EQ(log.Messages(engine::LogKind::Error).size(), 1u);
    // The limit is gone by now and a write could succeed, so the folder staying empty shows that
    // the capture does not resume.
    RunFrames(1);
    EXPECT_EQ(FilesIn(folder()), std::vector<std::string>{});
}

// Two runs capturing into one folder (two clients, or two captures) leave whole images only.
TEST_F(FrameCaptureTest, TwoCapturesOnOneFolderLeaveWholeFiles) {
    auto source = std::make_shared<FrameImage>();
    display::FrameCapture first(folder(), 1, [source] { return (*source)(); });
    display::FrameCapture second(folder(), 2, [source] { return (*source)(); });
    // Both captures write the same names at frames 2 and 4. Decoding each file then tells a whole
    // image from a mixed or cut one.
    RunFrames(4);
    EXPECT_EQ(FilesIn(folder()), (std::vector<std::string>{"frame-000001.png", "frame-000002.png",
                                                           "frame-000003.png", "frame-000004.png"}));
    for (const auto& name : FilesIn(folder())) EXPECT_FALSE(ReadPng(folder() / name).empty()) << name;
}

}  // namespace
