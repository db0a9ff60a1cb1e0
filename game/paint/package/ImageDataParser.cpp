/*
 * Converts picture packages and stored room runs between bytes and records. A package is a flag
 * byte, a key byte if scrambled, then blobs that each follow their 32-bit length: metadata JSON,
 * line image, thumbnail and up to two optional ones. JSON is read and written through the same
 * `Describe` lists, which keeps the keys of both directions in step. Malformed input throws inside
 * the helpers, and the two public parsing functions catch it, log it and return an empty result.
 */
#include "game/paint/package/ImageDataParser.h"

#include <limits>
#include <stdexcept>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "framework/runtime/io/ZipHelper.h"

namespace pv {
namespace {

// Bits of the first package byte. That byte is never scrambled itself, because the reader needs it
// to know whether a key byte follows.
constexpr std::uint8_t kFlagCompressed = 0x01;
constexpr std::uint8_t kFlagScrambled = 0x02;

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --- Records from and to JSON, through their `Describe` lists.

void ReadValue(const engine::Json& json, const char* key, int& value) {
    if (json.is_number_integer()) {
        const auto number = json.get<std::int64_t>();
        // Must test the unsigned value: converted to 64-bit signed, 2^64 - 1 becomes -1 and would
        // pass the range check below.
        if (json.is_number_unsigned() && json.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
            throw FormatError(fmt::format("{} is out of range", key));
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            throw FormatError(fmt::format("{} is out of range", key));
        value = static_cast<int>(number);
        return;
    }
    // A whole number written as a float is accepted, so 12.0 reads as 12 while 12.5 is refused.
    if (json.is_number_float()) {
        const double number = json.get<double>();
        if (number != static_cast<double>(static_cast<long long>(number)) || number < std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max())
            throw FormatError(fmt::format("{} is not an integer", key));
        value = static_cast<int>(number);
        return;
    }
    throw FormatError(fmt::format("{} is not a number", key));
}

void ReadValue(const engine::Json& json, const char* key, double& value) {
    if (!json.is_number()) throw FormatError(fmt::format("{} is not a number", key));
    value = json.get<double>();
}

void ReadValue(const engine::Json& json, const char* key, std::string& value) {
    if (!json.is_string()) throw FormatError(fmt::format("{} is not a text", key));
    value = json.get<std::string>();
}

// Declared ahead because the list overload calls it for its elements, while its body needs
// `JsonReader`, which calls the overloads in turn. The more specialised list overloads win over
// it, so a type that reaches it must have a `Describe`.
template <class T>
void ReadValue(const engine::Json& json, const char* key, T& record);

template <class T>
void ReadValue(const engine::Json& json, const char* key, std::vector<T>& list) {
    if (!json.is_array()) throw FormatError(fmt::format("{} is not a list", key));
    list.clear();
    list.reserve(json.size());
    // Elements go straight to their overload, so a null inside a list is an error, unlike a null
    // field, which `JsonReader` skips.
    for (const auto& item : json)
        ReadValue(item, key, list.emplace_back());
}

template <class T>
void ReadValue(const engine::Json& json, const char* key, std::optional<std::vector<T>>& list) {
    // The list is created before reading, so an empty JSON array gives a present but empty list,
    // distinct from an absent one.
    ReadValue(json, key, list.emplace());
}

// The visitor that `Describe` calls for each field when reading. The record decides which keys are
// looked up, so unknown keys in the JSON are ignored.
struct JsonReader {
    const engine::Json& json;

    template <class T>
    void operator()(const char* key, T& field) {
        const auto found = json.find(key);
        if (found == json.end() || found->is_null()) return;
        ReadValue(*found, key, field);
    }
};

template <class T>
void ReadValue(const engine::Json& json, const char* key, T& record) {
    if (!json.is_object()) throw FormatError(fmt::format("{} is not an object", key));
    JsonReader reader{json};
    record.Describe(reader);
}

engine::Json WriteValue(int value) {
    return value;
}
engine::Json WriteValue(double value) {
    return value;
}
engine::Json WriteValue(const std::string& value) {
    return value;
}

template <class T>
engine::Json WriteValue(const T& record);

template <class T>
engine::Json WriteValue(const std::vector<T>& list) {
    auto json = engine::Json::array();
    for (const auto& item : list)
        json.push_back(WriteValue(item));
    return json;
}

template <class T>
engine::Json WriteValue(const std::optional<std::vector<T>>& list) {
    // Null stands for an absent list, and `JsonReader` skips null, so the absence survives a round
    // trip.
    return list ? WriteValue(*list) : engine::Json(nullptr);
}

struct JsonWriter {
    engine::Json& json;

    template <class T>
    void operator()(const char* key, const T& field) {
        json[key] = WriteValue(field);
    }
};

template <class T>
engine::Json WriteValue(const T& record) {
    auto json = engine::Json::object();
    JsonWriter writer{json};
    const_cast<T&>(record).Describe(writer); // Describe only hands out the fields; the writer reads them.
    return json;
}

// --- The container.

class PackageReader {
public:
    // Keeps only a view, so the bytes must outlive the reader. `start` must not exceed their size,
    // since the unsigned subtractions below would wrap. Key 0 means unscrambled, as XOR with 0
    // changes nothing.
    PackageReader(engine::ByteSpan bytes, std::size_t start, std::uint8_t key)
        : m_Bytes(bytes), m_Offset(start), m_Key(key) {}

    bool HasMore() const { return m_Offset < m_Bytes.size(); }

    std::int32_t ReadLength() {
        if (m_Bytes.size() - m_Offset < 4) throw FormatError("the file ends inside a length");
        std::uint32_t raw = 0;
        // Lowest byte first, each unscrambled before it is shifted: 10 01 00 00 in hex reads as
        // 272.
        for (int i = 0; i < 4; ++i)
            raw |= static_cast<std::uint32_t>(m_Bytes[m_Offset + i] ^ m_Key) << (8 * i);
        m_Offset += 4;
        return static_cast<std::int32_t>(raw);
    }

    engine::Bytes ReadBlob(std::int32_t length) {
        if (length < 0) throw FormatError(fmt::format("negative length {}", length));
        // Checked before the copy, so a corrupt length can neither read past the end nor cause a
        // large allocation.
        if (static_cast<std::size_t>(length) > m_Bytes.size() - m_Offset)
            throw FormatError(fmt::format("length {} exceeds the {} bytes left", length, m_Bytes.size() - m_Offset));
        engine::Bytes blob(m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Offset),
                           m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Offset + length));
        // Unscrambles the copy and leaves the input as it was.
        if (m_Key != 0)
            for (auto& byte : blob)
                byte ^= m_Key;
        m_Offset += static_cast<std::size_t>(length);
        return blob;
    }

