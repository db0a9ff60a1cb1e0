#include "server/HostileTap.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

#include "engine/core/Bytes.h"
#include "engine/core/Compression.h"
#include "engine/core/Crypto.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "server/ReplyCipher.h"

namespace server {
namespace {

using engine::Json;

constexpr std::string_view kApiPrefix = "/hva01/v1/";

constexpr std::array kModeNames = {
    std::pair{HostileMode::PathNames, std::string_view("path-names")},
    std::pair{HostileMode::Huge, std::string_view("huge")},
    std::pair{HostileMode::Cut, std::string_view("cut")},
    std::pair{HostileMode::Nested, std::string_view("nested")},
    std::pair{HostileMode::Undecipherable, std::string_view("undecipherable")},
    std::pair{HostileMode::WrongMd5, std::string_view("wrong-md5")},
    std::pair{HostileMode::ZipBomb, std::string_view("zip-bomb")},
    std::pair{HostileMode::ImageBomb, std::string_view("image-bomb")},
    std::pair{HostileMode::UntrustedCertificate, std::string_view("untrusted-certificate")},
    std::pair{HostileMode::FileRedirect, std::string_view("file-redirect")},
    std::pair{HostileMode::Trickle, std::string_view("trickle")},
    std::pair{HostileMode::NeverCloses, std::string_view("never-closes")},
};

/// Pictures added to a huge page, the padding of a huge reply and the size of a huge file.
constexpr int kHugePictureCount = 20000;
constexpr std::size_t kHugePaddingBytes = 32u << 20;
constexpr std::size_t kHugeFileBytes = 24u << 20;
/// Levels of a nested reply.
constexpr int kNestingDepth = 100000;
/// A bomb is this many gzip members of this many zeros: 400 MiB from about half a megabyte.
constexpr std::size_t kBombMemberBytes = 4u << 20;
constexpr int kBombMembers = 100;
/// What an image bomb's header claims.
constexpr std::uint32_t kBombImageSide = 30000;

std::string AsString(const engine::Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

/// Pseudo-random bytes, the same for the same seed.
std::string Noise(std::size_t size, std::uint64_t seed) {
    engine::Random random(seed);
    std::string noise(size, '\0');
    for (std::size_t at = 0; at < size; at += 8) {
        const std::uint64_t word = random.Next();
        for (std::size_t i = 0; i < 8 && at + i < size; ++i)
            noise[at + i] = static_cast<char>((word >> (8 * i)) & 0xFF);
    }
    return noise;
}

const std::string& ZipBomb() {
    static const std::string bomb = [] {
        const engine::Bytes zeros(kBombMemberBytes, 0);
        const std::string member = AsString(engine::GzipCompress(zeros));
        std::string joined;
        for (int i = 0; i < kBombMembers; ++i)
            joined += member;
        return joined;
    }();
    return bomb;
}

void AppendChunk(std::string& png, std::string_view type, std::string_view data) {
    auto be32 = [&png](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>((value >> shift) & 0xFF);
    };
    be32(static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + std::string(data);
    png += typed;
    be32(engine::Crc32(engine::AsBytes(typed)));
}

/// A well-formed PNG whose header claims a huge RGBA image; its pixel data holds only a few rows.
const std::string& ImageBomb() {
    static const std::string png = [] {
        std::string out = "\x89PNG\r\n\x1a\n";
        std::string header;
        for (std::uint32_t value : {kBombImageSide, kBombImageSide})
            for (int shift = 24; shift >= 0; shift -= 8)
                header += static_cast<char>((value >> shift) & 0xFF);
        header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, not interlaced
        AppendChunk(out, "IHDR", header);
        const engine::Bytes rows(std::size_t{4} * (kBombImageSide * 4 + 1), 0);
        AppendChunk(out, "IDAT", AsString(engine::ZlibCompress(rows)));
        AppendChunk(out, "IEND", "");
        return out;
    }();
    return png;
}

/// A picture package split into its parts, so that a part can be swapped; `Join` writes it back the same way.
struct Package {
    std::uint8_t flags = 0;
    std::uint8_t key = 0;
    std::vector<std::string> blobs;

    static std::optional<Package> Split(std::string bytes) {
        if (bytes.empty()) return std::nullopt;
        Package package;
        package.flags = static_cast<std::uint8_t>(bytes[0]);
        std::size_t at = 1;
        if (package.flags & 2) {
            if (bytes.size() < 2) return std::nullopt;
            package.key = static_cast<std::uint8_t>(bytes[1]);
            at = 2;
            for (std::size_t i = at; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>(bytes[i] ^ package.key);
        }
        while (at + 4 <= bytes.size()) {
            std::int32_t length = 0;
            for (int i = 3; i >= 0; --i)
                length = static_cast<std::int32_t>((static_cast<std::uint32_t>(length) << 8) |
                                                   static_cast<std::uint8_t>(bytes[at + i]));
            at += 4;
            if (length <= 0) {
                package.blobs.emplace_back();
                continue;
            }
            if (static_cast<std::size_t>(length) > bytes.size() - at) return std::nullopt;
            package.blobs.push_back(bytes.substr(at, static_cast<std::size_t>(length)));
            at += static_cast<std::size_t>(length);
        }
        return package;
    }

    std::string Join() const {
        std::string out(1, static_cast<char>(flags));
        if (flags & 2) out += static_cast<char>(key);
        const std::size_t body = out.size();
        for (const std::string& blob : blobs) {
            const auto length = static_cast<std::uint32_t>(blob.size());
            for (int shift = 0; shift < 32; shift += 8)
                out += static_cast<char>((length >> shift) & 0xFF);
            out += blob;
        }
        if (flags & 2)
            for (std::size_t i = body; i < out.size(); ++i)
                out[i] = static_cast<char>(out[i] ^ key);
        return out;
    }
};

/// Calls `visit` on every object in the tree that names a picture.
template <class Visit>
void ForEachPicture(Json& node, Visit&& visit) {
    if (node.is_object()) {
        if (node.contains("picName")) visit(node);
        for (auto& [key, value] : node.items())
            ForEachPicture(value, visit);
    } else if (node.is_array()) {
        for (Json& value : node)
            ForEachPicture(value, visit);
    }
}

/// Calls `visit` on every asset entry ({"md5", "url"}) in the tree.
template <class Visit>
void ForEachAsset(Json& node, Visit&& visit) {
    if (node.is_object()) {
        if (node.contains("url") && node.contains("md5")) visit(node);
        for (auto& [key, value] : node.items())
            ForEachAsset(value, visit);
    } else if (node.is_array()) {
        for (Json& value : node)
            ForEachAsset(value, visit);
    }
}

bool IsPictureList(std::string_view method) {
    return method == "gallery" || method == "daily" || method == "gItem";
}

} // namespace

std::optional<HostileMode> HostileModeFromName(std::string_view name) {
    for (const auto& [mode, text] : kModeNames)
        if (text == name) return mode;
    return std::nullopt;
}

std::string_view HostileModeName(HostileMode mode) {
    for (const auto& [known, text] : kModeNames)
        if (known == mode) return text;
    return "unknown";
}

std::vector<HostileMode> AllHostileModes() {
    std::vector<HostileMode> modes;
    modes.reserve(kModeNames.size());
    for (const auto& entry : kModeNames)
        modes.push_back(entry.first);
    return modes;
}

const std::vector<std::string>& HostileTap::PathLikeNames() {
    static const std::vector<std::string> names = {
        "../../../../hostile-escape-up",
        "..",
        ".",
        "/tmp/hostile-escape-absolute",
        "pictures/../../hostile-escape-nested",
        "a\\..\\..\\hostile-escape-backslash",
        std::string("hostile\0escape-nul", 18),
        "hostile\nescape\x01control",
        std::string(300, 'n'),
        "%2e%2e%2fhostile-escape-encoded",
    };
    return names;
}

const std::vector<std::string>& HostileTap::PathLikeUrls() {
    static const std::vector<std::string> urls = {
        "../../../../hostile-escape-url.npic",
        "/../../../etc/passwd",
        "file:///etc/passwd",
        "file:///proc/self/environ",
        "jar:file:///x.apk!/assets/../../../../etc/passwd",
        "https://127.0.0.1:1/hostile-refused.npic",
        "ftp://127.0.0.1/hostile.npic",
        "",
    };
    return urls;
}

HostileTap::HostileTap(HostileMode mode, std::string serverKey) : m_Mode(mode), m_ServerKey(std::move(serverKey)) {}

bool HostileTap::Pace() {
    std::unique_lock lock(m_StopLock);
    if (m_Mode == HostileMode::Trickle)
        return !m_Stopped.wait_for(lock, std::chrono::seconds(1), [this] { return m_Stopping; });
    m_Stopped.wait(lock, [this] { return m_Stopping; });
    return false;
}

void HostileTap::OnStop() {
    {
        std::lock_guard lock(m_StopLock);
        m_Stopping = true;
    }
    m_Stopped.notify_all();
}

void HostileTap::OnReply(const ServedRequest& request, Reply& reply) {
    const int count = m_Count.fetch_add(1);
    if (m_Mode == HostileMode::Trickle || m_Mode == HostileMode::NeverCloses) {
        reply.pace = [this](std::size_t) { return Pace(); };
        m_Changed.fetch_add(1);
        return;
    }
    const bool changed =
        request.path.starts_with(kApiPrefix) ? ChangeApi(request, reply, count) : ChangeFile(request, reply, count);
    if (changed) m_Changed.fetch_add(1);
}

bool HostileTap::ChangeApi(const ServedRequest& request, Reply& reply, int count) {
    const std::string method = request.path.substr(kApiPrefix.size());
    bool enciphered = false;
    for (const auto& [name, value] : reply.headers)
        enciphered = enciphered || (name == "is-encryption" && value == "true");
    auto encipher = [&](std::string plain) {
        if (!enciphered) return plain;
        return EncipherReply(plain, m_ServerKey).value_or("");
    };

    switch (m_Mode) {
    case HostileMode::Cut:
        reply.cutAfter = reply.body.size() / 2;
        return true;
    case HostileMode::FileRedirect:
        break; // as every other reply
    case HostileMode::Undecipherable: {
        if (!enciphered) reply.headers.emplace_back("is-encryption", "true");
        reply.contentType = "text/plain; charset=utf-8";
        switch (count % 3) {
        case 0:
            reply.body = engine::Base64Encode(engine::AsBytes(Noise(96, static_cast<std::uint64_t>(count))));
            break;
        case 1:
            reply.body = "this *** is no Base64 at all";
            break;
        default:
            reply.body = EncipherReply(R"({"errorCode":-1,"data":{}})", "wrong-key-16byte").value_or("");
            break;
        }
        return true;
    }
    case HostileMode::Nested: {
        const bool arrays = count % 2 == 0;
        std::string deep;
        deep.reserve(kNestingDepth * 6 + 64);
        for (int i = 0; i < kNestingDepth; ++i)
            deep += arrays ? "[" : R"({"a":)";
        deep += "1";
        for (int i = 0; i < kNestingDepth; ++i)
            deep += arrays ? "]" : "}";
        reply.body = encipher(R"({"errorCode":-1,"errorMsg":"","data":)" + deep + "}");
        return true;
    }
    case HostileMode::PathNames:
    case HostileMode::Huge:
    case HostileMode::WrongMd5: {
        std::string plain = reply.body;
        if (enciphered) {
            auto deciphered = DecipherReply(reply.body, m_ServerKey);
            if (!deciphered) return false;
            plain = std::move(*deciphered);
        }
        auto json = engine::ParseJson(plain);
        if (!json || !json->is_object()) return false;
        if (m_Mode == HostileMode::PathNames) {
            if (!IsPictureList(method)) return false;
            const auto& names = PathLikeNames();
            const auto& urls = PathLikeUrls();
            std::size_t index = 0;
            ForEachPicture(*json, [&](Json& picture) {
                // The first picture of each list gets a hostile name, the next hostile URLs, the third stays sound.
                switch (index % 3) {
                case 0:
                    picture["picName"] = names[(index / 3) % names.size()];
                    break;
                case 1: {
                    std::size_t at = index;
                    ForEachAsset(picture, [&](Json& asset) { asset["url"] = urls[at++ % urls.size()]; });
                    break;
                }
                default:
                    break;
                }
                ++index;
            });
        } else if (m_Mode == HostileMode::WrongMd5) {
            bool any = false;
            ForEachAsset(*json, [&](Json& asset) {
                asset["md5"] = engine::Md5Hex(engine::AsBytes("not " + asset["md5"].dump()));
                any = true;
            });
            if (!any) return false;
        } else {
            Json& data = (*json)["data"];
            if (IsPictureList(method) && data.is_object() && data["picList"].is_array() && !data["picList"].empty()) {
                const Json model = data["picList"][0];
                for (int i = 0; i < kHugePictureCount; ++i) {
                    Json copy = model;
                    copy["picName"] = "huge_" + std::to_string(count) + "_" + std::to_string(i);
                    data["picList"].push_back(std::move(copy));
                }
                data["picLength"] = data["picList"].size();
            }
            (*json)["padding"] = std::string(kHugePaddingBytes, ' ');
        }
        reply.body = encipher(json->dump());
        return true;
    }
    case HostileMode::ZipBomb:
    case HostileMode::ImageBomb:
    case HostileMode::UntrustedCertificate:
    case HostileMode::Trickle:
    case HostileMode::NeverCloses:
        return false;
    }
    // A redirect for an API call, as for a file.
    return ChangeFile(request, reply, count);
}

bool HostileTap::ChangeFile(const ServedRequest& request, Reply& reply, int count) {
    const bool package = request.path.ends_with(".npic");
    const bool image = request.path.ends_with(".png") || request.path.ends_with(".jpg");
    switch (m_Mode) {
    case HostileMode::Huge:
        if (reply.status != 200) return false;
        reply.file.clear();
        reply.body = Noise(kHugeFileBytes, static_cast<std::uint64_t>(count) + 1);
        return true;
    case HostileMode::Cut:
        if (!reply.ReadFileIntoBody()) return false;
        reply.cutAfter = reply.body.size() / 2;
        return true;
    case HostileMode::FileRedirect: {
        static const std::array<std::string_view, 5> targets = {"file:///etc/passwd", "file:///proc/self/environ",
                                                                "file:///tmp/hostile-redirect-target",
                                                                "jar:file:///x.apk!/assets/../../../../etc/passwd", ""};
        const std::string_view target = targets[static_cast<std::size_t>(count) % targets.size()];
        reply.file.clear();
        reply.status = 302;
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = "moved\n";
        // The last target sends the request back to itself, for ever.
        reply.headers.emplace_back("Location", target.empty() ? request.path : std::string(target));
        return true;
    }
    case HostileMode::ZipBomb: {
        if (!package || !reply.ReadFileIntoBody()) return false;
        auto parts = Package::Split(reply.body);
        if (!parts || parts->blobs.size() < 3) return false;
        if (count % 2 == 0) {
            // The metadata itself.
            parts->flags |= 1;
            parts->blobs[0] = ZipBomb();
        } else {
            // The stored room runs, behind a sound metadata part.
            parts->blobs.resize(std::max<std::size_t>(parts->blobs.size(), 5));
            parts->blobs[4] = ZipBomb();
        }
        reply.body = parts->Join();
        return true;
    }
    case HostileMode::ImageBomb: {
        if (image) {
            reply.file.clear();
            reply.body = ImageBomb();
            reply.contentType = "image/png";
            return true;
        }
        if (!package || !reply.ReadFileIntoBody()) return false;
        auto parts = Package::Split(reply.body);
        if (!parts || parts->blobs.size() < 3) return false;
        // The line image, or the colour image beside a sound line image.
        parts->blobs.resize(std::max<std::size_t>(parts->blobs.size(), 4));
        parts->blobs[count % 2 == 0 ? 1 : 3] = ImageBomb();
        reply.body = parts->Join();
        return true;
    }
    case HostileMode::PathNames:
    case HostileMode::Nested:
    case HostileMode::Undecipherable:
    case HostileMode::WrongMd5:
    case HostileMode::UntrustedCertificate:
    case HostileMode::Trickle:
    case HostileMode::NeverCloses:
        return false;
    }
    return false;
}

} // namespace server
