#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

/// A texture that a material or a draw refers to without owning it: reads as null once the texture is destroyed.
using TextureRef = Handle<const Texture>;

/// A value that a shader reads: a float, a vector or colour, a matrix or a texture.
using MaterialValue = std::variant<float, glm::vec4, glm::mat4, TextureRef>;

/// Named values and keywords over one shader. A shader reads the material's own value of a name first, then the global
/// one of that name (Material::SetGlobal...), then zero (a white texture for samplers). Its keywords are the material's
/// own together with the global ones. Main thread only.
class Material : public Tracked {
public:
    /// Null when the shader is null (its error has been logged where it was looked up).
    static std::unique_ptr<Material> Create(Shader* shader, std::string name = {});
    /// A material over the named shader of the Renderer's library.
    static std::unique_ptr<Material> Create(std::string_view shaderName, std::string name = {});
    /// A copy with the same shader, values, keywords and blend mode, which changes independently of this one.
    std::unique_ptr<Material> Copy() const;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    Shader& GetShader() const { return *m_Shader; }
    int PassCount() const { return m_Shader->PassCount(); }

    void SetFloat(std::string_view name, float value) { Set(PropertyId(name), value); }
    void SetVector(std::string_view name, const glm::vec4& value) { Set(PropertyId(name), value); }
    void SetColor(std::string_view name, const glm::vec4& value) { Set(PropertyId(name), value); }
    void SetMatrix(std::string_view name, const glm::mat4& value) { Set(PropertyId(name), value); }
    void SetTexture(std::string_view name, TextureRef texture) { Set(PropertyId(name), texture); }
    void Set(int property, MaterialValue value);
    /// The material's own value, without the global one.
    const MaterialValue* Find(int property) const;
    const MaterialValue* Find(std::string_view name) const { return Find(PropertyId(name)); }
    float GetFloat(std::string_view name) const;
    glm::vec4 GetVector(std::string_view name) const;
    TextureRef GetTexture(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    void Remove(std::string_view name);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool enabled);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<int>& Keywords() const { return m_Keywords; }

    /// The blend mode of its passes: its shader's.
    BlendMode Blend() const { return m_Shader->Blend(); }

    static void SetGlobalFloat(std::string_view name, float value) { SetGlobal(PropertyId(name), value); }
    static void SetGlobalVector(std::string_view name, const glm::vec4& value) { SetGlobal(PropertyId(name), value); }
    static void SetGlobalMatrix(std::string_view name, const glm::mat4& value) { SetGlobal(PropertyId(name), value); }
    static void SetGlobalTexture(std::string_view name, TextureRef value) { SetGlobal(PropertyId(name), value); }
    static void SetGlobal(int property, MaterialValue value);
    static void ClearGlobal(std::string_view name);
    static const MaterialValue* FindGlobal(int property);
    static void EnableGlobalKeyword(std::string_view keyword);
    static void DisableGlobalKeyword(std::string_view keyword);
    static bool IsGlobalKeywordEnabled(std::string_view keyword);
    /// Forgets every global value and keyword (a fresh game in a test, the end of the Renderer).
    static void ResetGlobals();

    /// A digest of what may change what its draws give while the material stays the same object: a count of its
    /// values' and keywords' changes and the changes of each texture it holds (Texture::Changes). The same digest
    /// draws the same pixels, with the same globals.
    std::size_t ChangeDigest() const;
    /// The number of the last change of its own values and keywords (not of the textures' pixels).
    std::uint64_t ValueChanges() const { return m_Changes; }
    /// The same for the global values and keywords, and the global textures' pixels.
    static std::size_t GlobalsChangeDigest();

    /// Makes the program of a pass current and writes every uniform it reads, with `mainTexture` as `_MainTex` unless
    /// the material has its own. False when the pass does not compile; the draw is then skipped.
    bool Bind(int pass, TextureRef mainTexture, const glm::mat4& viewProjection) const;

private:
    Material();

    std::string m_Name;
    Shader* m_Shader = nullptr;
    std::vector<std::pair<int, MaterialValue>> m_Values; // sorted by property
    std::vector<int> m_Keywords;                         // sorted
    std::uint64_t m_Changes = 0;
};

} // namespace engine