    /// An optional trailing blob: absent when the file ends before it or its length is 0 or less.
    std::optional<engine::Bytes> ReadOptionalBlob(std::string& phase, int phaseNumber, std::string_view name) {
        // Throws if fewer than four bytes are left, so callers ask `HasMore` first.
        const auto length = ReadLength();
        // Set before the blob is read, so that a failure there is logged with the length that led
        // to it.
        phase = fmt::format("phase_{}, {} = {}", phaseNumber, name, length);
        if (length < 1) return std::nullopt;
        return ReadBlob(length);
    }

private:
    engine::ByteSpan m_Bytes;
    std::size_t m_Offset;
    std::uint8_t m_Key;
};

// The length must fit a signed 32-bit integer, because `ReadLength` takes it back as one.
void AppendLength(engine::Bytes& out, std::size_t length) {
    const auto value = static_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendBlob(engine::Bytes& out, engine::ByteSpan blob) {
    AppendLength(out, blob.size());
    out.insert(out.end(), blob.begin(), blob.end());
}

engine::Bytes Write(const ImageData& data, std::optional<std::uint8_t> encodeKey) {
    const std::string json = WriteValue(data.metaData).dump();
    engine::Bytes metaData(json.begin(), json.end());
    std::uint8_t flags = 0;
    if (ImageDataParser::kCompressJsonData) {
        metaData = ZipHelper::GZipCompress(metaData);
        flags |= kFlagCompressed;
    }
    engine::Bytes out{flags};
    AppendBlob(out, metaData);
    AppendBlob(out, data.imageBytes);
    AppendBlob(out, data.imageIconBytes);
    // An empty image is written like a missing one, as length 0, and so reads back as absent.
    if (data.imageOriginalColorBytes && !data.imageOriginalColorBytes->empty())
        AppendBlob(out, *data.imageOriginalColorBytes);
    else
        AppendLength(out, 0);
    // Scrambling comes last, so it covers the lengths as well as the contents. The key is inserted
    // only after the loop and therefore stays readable at index 1, with the scrambled part
    // starting at index 2.
    if (encodeKey) {
        for (auto it = out.begin() + 1; it != out.end(); ++it)
            *it ^= *encodeKey;
        out[0] |= kFlagScrambled;
        out.insert(out.begin() + 1, *encodeKey);
    }
    return out;
}

} // namespace

std::shared_ptr<ImageData> ImageDataParser::ToImageData(engine::ByteSpan bytes) {
    // Names the step reached and the last length read, for the error log only.
    std::string phase = "phase_1";
    try {
        if (bytes.empty()) throw FormatError("no flag byte");
        const std::uint8_t flags = bytes[0];
        const bool scrambled = (flags & kFlagScrambled) != 0;
        if (scrambled && bytes.size() < 2) throw FormatError("no key byte");
        PackageReader reader(bytes, scrambled ? 2 : 1, scrambled ? bytes[1] : 0);

        const auto metaLength = reader.ReadLength();
        phase = fmt::format("phase_2, jsonLength = {}", metaLength);
        std::optional<engine::Bytes> metaBytes = reader.ReadBlob(metaLength);
        if (flags & kFlagCompressed) {
            std::string error;
            metaBytes = ZipHelper::GZipDecompress(*metaBytes, &error, kMaxMetaDataSize);
        }
        phase = fmt::format("phase_3, jsonBytes = {}", metaBytes ? "False" : "True");
        if (!metaBytes) throw FormatError("the metadata does not unpack");

        auto data = std::make_shared<ImageData>();
        const auto imageLength = reader.ReadLength();
        phase = fmt::format("phase_4, imageLength = {}", imageLength);
        data->imageBytes = reader.ReadBlob(imageLength);
        const auto iconLength = reader.ReadLength();
        phase = fmt::format("phase_5, iconLength = {}", iconLength);
        data->imageIconBytes = reader.ReadBlob(iconLength);
        // The optional blobs have a fixed order: room runs can only follow an original colour
        // length, which may be 0 to hold the place.
        if (reader.HasMore()) data->imageOriginalColorBytes = reader.ReadOptionalBlob(phase, 6, "originalColorLength");
        if (reader.HasMore()) data->roomAreaDataBytes = reader.ReadOptionalBlob(phase, 7, "roomAreaDataLength");

        const std::string_view text = engine::AsText(*metaBytes);
        // Empty metadata and a JSON null give a null result without an error in the log.
        if (text.empty()) return nullptr;
        const auto json = engine::ParseJson(text);
        if (!json) throw FormatError("the metadata is not JSON");
        if (json->is_null()) return nullptr;
        // Reads the JSON root itself; the key only labels error messages. If a field fails, the
        // exception drops the partly filled record.
        ReadValue(*json, "metaData", data->metaData);
        return data;
    } catch (const std::exception& error) {
        engine::Log::Error("ImageDataParser error: {}, phase: {}", error.what(), phase);
        return nullptr;
    }
}

engine::Bytes ImageDataParser::ToImageDataBytes(const ImageData& data) {
    return Write(data, std::nullopt);
}

// The key is stored in the package, so `ToImageData` needs no key from its caller.
engine::Bytes ImageDataParser::ToImageDataBytesAndEncode(const ImageData& data, std::uint8_t encodeKey) {
    return Write(data, encodeKey);
}

engine::Bytes ImageDataParser::RoomAreaDataToBytes(const RoomAreaData& roomAreaData) {
    const std::string json = WriteValue(roomAreaData).dump();
    return ZipHelper::GZipCompress(engine::AsBytes(json));
}

std::optional<RoomAreaData> ImageDataParser::RoomAreaDataFromBytes(engine::ByteSpan bytes) {
    // No bytes means no stored runs, which is not logged, unlike bytes that fail to unpack or
    // parse.
    if (bytes.empty()) return std::nullopt;
    try {
        std::string error;
        const auto unpacked = ZipHelper::GZipDecompress(bytes, &error);
        if (!unpacked) throw FormatError(error);
        const auto json = engine::ParseJson(engine::AsText(*unpacked));
        if (!json || json->is_null()) throw FormatError("not JSON");
        RoomAreaData data;
        ReadValue(*json, "datas", data);
        return data;
    } catch (const std::exception& error) {
        engine::Log::Error("ImageDataParser : RoomAreaDataFromBytes(): failed! msg = {}", error.what());
        return std::nullopt;
    }
}

} // namespace pv
