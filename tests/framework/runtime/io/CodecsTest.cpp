/*
 * These tests pin the byte formats of the bundle container, the ciphers, the digests and
 * checksums, and the gzip and zip helpers. Most pair a fixed vector or a hand-built buffer with a
 * round trip, so that an encoder and decoder wrong in the same way would still be caught. Bad
 * input must come back as an empty result, and in several cases with a set number of log lines,
 * which the fixture captures. The cipher keys are shared state that the server cipher test changes
 * and the fixture resets.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/runtime/io/AESCenter.h"
#include "framework/runtime/io/CRC32.h"
#include "framework/runtime/io/CipherKeys.h"
#include "framework/runtime/io/Decode_Str.h"
#include "framework/runtime/io/EorEcrypt.h"
#include "framework/runtime/io/MD5Helper.h"
#include "framework/runtime/io/StringEncrypt.h"
#include "framework/runtime/io/ZipHelper.h"
#include "tests/support/LogCapture.h"

// The cipher, digest and checksum vectors below were made with the openssl command line, outside the project.

namespace pv {
namespace {

class CodecsTest : public ::testing::Test {
protected:
    // The keys outlive a test, so they go back to their defaults here; otherwise a server key set
    // by one test would still be configured in the next.
    void TearDown() override { CipherKeys::Set({}); }

    test::LogCapture m_Log;
    // Bound to a member of m_Log, so it must stay declared after it: members are initialised in
    // the order of their declaration.
    std::vector<std::string>& errors = m_Log.errors;
};

engine::Bytes Of(std::string_view text) {
    // Built from the view's length, so no terminating zero gets into the bytes.
    return {text.begin(), text.end()};
}

TEST_F(CodecsTest, BundleRoundTripsAnyBytesWithTheHeaderInFront) {
    // The empty payload checks a container that is header alone, and 70000 exceeds 65535, so its
    // length needs a third byte.
    for (const auto& payload : {engine::Bytes{}, Of("asset bundle"), engine::Bytes(70000, 0xA5)}) {
        const auto encoded = EorEcrypt::EncodeBundleBytes(payload);
        ASSERT_EQ(encoded.size(), payload.size() + 6);
        EXPECT_EQ(encoded[0], 1);
        const auto decoded = EorEcrypt::DecodeBundleBytes(encoded);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, payload);
    }
    const auto keyed = EorEcrypt::EncodeBundleBytes(Of("ab"), 0x0F);
    // The layout is flag, key, four length bytes with the lowest first, then the payload. Flag and
    // key stay readable while everything after them is XORed with the key, the length included: 2
    // becomes 2 ^ 0x0F, and its zero bytes become 0x0F.
    EXPECT_EQ(keyed, (engine::Bytes{1, 0x0F, 2 ^ 0x0F, 0x0F, 0x0F, 0x0F, 'a' ^ 0x0F, 'b' ^ 0x0F}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(CodecsTest, BundleFlagBitZeroAloneDecidesScrambling) {
    struct Case {
        engine::Bytes container;
        engine::Bytes payload;
    };
    // In the second case the length byte 0x03 ^ 0x01 gives 2, matching the two payload bytes.
    const std::vector<Case> cases = {
        {{0, 0x55, 2, 0, 0, 0, 'h', 'i'}, Of("hi")},            // plain: the key is ignored
        {{3, 0x01, 0x03, 1, 1, 1, 'h' ^ 1, 'i' ^ 1}, Of("hi")}, // any odd flag scrambles
        {{1, 0x00, 2, 0, 0, 0, 'h', 'i'}, Of("hi")},            // key 0 changes nothing
        {{0, 0x00, 1, 0, 0, 0, 'h', 'i', 'x'}, Of("h")},        // bytes after the payload are ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(EorEcrypt::DecodeBundleBytes(c.container), c.payload);
}

TEST_F(CodecsTest, BundleWithShortHeaderOrLengthBeyondTheBytesFailsWithALine) {
    // The third container claims 3 bytes and holds 2. The fourth has all length bits set, which
    // reads as -1 in a signed 32-bit number and must not pass as a huge size.
    const std::vector<engine::Bytes> broken = {
        {},
        {1, 0, 0},
        {0, 0, 3, 0, 0, 0, 'a', 'b'},        // a payload cut short
        {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, // negative length
    };
    for (const auto& bytes : broken)
        EXPECT_FALSE(EorEcrypt::DecodeBundleBytes(bytes));
    // One line per broken container, neither more nor fewer.
    ASSERT_EQ(errors.size(), broken.size());
    EXPECT_TRUE(errors[0].starts_with("AssetbundleDataParser : DecodeBundleBytes(): failed! msg = "));
    DataDecodeAgent agent;
    EXPECT_EQ(agent.DecodeBytes(EorEcrypt::EncodeBundleBytes(Of("x")), NetFileType::Assetbundle), Of("x"));
    // The agent handles the Assetbundle type; with this other type value it returns nothing.
    EXPECT_FALSE(agent.DecodeBytes(Of("x"), static_cast<NetFileType>(1)));
}

TEST_F(CodecsTest, StringCipherMatchesReferenceVectorsAndCutsOrPadsTheKey) {
    // 15-character key, padded with one zero byte; the same bytes serve as the vector.
    EXPECT_EQ(StringEncrypt::Encrypt("deep link 42", "Lm4Tv9Kw~Hb2Rx8"), "7zPxZiWlf3MWErKhmzGrxA==");
    EXPECT_EQ(StringEncrypt::Decrypt("7zPxZiWlf3MWErKhmzGrxA==", "Lm4Tv9Kw~Hb2Rx8"), "deep link 42");
    // A longer key is cut to its first sixteen bytes.
    EXPECT_EQ(StringEncrypt::Encrypt("h\xC3\xA9llo", "0123456789abcdefXYZ"), "dPHOsJ8LT+It2jpAQz9gYQ==");
    // Decrypting with just the sixteen leading characters works, which proves that the extra XYZ
    // played no part in the encryption.
    EXPECT_EQ(StringEncrypt::Decrypt("dPHOsJ8LT+It2jpAQz9gYQ==", "0123456789abcdef"), "h\xC3\xA9llo");

    EXPECT_EQ(StringEncrypt::Encrypt("", "key"), "");
    EXPECT_EQ(StringEncrypt::Encrypt("text", ""), "");
    EXPECT_EQ(StringEncrypt::Decrypt("", "key"), "");
    // A wrong key and text that is not Base64 both end in nullopt, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(StringEncrypt::Decrypt("7zPxZiWlf3MWErKhmzGrxA==", "wrong key"), std::nullopt);
    EXPECT_EQ(StringEncrypt::Decrypt("not base64!", "key"), std::nullopt);
    EXPECT_EQ(CipherKeys{}.ConfigKey, "Lm4Tv9Kw~Hb2Rx8");

    // The text codecs: the same cipher under the deep-link key, and Base64.
    Decode_Str_AES aes;
    // No key is passed or set here, yet the result equals the vector above, because the codec uses
    // the default that the previous check pinned.
    EXPECT_EQ(aes.Encode("deep link 42"), "7zPxZiWlf3MWErKhmzGrxA==");
    EXPECT_EQ(aes.Decode("7zPxZiWlf3MWErKhmzGrxA=="), "deep link 42");
    EXPECT_EQ(aes.Encode(std::nullopt), std::nullopt);
    Decode_Str_Base64 base64;
    EXPECT_EQ(base64.Encode("abc"), "YWJj");
    EXPECT_EQ(base64.Decode("YWJj"), "abc");
}

TEST_F(CodecsTest, ServerCipherReadsVectorThenCipherTextUnderTheConfiguredKey) {
    EXPECT_FALSE(AESCenter::Decrypt("AAECAwQFBgcICQoLDA0OD9rSN0kbcUrjuxx9B5FLY3w=")) << "no key configured";
    CipherKeys::Set({.kDefualtServerAESKey = "Srv-Key_0123abcd"});
    EXPECT_EQ(AESCenter::Decrypt("AAECAwQFBgcICQoLDA0OD9rSN0kbcUrjuxx9B5FLY3w="), R"({"errorCode":0})");
    EXPECT_EQ(StringExtension::DecryptServer("AAECAwQFBgcICQoLDA0ODxoETxqLTjgjfSJUWYNeepM="), "ok") << "mark dropped";

    const auto sealed = AESCenter::Encrypt("reply text");
    ASSERT_TRUE(sealed);
    // The same text never seals to the same output, so sealed texts cannot be compared for
    // equality; they have to be decrypted first.
    EXPECT_NE(AESCenter::Encrypt("reply text"), sealed) << "a fresh vector each time";
    EXPECT_EQ(AESCenter::Decrypt(*sealed), "reply text");

    EXPECT_FALSE(AESCenter::Decrypt("AAECAwQFBgcICQoLDA0O")) << "shorter than a vector";
    EXPECT_FALSE(AESCenter::Decrypt("%%%"));
    // The text that opened above fails once the key is replaced, so the cipher looks up the key on
    // each call and keeps no old one.
    CipherKeys::Set({.kDefualtServerAESKey = "Another-key-0000"});
    EXPECT_FALSE(AESCenter::Decrypt("AAECAwQFBgcICQoLDA0OD9rSN0kbcUrjuxx9B5FLY3w=")) << "wrong key";
}

TEST_F(CodecsTest, Md5TextIsHexOrBase64AndNoneForNoBytes) {
    EXPECT_EQ(MD5Helper::ComputeMD5FromBytes(Of("abc"), false), "900150983cd24fb0d6963f7d28e17f72");
    // The same digest as the line before, written as Base64 of the raw bytes and not of the hex
    // text.
    EXPECT_EQ(MD5Helper::ComputeMD5FromBytes(Of("abc"), true), "kAFQmDzST7DWlj99KOF/cg==");
    EXPECT_EQ(MD5Helper::ComputeMD5FromBytes({}, false), std::nullopt);
    EXPECT_EQ(MD5Helper::ComputeMD5FromFile("", false), std::nullopt);
    EXPECT_EQ(MD5Helper::ComputeMD5FromFile("/nonexistent/file", false), std::nullopt);
    // Three of the calls above return nothing, but only one line is logged in all.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CodecsTest, BothCrcVariantsMatchTheirCheckValues) {
    const auto digits = Of("123456789");
    // This variant takes the most significant bit first and has no final inversion, so empty input
    // leaves the starting value of all ones. The CRC32Algorithm below is the reflected form used
    // by zip and gzip, with the inversion; the two results are not interchangeable.
    EXPECT_EQ(CRC32::GetCRC32(digits), 0x0376E6E7u);
    EXPECT_EQ(CRC32Helper::GetCRC32({}), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32Algorithm::Compute(digits), 0xCBF43926u);
    EXPECT_EQ(CRC32Algorithm::BytesCRC32(digits), "2639f4cb") << "least significant byte first";
    std::istringstream stream("123456789");
    EXPECT_EQ(CRC32Algorithm::StreamCRC32(stream), "2639f4cb");

    CRC32Algorithm hash;
    hash.Initialize();
    // Split as 4 and 5 bytes, the pieces must give the same result as the nine digits at once.
    // Append does likewise from a finished checksum, here with 3 and 6 bytes.
    hash.HashCore(std::span(digits).first(4));
    hash.HashCore(std::span(digits).subspan(4));
    EXPECT_EQ(hash.HashFinal(), (std::array<std::uint8_t, 4>{0x26, 0x39, 0xF4, 0xCB}));
    EXPECT_EQ(CRC32Algorithm::Append(CRC32Algorithm::Compute(std::span(digits).first(3)), std::span(digits).subspan(3)),
              0xCBF43926u);
}

TEST_F(CodecsTest, CrcWrittenAtTheEndValidatesAndFailsWhenItDoesNotFit) {
    // The four dots are room for the checksum, which covers only the nine digits before them and
    // overwrites the dots.
    auto buffer = Of("123456789....");
    EXPECT_EQ(CRC32Algorithm::ComputeAndWriteToEnd(buffer), 0xCBF43926u);
    EXPECT_TRUE(CRC32Algorithm::IsValidWithCrcAtEnd(buffer));
    buffer[0] ^= 1;
    EXPECT_FALSE(CRC32Algorithm::IsValidWithCrcAtEnd(buffer));
    // Three bytes cannot even hold the four checksum bytes, so the answer is false without reading
    // past the buffer.
    EXPECT_FALSE(CRC32Algorithm::IsValidWithCrcAtEnd(Of("abc")));

    auto small = Of("12345678");
    // 2 + 3 bytes plus 4 for the checksum make 9, one more than the buffer has. The call must fail
    // before it touches the buffer.
    EXPECT_FALSE(CRC32Algorithm::ComputeAndWriteToEnd(small, 2, 3));
    EXPECT_EQ(small, Of("12345678"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Length of data should be less than array length - 4 bytes of CRC data"),
              std::string::npos);
}

TEST_F(CodecsTest, GzipRoundTripsAndRefusesCorruptOrOversizedStreams) {
    const engine::Bytes text(100000, 'x');
    const auto packed = ZipHelper::GZipCompress(text);
    ASSERT_GE(packed.size(), 2u);
    // The two bytes that open every gzip stream.
    EXPECT_EQ(packed[0], 0x1F);
    EXPECT_EQ(packed[1], 0x8B);
    EXPECT_EQ(ZipHelper::GZipDecompress(packed), text);

    std::string message;
    // The cap is one byte below the real size of 100000, so decompression must stop with a message
    // and return nothing, not a shortened text.
    EXPECT_FALSE(ZipHelper::GZipDecompress(packed, &message, text.size() - 1));
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(ZipHelper::GZipDecompress(Of("not gzip")));
    // A stream cut in half is refused as a whole, even though part of it could be unpacked.
    EXPECT_FALSE(ZipHelper::GZipDecompress(std::span(packed).first(packed.size() / 2)));
}

TEST_F(CodecsTest, ZipHoldsOneNamedEntryAndReadsTheFirstNamedOne) {
    const auto archive = ZipHelper::ZipCompress(Of("table bytes"), "config.bytes");
    ASSERT_TRUE(archive);
    EXPECT_EQ(ZipHelper::ZipDecompress(*archive), Of("table bytes"));
    EXPECT_FALSE(ZipHelper::ZipCompress(Of("x"), ""));

    std::string message;
    // The entry unpacks to 11 bytes and the cap allows 4.
    EXPECT_FALSE(ZipHelper::ZipDecompress(*archive, &message, 4)) << "over the cap";
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(ZipHelper::ZipDecompress(Of("not a zip")));
}

} // namespace
} // namespace pv
