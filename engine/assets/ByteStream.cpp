/*
 * Provides byte sources that are read by absolute offset: an open file, a buffer in memory, and a
 * wrapper that passes another source's bytes through a hook. The file and memory sources check a
 * range with `InRange` before touching any data. The wrapper forwards the read to the source it
 * owns and then changes the caller's buffer in place.
 */
#include "engine/assets/ByteStream.h"

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// Subtracts rather than adds, so a huge offset cannot wrap around. For size 10, offset 8 allows
// length 2 but not 3, and offset 11 fails before the subtraction.
bool InRange(std::uint64_t offset, std::size_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

// Owns the open file and closes it on destruction. The size is the one measured at opening.
class FileStream final : public ByteStream {
public:
    FileStream(std::FILE* file, std::uint64_t size) : m_File(file), m_Size(size) {}
    ~FileStream() override { std::fclose(m_File); }
    std::uint64_t Size() const override { return m_Size; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> to) override {
        if (!InRange(offset, to.size(), m_Size)) return false;
        if (to.empty()) return true;
        if (fseeko(m_File, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
        // A short read, as when the file has shrunk since it was opened, counts as failure.
        return std::fread(to.data(), 1, to.size(), m_File) == to.size();
    }

private:
    std::FILE* m_File;
    std::uint64_t m_Size;
};

class MemoryStream final : public ByteStream {
public:
    explicit MemoryStream(Bytes bytes) : m_Bytes(std::move(bytes)) {}
    std::uint64_t Size() const override { return m_Bytes.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> to) override {
        if (!InRange(offset, to.size(), m_Bytes.size())) return false;
        // An empty vector's `data()` may be null, which `memcpy` must not be given even for zero
        // bytes.
        if (!to.empty()) std::memcpy(to.data(), m_Bytes.data() + offset, to.size());
        return true;
    }

private:
    Bytes m_Bytes;
};

class DecipheringStream final : public ByteStream {
public:
    DecipheringStream(std::unique_ptr<ByteStream> stored, DecipherHook decipher)
        : m_Stored(std::move(stored)), m_Decipher(std::move(decipher)) {}
    // The stored size holds for the deciphered bytes too, because the hook works in place and
    // cannot change the length.
    std::uint64_t Size() const override { return m_Stored->Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> to) override {
        if (!m_Stored->ReadAt(offset, to)) return false;
        // Runs only after a successful read. An empty hook leaves the bytes as stored, and calling
        // it would throw.
        if (m_Decipher) m_Decipher(to, offset);
        return true;
    }

private:
    std::unique_ptr<ByteStream> m_Stored;
    DecipherHook m_Decipher;
};

} // namespace

std::unique_ptr<ByteStream> ByteStream::OpenFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    if (fseeko(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    // The position at the end of the file is its size. Until `FileStream` takes the file over,
    // each failing path has to close it itself.
    const off_t size = ftello(file);
    if (size < 0) {
        std::fclose(file);
        return nullptr;
    }
    return std::make_unique<FileStream>(file, static_cast<std::uint64_t>(size));
}

std::unique_ptr<ByteStream> ByteStream::FromBytes(Bytes bytes) {
    return std::make_unique<MemoryStream>(std::move(bytes));
}

std::unique_ptr<ByteStream> MakeDecipheringStream(std::unique_ptr<ByteStream> stored, DecipherHook decipher) {
    // Passes a failed open along, so the result of `OpenFile` can be wrapped without a check in
    // between.
    if (!stored) return nullptr;
    return std::make_unique<DecipheringStream>(std::move(stored), std::move(decipher));
}

} // namespace engine
