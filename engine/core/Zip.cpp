/*
 * Reads and writes zip archives entirely in memory through libzip. Reading opens a private copy of
 * the bytes once, and each query by name then looks up an entry index in that one open archive.
 * Writing is in two stages: Add only collects copies, and ToBytes builds the archive from them in
 * a single pass, so it can be called again after more entries are added. Failures inside libzip
 * are logged here and reach the caller as an empty optional.
 */
#include "engine/core/Zip.h"

#include <algorithm>

#include <zip.h>

#include "engine/core/Log.h"

namespace engine {

struct ZipReader::State {
    // Must stay unchanged while the archive is open, since libzip keeps a pointer into it. Moving
    // a ZipReader moves only the pointer to State, so that address holds.
    Bytes data; // the archive's bytes, which the zip source reads from
    zip_t* archive = nullptr;

    ~State() {
        // Runs before `data` is destroyed, so the source never outlives its bytes. Discarding also
        // frees the source, which the archive owns once opened.
        if (archive) zip_discard(archive);
    }

    // Negative when there is no such name. The copy gives libzip the terminating zero that a
    // string_view may lack; names are compared as raw bytes, matching what Names returns.
    zip_int64_t Index(std::string_view name) const {
        return zip_name_locate(archive, std::string(name).c_str(), ZIP_FL_ENC_RAW);
    }
};

ZipReader::ZipReader(std::unique_ptr<State> state) : m_State(std::move(state)) {}
// A moved-from reader has no State: it may only be assigned to or destroyed, as the other methods
// dereference it unchecked.
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
// Defaulted here, not in the header, because unique_ptr needs the complete State to delete it.
ZipReader::~ZipReader() = default;

std::optional<ZipReader> ZipReader::FromBytes(ByteSpan data) {
    auto state = std::make_unique<State>();
    state->data.assign(data.begin(), data.end());
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the buffer with State; libzip must not free it.
    zip_source_t* source = zip_source_buffer_create(state->data.data(), state->data.size(), 0, &error);
    if (source) state->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!state->archive) {
        Log::Error("ZipReader: not a readable archive ({})", zip_error_strerror(&error));
        // A failed open does not take over the source, so it is still ours to free, but only after
        // the message is read from `error`.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return std::nullopt;
    }
    zip_error_fini(&error);
    return ZipReader(std::move(state));
}

std::vector<std::string> ZipReader::Names() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(m_State->archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(m_State->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
            names.emplace_back(name);
    return names;
}

bool ZipReader::Contains(std::string_view name) const {
    return m_State->Index(name) >= 0;
}

std::optional<std::size_t> ZipReader::Size(std::string_view name) const {
    const zip_int64_t index = m_State->Index(name);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(m_State->archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    // This comes from the archive's directory, not from unpacking, so Read enforces its own limit.
    return static_cast<std::size_t>(stat.size);
}

std::optional<Bytes> ZipReader::Read(std::string_view name, std::size_t maxSize) const {
    const zip_int64_t index = m_State->Index(name);
    if (index < 0) return std::nullopt;
    zip_file_t* file = zip_fopen_index(m_State->archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        Log::Error("ZipReader: cannot open entry {} ({})", name, zip_strerror(m_State->archive));
        return std::nullopt;
    }
    Bytes out;
    std::uint8_t buffer[64 * 1024];
    bool ok = true;
    // Reads on until libzip reports the end, because the checksum is compared only there: a
    // corrupt entry can deliver all its data and then fail.
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            Log::Error("ZipReader: cannot read entry {} ({})", name, zip_file_strerror(file));
            ok = false;
            break;
        }
        if (got == 0) break;
        // Checked before appending, so `out` never exceeds the cap. With maxSize 100000 and full
        // reads, 65536 bytes are kept, then 131072 would be too many and the entry is refused;
        // exactly 100000 passes.
        if (out.size() + static_cast<std::size_t>(got) > maxSize) {
            Log::Error("ZipReader: entry {} is larger than {} bytes", name, maxSize);
            ok = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + got);
    }
    zip_fclose(file);
    if (!ok) return std::nullopt;
    return out;
}

bool ZipWriter::Add(std::string_view name, ByteSpan data, bool store) {
    if (name.empty() || std::any_of(m_Entries.begin(), m_Entries.end(), [&](const Entry& e) { return e.name == name; }))
        return false;
    // Copies name and data, so the caller's buffers may go at once.
    m_Entries.push_back({std::string(name), Bytes(data.begin(), data.end()), store});
    return true;
}

std::optional<Bytes> ZipWriter::ToBytes() const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    // Captures by reference, so it cleans up whatever `archive` and `target` are at the moment of
    // the call. The message is fetched first, as discarding the archive destroys its error text.
    auto fail = [&](const char* what) -> std::optional<Bytes> {
        Log::Error("ZipWriter: {} ({})", what, archive ? zip_strerror(archive) : zip_error_strerror(&error));
        if (archive) zip_discard(archive);
        if (target) zip_source_free(target);
        zip_error_fini(&error);
        return std::nullopt;
    };
    if (!archive) return fail("cannot start an archive");
    zip_source_keep(target); // still needed after zip_close, to read the result
    for (const Entry& entry : m_Entries) {
        // Not copied: libzip reads the entry's bytes during zip_close, so m_Entries must stay
        // untouched until then.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // Only a successful zip_file_add takes over the source.
            if (source) zip_source_free(source);
            return fail("cannot add an entry");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 0);
    }
    // The entries are compressed and written to `target` here. On failure the archive stays open,
    // so `fail` still has to discard it.
    if (zip_close(archive) != 0) return fail("cannot finish the archive");
    // zip_close has freed the handle; nulling it keeps a later `fail` from using it again.
    archive = nullptr;

    Bytes out;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) != 0 || zip_source_open(target) != 0)
        return fail("cannot read the archive back");
    out.resize(static_cast<std::size_t>(stat.size));
    const zip_int64_t got = zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    // A read error gives -1, which matches no size, so it ends here too.
    if (got != static_cast<zip_int64_t>(out.size())) {
        Log::Error("ZipWriter: short read of the finished archive");
        return std::nullopt;
    }
    return out;
}

} // namespace engine
