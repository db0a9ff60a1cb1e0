/*
 * Checks how ImageDataParser reads and writes picture packages. A package is a flags byte, a key
 * byte if it is scrambled, then fields that each start with a 32-bit length: metadata as JSON,
 * line image, icon, and optionally original colours and room area. Field and Package build such
 * bytes by hand, so that lengths and contents can be made to disagree, while FullData gives a
 * filled-in picture for writing and reading back. The captured log tells failures that report a
 * line from those that stay quiet.
 */
#include "game/paint/package/ImageDataParser.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/runtime/io/ZipHelper.h"
#include "tests/game/paint/PictureSamples.h"
#include "tests/support/LogCapture.h"

namespace pv {
namespace {

class ImageDataParserTest : public ::testing::Test {
protected:
    // The switch is static and some tests turn it off, so it is put back for the next one.
    void TearDown() override { ImageDataParser::kCompressJsonData = true; }

    test::LogCapture m_Log;
    // Bound to m_Log, which therefore has to be declared before it.
    std::vector<std::string>& errors = m_Log.errors;
};

engine::Bytes Of(std::string_view text) {
    return {text.begin(), text.end()};
}

/// Appends a 32-bit little-endian length and, when given, the bytes.
void Field(engine::Bytes& out, std::int32_t length, engine::ByteSpan bytes = {}) {
    // The cast to unsigned comes before the shift, so a negative length is written in two's
    // complement: -1 becomes four bytes of 0xFF.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(length) >> (8 * i)));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

/// A plain package with the given metadata text, line image "L" and icon "I".
engine::Bytes Package(std::string_view json) {
    // Flags 0: neither gzipped nor scrambled. The package ends right after the icon, and tests
    // append the optional fields themselves.
    engine::Bytes out{0};
    Field(out, static_cast<std::int32_t>(json.size()), engine::AsBytes(json));
    Field(out, 1, Of("L"));
    Field(out, 1, Of("I"));
    return out;
}

ImageData FullData() {
    ImageData data;
    auto& meta = data.metaData;
    // The position and colour numbers differ within each record, so a value read into the wrong
    // field would show up when the data is written again.
    meta.roomDatas = std::vector<RoomData>{{.id = 3,
                                            .parent = 1,
                                            .valid = 1,
                                            .notPaintCol = 1,
                                            .px = 4,
                                            .py = 5,
                                            .pr = 6,
                                            .R = 7,
                                            .G = 8,
                                            .B = 9,
                                            .useAreaData = 1}};
    meta.roomGroupsData =
        std::vector<RoomGroupData>{{.id = 100, .roomIds = {3, 1}, .R = 1, .G = 2, .B = 3, .SR = 4, .SG = 5, .SB = 6}};
    meta.itemDatas = std::vector<ImageItemData>{{"star", "gift", {3}, 10, 11}};
    meta.colorDiff = 12;
    meta.lineFactorDiff = 13;
    meta.size = 14;
    meta.width = 15;
    meta.height = 16;
    meta.useOriginLineColor = 1;
    meta.useOriginPicColor = 1;
    meta.useCustomLineColor = 1;
    meta.customLineColor_R = 17;
    meta.customLineColor_G = 18;
    meta.customLineColor_B = 19;
    meta.hasDividedArea = 1;
    meta.useLineCutout = 0;
    // 0.25 and 0.75 have exact binary forms, so they can be compared for equality after the trip
    // through JSON text.
    meta.lineCutoutThreshold = 0.25;
    meta.scaleNumWhenOver100 = 0.75;
    data.imageBytes = Of("line image");
    data.imageIconBytes = Of("icon");
    data.imageOriginalColorBytes = Of("colours");
    return data;
}

TEST_F(ImageDataParserTest, SamplePackagesParseWhetherPlainGzippedOrScrambled) {
    struct Sample {
        const char* file;
        std::uint8_t flags;
        std::size_t rooms;
        bool groups, originalColors, roomArea;
    };
    for (const auto& sample :
         {Sample{"daisy.npic", 0, 29, true, false, false}, Sample{"butterfly.npic", 1, 390, false, false, false},
          Sample{"rosette.npic", 3, 830, true, false, false}, Sample{"dusk.npic", 3, 170, true, true, true}}) {
        SCOPED_TRACE(sample.file);
        const auto bytes = test::ReadPicture(sample.file);
        ASSERT_FALSE(bytes.empty());
        // Bit 0 of the flags marks gzipped metadata and bit 1 a scrambled package, so 3 is both.
        EXPECT_EQ(bytes[0], sample.flags);
        const auto data = ImageDataParser::ToImageData(bytes);
        ASSERT_TRUE(data);
        ASSERT_TRUE(data->metaData.roomDatas);
        EXPECT_EQ(data->metaData.roomDatas->size(), sample.rooms);
        EXPECT_EQ(data->metaData.lineFactorDiff, 127);
        EXPECT_EQ(data->metaData.roomGroupsData.has_value(), sample.groups);
        // The fourth byte of the PNG signature 0x89 'P' 'N' 'G'. Reading it correctly also shows
        // that the image was unscrambled and its start found.
        EXPECT_EQ(engine::ByteSpan(data->imageBytes).first(4).back(), 'G') << "a PNG";
        EXPECT_FALSE(data->imageIconBytes.empty());
        EXPECT_EQ(data->imageOriginalColorBytes.has_value(), sample.originalColors);
        ASSERT_EQ(data->roomAreaDataBytes.has_value(), sample.roomArea);
        if (sample.roomArea) {
            const auto runs = ImageDataParser::RoomAreaDataFromBytes(*data->roomAreaDataBytes);
            ASSERT_TRUE(runs);
            // The room area is a second, separately packed list with one entry for each room in
            // the metadata.
            EXPECT_EQ(runs->datas.size(), sample.rooms);
        }
    }
    const auto daisy = ImageDataParser::ToImageData(test::ReadPicture("daisy.npic"));
    ASSERT_TRUE(daisy && daisy->metaData.roomDatas && !daisy->metaData.roomDatas->empty());
    const auto& room = daisy->metaData.roomDatas->front();
    EXPECT_EQ(room.px, 153);
    EXPECT_EQ(room.py, 870);
    EXPECT_EQ(room.R, 205);
    EXPECT_EQ(room.parent, -1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImageDataParserTest, WrittenPackagesReadBackWithEveryKeyAndNoRoomArea) {
    const auto data = FullData();
    struct Case {
        bool compress;
        std::optional<std::uint8_t> key;
        std::vector<std::uint8_t> head;
    };
    // The flags byte is followed by the key only when there is one, so the expected head is one or
    // two bytes long.
    for (const auto& c : {Case{false, {}, {0x00}}, Case{true, {}, {0x01}}, Case{false, 0x5A, {0x02, 0x5A}},
                          Case{true, 0xC3, {0x03, 0xC3}}}) {
        ImageDataParser::kCompressJsonData = c.compress;
        const auto bytes =
            c.key ? ImageDataParser::ToImageDataBytesAndEncode(data, *c.key) : ImageDataParser::ToImageDataBytes(data);
        ASSERT_TRUE(std::equal(c.head.begin(), c.head.end(), bytes.begin()));
        const auto read = ImageDataParser::ToImageData(bytes);
        ASSERT_TRUE(read);
        // Reading went by the flags byte. Both sides are now written plain, so the comparison is
        // of contents and does not depend on the compression or key of this case.
        ImageDataParser::kCompressJsonData = false;
        const auto& rewritten = *read;
        EXPECT_EQ(ImageDataParser::ToImageDataBytes(rewritten), ImageDataParser::ToImageDataBytes(data));
        ASSERT_TRUE(read->metaData.roomGroupsData && !read->metaData.roomGroupsData->empty());
        ASSERT_TRUE(read->metaData.itemDatas && !read->metaData.itemDatas->empty());
        EXPECT_EQ(read->metaData.roomGroupsData->front().SB, 6);
        EXPECT_EQ(read->metaData.itemDatas->front().roomdIds, std::vector<int>{3});
        EXPECT_EQ(read->metaData.lineCutoutThreshold, 0.25);
        EXPECT_EQ(read->imageOriginalColorBytes, Of("colours"));
        EXPECT_FALSE(read->roomAreaDataBytes);
    }
    auto noColours = data;
    noColours.imageOriginalColorBytes.reset();
    const auto bytes = ImageDataParser::ToImageDataBytes(noColours);
    // Compression was left off by the loop above and nothing follows the colours, so the last four
    // bytes are their length. The first of them is its low byte.
    EXPECT_EQ(engine::ByteSpan(bytes).last(4).front(), 0) << "a zero length stands for no image";
    EXPECT_FALSE(ImageDataParser::ToImageData(bytes)->imageOriginalColorBytes);
}

TEST_F(ImageDataParserTest, OptionalTrailingFieldsAreAbsentAtTheEndOrWithLengthZeroOrLess) {
    const std::string json = R"({"roomDatas":[{"id":1}]})";
    auto endsAfterIcon = Package(json);
    auto zeroColours = Package(json);
    Field(zeroColours, 0);
    // A length of -1 brings no bytes with it, and reading goes on with the next field. This is how
    // a package can have a room area without original colours.
    auto minusOneThenArea = Package(json);
    Field(minusOneThenArea, -1);
    Field(minusOneThenArea, 3, Of("RAD"));
    auto bothPresent = Package(json);
    Field(bothPresent, 2, Of("OC"));
    Field(bothPresent, 3, Of("RAD"));
    struct Case {
        engine::Bytes bytes;
        std::optional<engine::Bytes> colours, area;
    };
    for (const auto& c : {Case{endsAfterIcon, {}, {}}, Case{zeroColours, {}, {}}, Case{minusOneThenArea, {}, Of("RAD")},
                          Case{bothPresent, Of("OC"), Of("RAD")}}) {
        const auto data = ImageDataParser::ToImageData(c.bytes);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->imageBytes, Of("L"));
        EXPECT_EQ(data->imageIconBytes, Of("I"));
        EXPECT_EQ(data->imageOriginalColorBytes, c.colours);
        EXPECT_EQ(data->roomAreaDataBytes, c.area);
    }
    // Key 0 scrambles nothing.
    engine::Bytes keyZero{0x02, 0x00};
    // Skips the flags byte of the plain package, because the new head brings its own flags and
    // key.
    keyZero.insert(keyZero.end(), bothPresent.begin() + 1, bothPresent.end());
    EXPECT_EQ(ImageDataParser::ToImageData(keyZero)->roomAreaDataBytes, Of("RAD"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImageDataParserTest, BrokenPackagesFailWithTheirPhaseAndEmptyMetadataQuietly) {
    const std::string json = R"({"roomDatas":[]})";
    auto negative = Package(json);
    // Cuts everything after the flags byte, the metadata length and the 16 characters of metadata,
    // that is from offset 21, and puts an impossible image length there.
    negative.erase(negative.begin() + 1 + 4 + static_cast<std::ptrdiff_t>(json.size()), negative.end());
    Field(negative, -5);
    auto tooLong = Package(json);
    // Drops the icon's single byte while its length still says 1.
    tooLong.resize(tooLong.size() - 1);
    engine::Bytes badGzip{0x01};
    Field(badGzip, 4, Of("junk"));
    auto cutTail = Package(json);
    // One stray byte after the icon: too much for an end, too little for the four bytes of a
    // length.
    cutTail.push_back(7);
    struct Case {
        engine::Bytes bytes;
        std::string phase;
    };
    // The phase says how far reading got. Metadata that does not unpack stops at phase_3, but bad
    // JSON shows up as phase_5 with the icon length known, so the text is parsed only after the
    // icon has been reached.
    const std::vector<Case> cases = {
        {{}, "phase: phase_1"},
        {Package(R"({"roomDatas":[{"id":"one"}]})"), "phase: phase_5, iconLength = 1"},
        {Package("{not json"), "phase: phase_5"},
        {Package("[1,2]"), "phase: phase_5"},
        {negative, "phase: phase_4, imageLength = -5"},
        {tooLong, "phase: phase_5, iconLength = 1"},
        {badGzip, "phase: phase_3, jsonBytes = True"},
        {cutTail, "phase: phase_5"},
    };
    for (const auto& c : cases) {
        errors.clear();
        EXPECT_FALSE(ImageDataParser::ToImageData(c.bytes));
        // One failure gives exactly one line, which is why the log is emptied before each case.
        ASSERT_EQ(errors.size(), 1u) << c.phase;
        EXPECT_TRUE(errors[0].starts_with("ImageDataParser error: ")) << errors[0];
        EXPECT_NE(errors[0].find(c.phase), std::string::npos) << errors[0];
    }
    errors.clear();
    // Metadata that is empty or the JSON word null counts as no picture, not as damage: the result
    // is empty but nothing is logged.
    EXPECT_FALSE(ImageDataParser::ToImageData(Package("")));
    EXPECT_FALSE(ImageDataParser::ToImageData(Package("null")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImageDataParserTest, MetadataThatUnpacksBeyondItsCapIsRefused) {
    const auto packed = [](std::size_t size) {
        std::string json = R"({"metaData":{"roomDatas":[]}})";
        // Spaces after the closing brace keep the JSON valid at any size, and they pack down to
        // very little. The cap is thus tested against the unpacked size and not the size of the
        // package.
        json.resize(size, ' ');
        const engine::Bytes zipped = ZipHelper::GZipCompress(engine::AsBytes(json));
        engine::Bytes out{0x01};
        Field(out, static_cast<std::int32_t>(zipped.size()), zipped);
        Field(out, 1, Of("L"));
        Field(out, 1, Of("I"));
        return out;
    };
    EXPECT_TRUE(ImageDataParser::ToImageData(packed(1u << 20))) << "a megabyte of metadata is fine";
    EXPECT_TRUE(errors.empty());
    // One byte over the cap stops in the same phase as metadata that cannot be unpacked.
    EXPECT_FALSE(ImageDataParser::ToImageData(packed(ImageDataParser::kMaxMetaDataSize + 1)));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("phase: phase_3, jsonBytes = True"), std::string::npos) << errors[0];
}

TEST_F(ImageDataParserTest, RoomAreaBytesRoundTripAndBrokenOnesFailWithALine) {
    // Room 9 has no runs and must still come back as an entry of its own.
    RoomAreaData runs{{{.roomID = 4, .indexList = {10, 20}, .sizeList = {3, 1}}, {.roomID = 9}}};
    const auto bytes = ImageDataParser::RoomAreaDataToBytes(runs);
    const auto read = ImageDataParser::RoomAreaDataFromBytes(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->datas.size(), 2u);
    EXPECT_EQ(read->datas[0].indexList, (std::vector<int>{10, 20}));
    EXPECT_EQ(read->datas[0].sizeList, (std::vector<int>{3, 1}));
    EXPECT_EQ(read->datas[1].roomID, 9);

    // Empty input gives no result and no log line, unlike the damaged input below.
    EXPECT_FALSE(ImageDataParser::RoomAreaDataFromBytes({}));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(ImageDataParser::RoomAreaDataFromBytes(Of("junk")));
    // This one unpacks properly and is valid JSON, but datas is a number where a list is expected.
    // With the bytes that are not gzip before it, that makes two error lines.
    EXPECT_FALSE(ImageDataParser::RoomAreaDataFromBytes(ZipHelper::GZipCompress(Of(R"({"datas":5})"))));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].starts_with("ImageDataParser : RoomAreaDataFromBytes(): failed! msg = "));
}

} // namespace
} // namespace pv
