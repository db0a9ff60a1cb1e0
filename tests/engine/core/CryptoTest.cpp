/*
 * Compares digests, AES, Base64 and hex with fixed reference values, then feeds each decoder input
 * that it must refuse. Keys, IVs and ciphertexts are written as hex and pass through Hex before
 * use. Failure is reported through an empty result, so an empty plain text and a failed decryption
 * stay distinguishable.
 */
#include "engine/core/Crypto.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Reference values computed with the openssl command line.
constexpr std::string_view Fox = "The quick brown fox jumps over the lazy dog";
// Two hex digits make a byte, so the three keys have 16, 24 and 32 bytes, the key sizes AES
// allows.
constexpr std::string_view Key16 = "000102030405060708090a0b0c0d0e0f";
constexpr std::string_view Key24 = "000102030405060708090a0b0c0d0e0f1011121314151617";
constexpr std::string_view Key32 = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr std::string_view Iv = "f0e0d0c0b0a090807060504030201000";

// Unwraps without a check, so it suits only literals known to be valid; the tests of bad text call
// HexDecode directly.
Bytes Hex(std::string_view text) {
    return HexDecode(text).value();
}

TEST(Crypto, DigestsMatchReferenceValues) {
    EXPECT_EQ(Md5Hex(AsBytes(Fox)), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Crc32(AsBytes("123456789")), 0xcbf43926u);
    EXPECT_EQ(Crc32(AsBytes(Fox)), 0x414fa339u);
    EXPECT_EQ(Crc32({}), 0u);
}

TEST(Crypto, AesMatchesReferenceCiphertexts) {
    struct Case {
        std::string_view key;
        AesMode mode;
        std::string_view cipher;
    };
    const Case cases[] = {
        {Key16, AesMode::CBC,
         "9bbb360da006de2611736ac3aad9a40c95ec3a0691c3de276b5ca14042a08c95a3bd38b00d68319edf333640915712c9"},
        {Key16, AesMode::ECB,
         "f7021c01de43c8147cd2477a7eba55b3698dc29f6db0d5eda4eec682b3393abb021cf4d15412037af882263fd186b880"},
        {Key24, AesMode::CBC,
         "1c8cda24fb39017fea09930f8566e53063040c9a6c09492ebaa90b3db43f15036fa49d6dbb9ee36e2812f1384fe4187e"},
        {Key24, AesMode::ECB,
         "1b552b0889c43585651a0457afa907f021c3a4a95e85042d230671311c748b2f60904bdca5abbf95935f6d2d285587cb"},
        {Key32, AesMode::CBC,
         "4ff940b891a431d59bcc45144396b13c6e2bb22cd375f1de8cbc950a062504301afe71c7b7391f29b8b287c4e58d9345"},
        {Key32, AesMode::ECB,
         "bce46469e2f7ab6b7ea767bd3252529afc8479b8d96cc17664e5f0b76b9550ea96c5a7d26b0c9efd694a096a46971a46"},
    };
    for (const Case& c : cases) {
        // All cases share the assertions below, so the trace tells which vector failed.
        SCOPED_TRACE(c.cipher);
        const Bytes key = Hex(c.key);
        const Bytes iv = Hex(Iv);
        // The text has 43 bytes and is padded to 48, three blocks. ECB gets the IV as well, though
        // that mode has no use for one.
        EXPECT_EQ(AesEncrypt(AsBytes(Fox), key, iv, c.mode), Hex(c.cipher));
        const auto plain = AesDecrypt(Hex(c.cipher), key, iv, c.mode);
        ASSERT_TRUE(plain);
        EXPECT_EQ(AsText(*plain), Fox);
    }
    // Padding adds a whole block to empty input and to input that fills its blocks exactly.
    EXPECT_EQ(AesEncrypt({}, Hex(Key16), Hex(Iv), AesMode::CBC), Hex("6431995611c0a30f53df1710cfc3eb76"));
    // Sixteen bytes of input give 32 of output. ECB accepts an empty IV, which CBC would need at
    // full block length.
    EXPECT_EQ(AesEncrypt(AsBytes("0123456789abcdef"), Hex(Key16), {}, AesMode::ECB),
              Hex("281567ab2f4cf0d73d3198225b8b8393954f64f2e4e86e9eee82d20216684899"));
    // One block of pure padding decrypts to a result that is present but empty, not to a failure.
    EXPECT_EQ(AesDecrypt(Hex("6431995611c0a30f53df1710cfc3eb76"), Hex(Key16), Hex(Iv), AesMode::CBC), Bytes{});
}

TEST(Crypto, AesRefusesBadKeysIvsAndCiphertexts) {
    const Bytes key = Hex(Key16);
    const Bytes iv = Hex(Iv);
    const Bytes cipher = AesEncrypt(AsBytes(Fox), key, iv, AesMode::CBC).value();
    EXPECT_FALSE(AesEncrypt(AsBytes(Fox), Bytes(15), iv, AesMode::CBC));
    EXPECT_FALSE(AesEncrypt(AsBytes(Fox), Bytes(33), iv, AesMode::ECB));
    EXPECT_FALSE(AesEncrypt(AsBytes(Fox), key, Bytes(8), AesMode::CBC));
    // Even empty plain text encrypts to one block, so ciphertext of no bytes cannot be genuine.
    EXPECT_FALSE(AesDecrypt({}, key, iv, AesMode::CBC));
    // 47 bytes are not a whole number of 16-byte blocks.
    EXPECT_FALSE(AesDecrypt(ByteSpan(cipher).first(cipher.size() - 1), key, iv, AesMode::CBC));
    Bytes wrongKey = key;
    wrongKey[0] ^= 1;
    // A wrong key almost always breaks the padding; this vector does.
    EXPECT_FALSE(AesDecrypt(cipher, wrongKey, iv, AesMode::CBC));
}

// Three bytes become four characters, and = fills up the last group. The 43 bytes of Fox are 14
// groups and one byte over, hence 60 characters ending in two signs.
TEST(Crypto, Base64MatchesReferenceAndRefusesInvalidText) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {Fox, "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw=="}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(AsBytes(plain)), encoded);
        const auto decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(AsText(*decoded), plain);
    }
    // Every byte value once, so that all 256 pass through both directions, including those that
    // are not text.
    const Bytes all = [] {
        Bytes bytes(256);
        for (int i = 0; i < 256; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        return bytes;
    }();
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
    // Covers a wrong length, a lone digit with only six bits, data after padding, two joined
    // texts, and characters outside the alphabet. Blanks and line ends are refused too, not
    // skipped.
    for (std::string_view bad : {"YQ=", "Y===", "YQ=a", "YQ==YQ==", "YW J", "YWJ!", "=YWJ", "YWI\n"})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Crypto, HexRoundTripsAndRefusesOddOrForeignText) {
    // Either case is read, but lower case is written.
    EXPECT_EQ(HexEncode(Hex("00ff7F")), "00ff7f");
    EXPECT_FALSE(HexDecode("abc"));
    EXPECT_FALSE(HexDecode("zz"));
}

} // namespace
} // namespace engine
