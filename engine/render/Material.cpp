/*
 * Stores shader properties and keywords, per material and globally, and turns them into GL state
 * when something is drawn. Both stores are vectors sorted by property id, handled by the same
 * helpers, which call RenderChanges::Mark only when a value or keyword really changes. Bind brings
 * it together: it picks the shader variant for the combined keywords, sets the blending, then
 * fills each uniform from the material, else from the globals, else from a default.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderChanges.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

struct Globals {
    std::vector<std::pair<int, MaterialValue>> values; // sorted by property
    std::vector<int> keywords;                         // sorted
};

Globals s_Globals;

const int kMainTex = PropertyId("_MainTex");
const int kMatrixVP = PropertyId("_MatrixVP");

// A template so that it works on const and mutable vectors alike. It returns the insertion point
// when the property is absent, so callers must compare the key before using the result.
template <class Pairs>
auto FindPair(Pairs& pairs, int property) {
    return std::lower_bound(pairs.begin(), pairs.end(), property,
                            [](const auto& pair, int key) { return pair.first < key; });
}

void SetPair(std::vector<std::pair<int, MaterialValue>>& pairs, int property, MaterialValue value) {
    const auto at = FindPair(pairs, property);
    if (at != pairs.end() && at->first == property) {
        // Materials fed the same value every frame change nothing on the screen.
        if (at->second == value) return;
        at->second = std::move(value);
    } else {
        // Inserting at the lower bound keeps the vector sorted, which every later binary search
        // relies on.
        pairs.insert(at, {property, std::move(value)});
    }
    RenderChanges::Mark();
}

void ErasePair(std::vector<std::pair<int, MaterialValue>>& pairs, int property) {
    const auto at = FindPair(pairs, property);
    if (at == pairs.end() || at->first != property) return;
    pairs.erase(at);
    RenderChanges::Mark();
}

const MaterialValue* FindValue(const std::vector<std::pair<int, MaterialValue>>& pairs, int property) {
    const auto at = FindPair(pairs, property);
    return at != pairs.end() && at->first == property ? &at->second : nullptr;
}

// Keeps the list sorted and free of duplicates; enabling a keyword twice or disabling an absent
// one does nothing.
void SetKeywordIn(std::vector<int>& keywords, int keyword, bool enabled) {
    const auto at = std::lower_bound(keywords.begin(), keywords.end(), keyword);
    const bool present = at != keywords.end() && *at == keyword;
    if (enabled == present) return;
    if (enabled)
        keywords.insert(at, keyword);
    else
        keywords.erase(at);
    RenderChanges::Mark();
}

bool HasKeywordIn(const std::vector<int>& keywords, int keyword) {
    return std::binary_search(keywords.begin(), keywords.end(), keyword);
}

void ApplyBlend(BlendMode blend) {
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    switch (blend) {
    case BlendMode::Alpha:
        // Alpha has its own factors so that coverage adds up: a source alpha of 0.5 over 0.5 gives
        // 0.5 + 0.5 * 0.5 = 0.75. Using the colour factors for it would give 0.25 + 0.25 = 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Premultiplied:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        // Adds the colour weighted by source alpha and leaves the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    case BlendMode::Multiply:
        glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
        break;
    case BlendMode::AlphaWrite:
        // Leaves the target's colour untouched and replaces its alpha with the source's.
        glBlendFuncSeparate(GL_ZERO, GL_ONE, GL_ONE, GL_ZERO);
        break;
    case BlendMode::Opaque:
        break;
    }
}

// A float fills x and leaves the rest 0; a missing value, a texture or a matrix reads as all
// zeros. Getters and uniforms therefore never fail on a value of another type.
glm::vec4 AsVector(const MaterialValue* value) {
    if (!value) return glm::vec4(0.0f);
    if (const auto* f = std::get_if<float>(value)) return glm::vec4(*f, 0.0f, 0.0f, 0.0f);
    if (const auto* v = std::get_if<glm::vec4>(value)) return *v;
    return glm::vec4(0.0f);
}

} // namespace

// Null without a shader, so Bind can use m_Shader unchecked.
std::unique_ptr<Material> Material::Create(Shader* shader, std::string name) {
    if (!shader) return nullptr;
    std::unique_ptr<Material> material(new Material());
    material->m_Shader = shader;
    material->m_Name = std::move(name);
    return material;
}

std::unique_ptr<Material> Material::Create(std::string_view shaderName, std::string name) {
    return Create(Renderer::Instance().Shaders().Find(shaderName), std::move(name));
}

// The copy shares the shader but has its own values and keywords, so later changes to one do not
// show in the other.
std::unique_ptr<Material> Material::Copy() const {
    std::unique_ptr<Material> copy(new Material());
    copy->m_Name = m_Name;
    copy->m_Shader = m_Shader;
    copy->m_Values = m_Values;
    copy->m_Keywords = m_Keywords;
    return copy;
}

void Material::Set(int property, MaterialValue value) {
    SetPair(m_Values, property, std::move(value));
}

const MaterialValue* Material::Find(int property) const {
    return FindValue(m_Values, property);
}

// Looks only at the material's own values, not at the globals: 0 when the property is not set, and
// x when it holds a vector.
float Material::GetFloat(std::string_view name) const {
    return AsVector(Find(name)).x;
}

glm::vec4 Material::GetVector(std::string_view name) const {
    return AsVector(Find(name));
}

TextureRef Material::GetTexture(std::string_view name) const {
    const auto* value = Find(name);
    const auto* texture = value ? std::get_if<TextureRef>(value) : nullptr;
    return texture ? *texture : nullptr;
}

// Once the material's own value is gone, Bind uses the global of the same name, if there is one.
void Material::Remove(std::string_view name) {
    ErasePair(m_Values, PropertyId(name));
}

void Material::EnableKeyword(std::string_view keyword) {
    SetKeyword(keyword, true);
}
void Material::DisableKeyword(std::string_view keyword) {
    SetKeyword(keyword, false);
}
void Material::SetKeyword(std::string_view keyword, bool enabled) {
    SetKeywordIn(m_Keywords, PropertyId(keyword), enabled);
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return HasKeywordIn(m_Keywords, PropertyId(keyword));
}

void Material::SetGlobal(int property, MaterialValue value) {
    SetPair(s_Globals.values, property, std::move(value));
}

void Material::ClearGlobal(std::string_view name) {
    ErasePair(s_Globals.values, PropertyId(name));
}

const MaterialValue* Material::FindGlobal(int property) {
    return FindValue(s_Globals.values, property);
}

void Material::EnableGlobalKeyword(std::string_view keyword) {
    SetKeywordIn(s_Globals.keywords, PropertyId(keyword), true);
}
void Material::DisableGlobalKeyword(std::string_view keyword) {
    SetKeywordIn(s_Globals.keywords, PropertyId(keyword), false);
}
bool Material::IsGlobalKeywordEnabled(std::string_view keyword) {
    return HasKeywordIn(s_Globals.keywords, PropertyId(keyword));
}

void Material::ResetGlobals() {
    s_Globals = {};
    RenderChanges::Mark();
}

// Leaves the program, its uniforms and the blend state ready for a draw call. False means that the
// pass has no usable variant; nothing has been bound by then, so the caller must not draw.
bool Material::Bind(int pass, TextureRef mainTexture, const glm::mat4& viewProjection) const {
    std::vector<int> keywords = m_Keywords;
    // Appending does not sort or merge: own keywords {3, 7} and global ones {5, 7} reach Variant
    // as {3, 7, 5, 7}.
    keywords.insert(keywords.end(), s_Globals.keywords.begin(), s_Globals.keywords.end());
    const Shader::Program* program = m_Shader->Variant(pass, keywords);
    if (!program) return false;
    // The glUniform calls below write to the program in use, so it has to be made current first.
    glUseProgram(program->glName);
    ApplyBlend(Blend());

    const auto valueOf = [&](int property) -> const MaterialValue* {
        if (const auto* own = Find(property)) return own;
        return FindGlobal(property);
    };
    // Never returns null, so its result can be used directly. A texture set on the material or
    // globally wins over mainTexture, which stands in only for _MainTex; anything still unset
    // samples white.
    const auto textureOf = [&](int property) -> const Texture* {
        const auto* value = valueOf(property);
        const auto* texture = value ? std::get_if<TextureRef>(value) : nullptr;
        if (texture && *texture) return texture->Get();
        if (property == kMainTex && mainTexture) return mainTexture.Get();
        return &Texture::White();
    };
    for (const auto& uniform : program->uniforms) {
        if (uniform.textureUnit >= 0) {
            glActiveTexture(GL_TEXTURE0 + static_cast<unsigned>(uniform.textureUnit));
            glBindTexture(GL_TEXTURE_2D, textureOf(uniform.property)->GlName());
            glUniform1i(uniform.location, uniform.textureUnit);
            continue;
        }
        if (uniform.property == kMatrixVP) {
            glUniformMatrix4fv(uniform.location, 1, GL_FALSE, glm::value_ptr(viewProjection));
            continue;
        }
        const MaterialValue* value = valueOf(uniform.property);
        // An explicitly set value wins over the computed size. Otherwise textureOf picks the same
        // texture that the sampler gets: 256 x 128 gives (1/256, 1/128, 256, 128).
        if (!value && uniform.texelSizeOf >= 0) {
            const Texture* texture = textureOf(uniform.texelSizeOf);
            glUniform4f(uniform.location, 1.0f / texture->Width(), 1.0f / texture->Height(),
                        static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
            continue;
        }
        switch (uniform.type) {
        case GL_FLOAT:
            glUniform1f(uniform.location, AsVector(value).x);
            break;
        case GL_FLOAT_VEC2:
            // The temporary vector lives until the end of the full expression, so the pointer is
            // valid throughout the call.
            glUniform2fv(uniform.location, 1, glm::value_ptr(AsVector(value)));
            break;
        case GL_FLOAT_VEC3:
            glUniform3fv(uniform.location, 1, glm::value_ptr(AsVector(value)));
            break;
        case GL_FLOAT_VEC4:
            glUniform4fv(uniform.location, 1, glm::value_ptr(AsVector(value)));
            break;
        case GL_INT:
        case GL_BOOL:
            // The float is truncated, so 2.9 becomes 2 and 0.5 becomes 0, which is false for a
            // bool.
            glUniform1i(uniform.location, static_cast<int>(AsVector(value).x));
            break;
        case GL_FLOAT_MAT4: {
            const auto* matrix = value ? std::get_if<glm::mat4>(value) : nullptr;
            // A property that is unset or not a matrix becomes the identity.
            glUniformMatrix4fv(uniform.location, 1, GL_FALSE, glm::value_ptr(matrix ? *matrix : glm::mat4(1.0f)));
            break;
        }
        default:
            break;
        }
    }
    // The loop may end on another unit; going back to unit 0 keeps later glBindTexture calls from
    // replacing a texture bound there.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

} // namespace engine
