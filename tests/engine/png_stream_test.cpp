// PNG files whose rows come a band at a time: however the rows are cut into bands, the
// file is the picture; the wrong number of rows is no picture, with the reason; and a
// stream given up, or left unfinished, writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <vector>

#include "engine/platform/net/picture_decode.h"
#include "engine/platform/sdl/desktop_png_stream.h"

namespace {

namespace fs = std::filesystem;

// A row is 37 * 4 = 148 bytes of pixels and starts 37 * 4 + 12 = 160 bytes after the one before.
// Code that mixed up the two lengths would shift every row but the first.
constexpr int kW = 37, kH = 23, kPitch = kW * 4 + 12;  // rows with room after them

// Every byte its own value, alphas included, rows `kPitch` bytes apart.
std::vector<std::uint8_t> picture() {
    // The 12 spare bytes of each row keep 0xEE, while the loop below fills the pixel bytes. Here x
    // counts bytes, not pixels, and sums past 255 wrap: the last byte, x = 147 and y = 22, is
    // 1315, stored as 35.
    std::vector<std::uint8_t> rows(std::size_t(kPitch) * kH, 0xEE);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW * 4; ++x)
            rows[std::size_t(y) * kPitch + x] = std::uint8_t(x * 7 + y * 13);
    return rows;
}

// The same picture without the spare bytes, 23 * 148 = 3404 in all: the layout in which the
// decoder hands back its pixels, so the two can be compared whole.
std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < kH; ++y)
        out.insert(out.end(), rows.begin() + std::ptrdiff_t(y) * kPitch,
                   rows.begin() + std::ptrdiff_t(y) * kPitch + kW * 4);
    return out;
}

engine::DecodedPicture decode(const std::string& bytes) {
    return engine::decodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                 1u << 20);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngRowEncoder, BandsOfAnySizeMakeThePicture) {
    const std::vector<std::uint8_t> rows = picture();
    // Each cut adds up to the 23 rows. The band of 0 must be accepted and change nothing.
    const std::vector<std::vector<int>> cuts = {{kH}, {1, 1, 1, 20}, {5, 0, 18}, {10, 13}};
    for (const std::vector<int>& bands : cuts) {
        SCOPED_TRACE(::testing::PrintToString(bands));
        engine::PngRowEncoder encoder(kW, kH);
        int top = 0;
        for (const int band : bands) {
            // The band starts at the first row not yet given; the encoder gets the pitch to step
            // over the spare bytes itself.
            ASSERT_TRUE(encoder.addRows(rows.data() + std::ptrdiff_t(top) * kPitch, band, kPitch));
            top += band;
        }
        std::string bytes, error;
        ASSERT_TRUE(encoder.finish(bytes, error)) << error;
        const engine::DecodedPicture decoded = decode(bytes);
        ASSERT_EQ(decoded.verdict, engine::DecodedPicture::Verdict::Decoded) << decoded.problem;
        EXPECT_EQ(decoded.pixels.w, kW);
        EXPECT_EQ(decoded.pixels.h, kH);
        EXPECT_EQ(decoded.pixels.rgba, packed(rows));
    }
}

TEST(PngRowEncoder, TheWrongNumberOfRowsIsNoPicture) {
    const std::vector<std::uint8_t> rows = picture();
    struct Case {
        const char* name;
        int w, h, rowsGiven;
        const char* reason;
    };
    // The picture one row too long is stated as 22 rows high and given all 23, so the encoder
    // never reads past the buffer's end.
    const Case cases[] = {
        {"rows missing", kW, kH, kH - 3, "20 of its 23 rows came"},
        {"a row too many", kW, kH - 1, kH, "more rows than the picture has"},
        {"no width", 0, kH, 0, "an empty picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PngRowEncoder encoder(c.w, c.h);
        // What addRows returns is left aside: the refusal must still be there, with its reason,
        // when finish is called.
        encoder.addRows(rows.data(), c.rowsGiven, kPitch);
        std::string bytes, error;
        EXPECT_FALSE(encoder.finish(bytes, error));
        EXPECT_EQ(error, c.reason);
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(PngStream, EndWritesTheFileAndNothingElseDoes) {
    const fs::path dir = fs::path(::testing::TempDir()) / "png_stream";
    // The last check lists the whole folder, so files left by an earlier run would fail it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::uint8_t> rows = picture();
    // Gives the rows in bands of up to 8: 23 rows go as 8, 8 and 7, and 10 rows as 8 and 2. It
    // never calls end(), so each case below chooses how its stream finishes.
    const auto feed = [&rows](engine::PngStream& stream, int count) {
        for (int top = 0; top < count; top += 8)
            stream.addRows(rows.data() + std::ptrdiff_t(top) * kPitch, std::min(8, count - top),
                           kPitch);
    };

    // Ended with every row: the file, whole; the rows were copied, so they may change.
    std::string inFrame;
    auto written = engine::startThreadPngStream(kW, kH, (dir / "a.png").string(), inFrame);
    EXPECT_EQ(inFrame, "");
    feed(*written, kH);
    written->end();
    // The file is read back below, so the writing must be over first.
    written->wait();
    EXPECT_TRUE(written->finished());
    EXPECT_EQ(written->error(), "");
    const engine::DecodedPicture decoded = decode(readFile(dir / "a.png"));
    ASSERT_EQ(decoded.verdict, engine::DecodedPicture::Verdict::Decoded) << decoded.problem;
    EXPECT_EQ(decoded.pixels.rgba, packed(rows));

    // Given up, ended short of rows, or dropped unfinished: no file, and the reason.
    auto givenUp = engine::startThreadPngStream(kW, kH, (dir / "b.png").string(), inFrame);
    feed(*givenUp, 10);
    givenUp->abandon("nothing to write to b.png");
    EXPECT_EQ(givenUp->error(), "nothing to write to b.png");
    auto short_ = engine::startThreadPngStream(kW, kH, (dir / "c.png").string(), inFrame);
    feed(*short_, 10);
    // Ending is what brings out the missing rows; the reason is then read without a call to
    // wait().
    short_->end();
    EXPECT_EQ(short_->error(),
              "cannot write " + (dir / "c.png").string() + " (10 of its 23 rows came)");
    {
        // Every row was given, but the stream is destroyed at the end of this block without end().
        // Having all the rows must not be enough to write the file.
        auto dropped = engine::startThreadPngStream(kW, kH, (dir / "d.png").string(), inFrame);
        feed(*dropped, kH);
    }
    // Into a folder that is not there: the system's reason.
    auto nowhere = engine::startThreadPngStream(kW, kH, (dir / "no" / "e.png").string(), inFrame);
    feed(*nowhere, kH);
    nowhere->end();
    // Only the beginning of the message is fixed here; the system's own wording after it differs
    // between platforms.
    EXPECT_NE(nowhere->error().find("cannot write " + (dir / "no" / "e.png").string()),
              std::string::npos);

    std::vector<std::string> left;
    // This would also show a temporary file left by any of the streams, or the folder "no" if the
    // failed write had created it.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"a.png"}) << "no other file, no temporary one";
    fs::remove_all(dir);
}

}  // namespace
