#include "server/ReplyCipher.h"

#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace server {
namespace {

constexpr std::size_t kBlock = 16;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype([](EVP_CIPHER_CTX* c) { EVP_CIPHER_CTX_free(c); })>;

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::optional<std::string> Transform(bool encipher, std::string_view key, const unsigned char* vector,
                                     const unsigned char* input, std::size_t size) {
    CipherContext context(EVP_CIPHER_CTX_new());
    std::string output(size + kBlock, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    bool done =
        context &&
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, Bytes(key), vector, encipher ? 1 : 0) == 1 &&
        EVP_CipherUpdate(context.get(), out, &written, input, static_cast<int>(size)) == 1 &&
        EVP_CipherFinal_ex(context.get(), out + written, &last) == 1;
    if (!done) return {};
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

} // namespace

std::optional<std::string> EncipherReply(std::string_view plain, std::string_view key) {
    if (key.size() != kServerKeyLength) return {};
    unsigned char vector[kBlock];
    if (RAND_bytes(vector, kBlock) != 1) return {};
    auto cipher = Transform(true, key, vector, Bytes(plain), plain.size());
    if (!cipher) return {};
    std::string joined(reinterpret_cast<const char*>(vector), kBlock);
    joined += *cipher;
    std::string text(4 * ((joined.size() + 2) / 3), '\0');
    int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), Bytes(joined), static_cast<int>(joined.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::optional<std::string> DecipherReply(std::string_view cipherText, std::string_view key) {
    if (key.size() != kServerKeyLength || cipherText.empty() || cipherText.size() % 4 != 0) return {};
    std::vector<unsigned char> joined(cipherText.size() / 4 * 3);
    int length = EVP_DecodeBlock(joined.data(), Bytes(cipherText), static_cast<int>(cipherText.size()));
    if (length < 0) return {};
    // The decoder counts padding as zero bytes; drop them.
    std::size_t size = static_cast<std::size_t>(length);
    for (std::size_t pad = cipherText.size(); pad > 0 && cipherText[pad - 1] == '='; --pad)
        --size;
    if (size < 2 * kBlock) return {};
    return Transform(false, key, joined.data(), joined.data() + kBlock, size - kBlock);
}

} // namespace server
