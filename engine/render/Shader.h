#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A number for a material value's or keyword's name, the same for the whole run. Main thread.
int PropertyId(std::string_view name);
const std::string& PropertyName(int id);

/// How a pass mixes its output with what is already drawn.
enum class BlendMode {
    Alpha,         ///< src * a + dst * (1 - a)
    Premultiplied, ///< src + dst * (1 - a)
    Additive,      ///< src * a + dst
    Multiply,      ///< src * dst
    Opaque,        ///< src
    AlphaWrite,    ///< the colour stays, the alpha becomes src's alpha
};

/// One GLSL ES 3.00 source file with a vertex and a fragment part, each inside `#ifdef VERTEX` or `#ifdef FRAGMENT`,
/// and these lines of its own:
///
///     #pragma keywords USE_OUTLINE USE_CORNER_MASK   (defines that select variants; others are ignored)
///     #pragma passes 2                               (PASS is 0 or 1 in the source; 1 pass without it)
///     #pragma blend premultiplied                    (alpha, premultiplied, additive, multiply, opaque, alphawrite)
///
///     #pragma include "Include/UIVertex"              (the text of Include/UIVertex.glslinc in the shader folder)
///
/// The file has no `#version` line. Vertices reach it as a_Position (vec3), a_Color (vec4), a_UV (vec2) and a_Extra
/// (vec4, a free value per vertex); `_MatrixVP` is the drawer's view-projection matrix and `_MainTex` the drawn
/// texture. A variant is compiled on first use. Main thread only; shaders live as long as the Renderer.
class Shader {
public:
    /// Null, with an error that names the file, when it cannot be read or its first variant does not compile.
    static std::unique_ptr<Shader> Load(const std::string& path, std::string name);
    /// The same from a source text; `origin` is what errors name.
    static std::unique_ptr<Shader> FromSource(std::string source, std::string name, std::string origin);
    ~Shader();

    const std::string& Name() const { return m_Name; }
    int PassCount() const { return m_PassCount; }
    BlendMode Blend() const { return m_Blend; }
    /// Whether a keyword of this name selects variants of this shader.
    bool HasKeyword(int keyword) const;
    const std::vector<int>& Keywords() const { return m_Keywords; }

    /// A linked program: its GL name and the uniforms it reads.
    struct Uniform {
        int property; ///< PropertyId of its name
        int location;
        unsigned type; ///< GL type
        int textureUnit = -1;
        /// For `<name>_TexelSize`: the property of the texture it describes, else -1.
        int texelSizeOf = -1;
    };
    struct Program {
        unsigned glName = 0;
        std::vector<Uniform> uniforms;
    };
    /// The program for a pass with these keywords enabled (the ones the shader does not declare are ignored).
    /// Null when it does not compile; the error is logged once.
    const Program* Variant(int pass, const std::vector<int>& enabledKeywords);

private:
    Shader() = default;
    std::optional<Program> Compile(int pass, const std::vector<int>& keywords) const;

    std::string m_Name, m_Origin, m_Source;
    int m_PassCount = 1;
    BlendMode m_Blend = BlendMode::Alpha;
    std::vector<int> m_Keywords; // sorted
    std::map<std::pair<int, std::vector<int>>, std::optional<Program>> m_Variants;
};

/// Shaders by name: "UI/Default" is `UI/Default.glsl` in the first search folder that has it. Owned by the Renderer.
class ShaderLibrary {
public:
    void AddSearchPath(std::string folder) { m_Folders.push_back(std::move(folder)); }
    /// Loads on first use. Null, with an error naming the shader or its file, when it is missing or broken.
    Shader* Find(std::string_view name);
    /// Adds a shader made elsewhere (tests, built-in sources); replaces one of the same name.
    Shader* Add(std::unique_ptr<Shader> shader);
    void Clear() { m_Shaders.clear(); }

private:
    std::vector<std::string> m_Folders;
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> m_Shaders;
};

} // namespace engine
