/*
 * Puts two StaticTool text codecs behind one interface, so code holding an IDecode_Str can change
 * codec without changing its calls. Neither class keeps state: each call passes its argument on
 * and returns StaticTool's answer as it is.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/runtime/util/StaticTool.h"

namespace pv {

/// A two-way text codec; none stays none.
class IDecode_Str {
public:
    virtual ~IDecode_Str() = default;
    // The argument only views the caller's text, which must stay alive until the call returns; the
    // result owns its characters.
    virtual std::optional<std::string> Encode(std::optional<std::string_view> str) = 0;
    virtual std::optional<std::string> Decode(std::optional<std::string_view> str) = 0;
};

/// The short-text cipher under the deep-link key.
class Decode_Str_AES : public IDecode_Str {
public:
    std::optional<std::string> Encode(std::optional<std::string_view> str) override {
        return StaticTool::Encrypt_AES(str);
    }
    std::optional<std::string> Decode(std::optional<std::string_view> str) override {
        return StaticTool::Decrypt_AES(str);
    }
};

/// Base64 of the UTF-8 bytes.
class Decode_Str_Base64 : public IDecode_Str {
public:
    std::optional<std::string> Encode(std::optional<std::string_view> str) override {
        return StaticTool::Encrypt_Base64(str);
    }
    std::optional<std::string> Decode(std::optional<std::string_view> str) override {
        return StaticTool::Decrypt_Base64(str);
    }
};

} // namespace pv
