#pragma once

#include <functional>
#include <string>

#include "engine/core/Bytes.h"
#include "game/core/catalogue/MD5ConfigDataProxy.h"

namespace pv {

/// The gateway's side of the digest records of downloaded files: a download is checked against the catalogue's
/// digest before it is kept, and its record can be taken back when the file did not reach the disk. Main thread.
struct Md5Records {
    /// Puts the record back as it was before.
    using Undo = std::function<void()>;

    /// False when the catalogue lists a digest (hexadecimal or Base64) for the file and the bytes do not have it;
    /// true when it lists none, or without the proxy.
    static bool MatchesCatalogue(const MD5ConfigDataProxy* proxy, const std::string& picNameID, PicMD5Type type,
                                 engine::ByteSpan bytes);
    static bool MatchesCatalogueBundle(const MD5ConfigDataProxy* proxy, const std::string& bundleFileName,
                                       engine::ByteSpan bytes);
    static bool MatchesCatalogueUiImage(const MD5ConfigDataProxy* proxy, const std::string& name,
                                        engine::ByteSpan bytes);
    static Undo RecordPicture(MD5ConfigDataProxy* proxy, const std::string& picNameID, PicMD5Type type,
                              engine::ByteSpan bytes);
    static Undo RecordAssetbundle(MD5ConfigDataProxy* proxy, const std::string& bundleFileName, engine::ByteSpan bytes);
    static Undo RecordUiImage(MD5ConfigDataProxy* proxy, const std::string& name, engine::ByteSpan bytes);
    /// Whether a listed digest fits the bytes; a text that is no digest fits anything.
    static bool DigestFits(const std::string& listed, engine::ByteSpan bytes);
};

} // namespace pv
