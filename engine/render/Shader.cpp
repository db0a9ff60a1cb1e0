#include "engine/render/Shader.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "engine/render/Gl.h"
#include "engine/render/Vertex.h"

namespace engine {

namespace {

// The two members mirror each other: an id is the index of its name in the list, so entries are
// only ever added.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyNames& Properties() {
    // Built on the first call, so that ids can be asked for during static initialisation
    // elsewhere.
    static PropertyNames properties;
    return properties;
}

const std::map<std::string, BlendMode, std::less<>> kBlendNames = {
    {"alpha", BlendMode::Alpha},       {"premultiplied", BlendMode::Premultiplied},
    {"additive", BlendMode::Additive}, {"multiply", BlendMode::Multiply},
    {"opaque", BlendMode::Opaque},     {"alphawrite", BlendMode::AlphaWrite},
};

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Returns 0 and fills the error when compiling fails; on success the caller must delete the
// shader.
unsigned CompileStage(GLenum stage, const std::string& text, std::string& error) {
    const unsigned shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one character, so that the buffer is valid even when the driver reports no log.
        std::string log(std::max(length, 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        // Going through c_str cuts the text at its terminating null, which the reported length
        // includes.
        error = log.c_str();
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Gives a name the next free id on first sight and the same one ever after: the first three new
// names get 0, 1 and 2. Merely asking about a name therefore registers it.
int PropertyId(std::string_view name) {
    auto& properties = Properties();
    const auto found = properties.ids.find(std::string(name));
    if (found != properties.ids.end()) return found->second;
    const int id = static_cast<int>(properties.names.size());
    properties.names.emplace_back(name);
    properties.ids.emplace(std::string(name), id);
    return id;
}

// Throws std::out_of_range for an id that was never given out. The reference holds only until
// PropertyId adds another name, since the list may then move its strings.
const std::string& PropertyName(int id) {
    return Properties().names.at(static_cast<std::size_t>(id));
}

namespace {

// Replaces each `#pragma include "Folder/Name"` line with the text of Folder/Name.glslinc under the shader folder,
// followed by a #line that keeps the including file's line numbers. None (and an error line) when a part is not a
// safe name or the file cannot be read.
std::optional<std::string> ResolveIncludes(const std::string& source, const std::filesystem::path& root,
                                           const std::string& origin) {
    std::istringstream lines(source);
    std::string resolved;
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        const auto words = Words(line);
        // Words splits at white space, so a quoted name with a space in it makes four words and is
        // not taken as an include. The size test rules out empty quotes.
        if (words.size() == 3 && words[0] == "#pragma" && words[1] == "include" && words[2].size() > 2 &&
            words[2].front() == '"' && words[2].back() == '"') {
            const std::string name = words[2].substr(1, words[2].size() - 2);
            std::filesystem::path file = root;
            bool safe = true;
            // Checks each folder or file part by itself: "Common/Noise" gives "Common", then
            // "Noise". The bound includes the end of the name, so a trailing slash yields an empty
            // part that is checked as well.
            for (std::size_t start = 0; start <= name.size();) {
                const std::size_t end = std::min(name.find('/', start), name.size());
                safe = safe && IsSafeName(name.substr(start, end - start));
                file /= name.substr(start, end - start);
                start = end + 1;
            }
            const auto text = safe ? ReadText(file.string() + ".glslinc") : std::nullopt;
            if (!text) {
                Log::Error("Shader {}:{}: cannot include '{}'", origin, lineNumber, name);
                return std::nullopt;
            }
            // The inserted text is not scanned again, so an include inside an included file is not
            // expanded.
            resolved += *text;
            // Without this line end the #line directive would be glued to the last included line.
            if (!text->empty() && text->back() != '\n') resolved += '\n';
            resolved += fmt::format("#line {}\n", lineNumber + 1);
            continue;
        }
        resolved += line;
        resolved += '\n';
    }
    return resolved;
}

} // namespace

std::unique_ptr<Shader> Shader::Load(const std::string& path, std::string name) {
    auto text = ReadText(path);
    if (!text) {
        Log::Error("Shader '{}': cannot read {}", name, path);
        return nullptr;
    }
    // The folder that the shader's name is relative to ("UI/Default" in <root>/UI/Default.glsl).
    std::filesystem::path root = std::filesystem::path(path).parent_path();
    // Goes up one folder for each slash in the name: "UI/Default" at shaders/UI/Default.glsl
    // starts from shaders/UI and ends at shaders.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        root = root.parent_path();
    auto source = ResolveIncludes(*text, root, path);
    if (!source) return nullptr;
    return FromSource(std::move(*source), std::move(name), path);
}

std::unique_ptr<Shader> Shader::FromSource(std::string source, std::string name, std::string origin) {
    std::unique_ptr<Shader> shader(new Shader());
    shader->m_Name = std::move(name);
    shader->m_Origin = std::move(origin);
    // The pragma lines are the engine's own; each becomes an empty line so that error line numbers stay right.
    std::istringstream lines(std::move(source));
    std::string kept;
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        const auto words = Words(line);
        if (words.size() >= 2 && words[0] == "#pragma") {
            if (words[1] == "keywords") {
                for (std::size_t i = 2; i < words.size(); ++i)
                    shader->m_Keywords.push_back(PropertyId(words[i]));
                line.clear();
            } else if (words[1] == "passes" && words.size() == 3) {
                // A count that is not a number reads as 0 and becomes 1, and 40 becomes 16.
                // Variant relies on there being at least one pass.
                shader->m_PassCount = std::clamp(std::atoi(words[2].c_str()), 1, 16);
                line.clear();
            } else if (words[1] == "blend" && words.size() == 3) {
                const auto blend = kBlendNames.find(words[2]);
                if (blend == kBlendNames.end()) {
                    Log::Error("Shader {}:{}: unknown blend mode '{}'", shader->m_Origin, lineNumber, words[2]);
                    return nullptr;
                }
                shader->m_Blend = blend->second;
                line.clear();
            }
        } else if (!words.empty() && words[0] == "#version") {
            line.clear();
        }
        kept += line;
        kept += '\n';
    }
    // HasKeyword searches by bisection, which needs the ids in order.
    std::sort(shader->m_Keywords.begin(), shader->m_Keywords.end());
    shader->m_Keywords.erase(std::unique(shader->m_Keywords.begin(), shader->m_Keywords.end()),
                             shader->m_Keywords.end());
    shader->m_Source = std::move(kept);
    // The plain variant is compiled now, so that a broken file is reported when it is loaded.
    if (!shader->Variant(0, {})) return nullptr;
    return shader;
}

Shader::~Shader() {
    for (auto& [key, program] : m_Variants)
        if (program) glDeleteProgram(program->glName);
}

bool Shader::HasKeyword(int keyword) const {
    return std::binary_search(m_Keywords.begin(), m_Keywords.end(), keyword);
}

// Returns the program for a pass and the keywords that this shader declares, compiling it on first
// use; null when it does not compile.
const Shader::Program* Shader::Variant(int pass, const std::vector<int>& enabledKeywords) {
    std::vector<int> keywords;
    for (const int keyword : enabledKeywords)
        if (HasKeyword(keyword)) keywords.push_back(keyword);
    std::sort(keywords.begin(), keywords.end());
    keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
    // Out-of-range passes go to the nearest one: pass 5 of a two-pass shader is pass 1.
    pass = std::clamp(pass, 0, m_PassCount - 1);
    auto key = std::pair{pass, keywords};
    auto found = m_Variants.find(key);
    // A failure is stored as an empty entry, so a broken variant is compiled and logged once
    // instead of at every draw.
    if (found == m_Variants.end()) found = m_Variants.emplace(std::move(key), Compile(pass, keywords)).first;
    const std::optional<Program>& program = found->second;
    return program ? &*program : nullptr;
}

std::optional<Shader::Program> Shader::Compile(int pass, const std::vector<int>& keywords) const {
    std::string defines = fmt::format("#define PASS {}\n", pass);
    std::string keywordList;
    for (const int keyword : keywords) {
        defines += fmt::format("#define {} 1\n", PropertyName(keyword));
        keywordList += " " + PropertyName(keyword);
    }
    const auto stageSource = [&](const char* stage) {
        return fmt::format("#version 300 es\nprecision highp float;\nprecision highp int;\n#define {} 1\n{}#line 1\n{}",
                           stage, defines, m_Source);
    };
    std::string error;
    const unsigned vertex = CompileStage(GL_VERTEX_SHADER, stageSource("VERTEX"), error);
    if (!vertex) {
        Log::Error("Shader {} (pass {}{}): vertex part does not compile: {}", m_Origin, pass, keywordList, error);
        return std::nullopt;
    }
    const unsigned fragment = CompileStage(GL_FRAGMENT_SHADER, stageSource("FRAGMENT"), error);
    if (!fragment) {
        glDeleteShader(vertex);
        Log::Error("Shader {} (pass {}{}): fragment part does not compile: {}", m_Origin, pass, keywordList, error);
        return std::nullopt;
    }
    Program program;
    program.glName = glCreateProgram();
    glAttachShader(program.glName, vertex);
    glAttachShader(program.glName, fragment);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    for (const auto& [location, attribute] : VertexAttributes)
        glBindAttribLocation(program.glName, location, attribute);
    glLinkProgram(program.glName);
    // Shaders still attached are only marked for deletion; GL frees them together with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program.glName, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program.glName, GL_INFO_LOG_LENGTH, &length);
        std::string log(std::max(length, 1), '\0');
        glGetProgramInfoLog(program.glName, length, nullptr, log.data());
        Log::Error("Shader {} (pass {}{}): does not link: {}", m_Origin, pass, keywordList, log.c_str());
        glDeleteProgram(program.glName);
        return std::nullopt;
    }

    GLint count = 0;
    glGetProgramiv(program.glName, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint index = 0; index < count; ++index) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program.glName, static_cast<GLuint>(index), sizeof name, nullptr, &size, &type, name);
        std::string_view uniformName = name;
        if (uniformName.starts_with("gl_")) continue;
        // GL reports an array by its first element: "_Points[0]" is registered as "_Points", the
        // name that a material sets. The location is still looked up by the reported name.
        if (uniformName.ends_with("[0]")) uniformName.remove_suffix(3);
        Uniform uniform{PropertyId(uniformName), glGetUniformLocation(program.glName, name), type};
        // Samplers get units 0, 1, 2 and so on in the order GL lists them, separately for each
        // program.
        if (type == GL_SAMPLER_2D) uniform.textureUnit = nextUnit++;
        constexpr std::string_view texelSize = "_TexelSize";
        // Links a size uniform to its texture: "_MainTex_TexelSize" refers to the id of
        // "_MainTex".
        if (uniformName.ends_with(texelSize))
            uniform.texelSizeOf = PropertyId(uniformName.substr(0, uniformName.size() - texelSize.size()));
        program.uniforms.push_back(uniform);
    }
    gl::CheckErrors("Shader::Compile");
    return program;
}

// Returns the cached shader, or loads it from the first folder that has the file. Null when the
// name is unsafe, no folder has it or it does not load.
Shader* ShaderLibrary::Find(std::string_view name) {
    const auto found = m_Shaders.find(name);
    if (found != m_Shaders.end()) return found->second.get();
    std::unique_ptr<Shader> shader;
    // Names are the engine's and the game's own, but a name still never leads out of the shader folders.
    bool safe = !name.empty();
    for (std::size_t start = 0; safe && start <= name.size();) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        safe = IsSafeName(name.substr(start, slash - start));
        start = slash + 1;
    }
    bool seen = false;
    for (const auto& folder : m_Folders) {
        if (!safe) break;
        const std::string path = folder + "/" + std::string(name) + ".glsl";
        if (!std::filesystem::exists(path)) continue;
        seen = true;
        shader = Shader::Load(path, std::string(name));
        // The first folder with the file decides, even when the shader is broken; later folders
        // are not tried.
        break;
    }
    if (!seen) Log::Error("Shader '{}' is not in any shader folder", name);
    // A missing or broken shader is remembered too, so that its error is logged once.
    return m_Shaders.emplace(std::string(name), std::move(shader)).first->second.get();
}

// Replaces what is stored under the shader's name, including a remembered failure. Materials hold
// plain pointers to their shader, so those made over a replaced one must not be used again.
Shader* ShaderLibrary::Add(std::unique_ptr<Shader> shader) {
    if (!shader) return nullptr;
    auto& slot = m_Shaders[shader->Name()];
    slot = std::move(shader);
    return slot.get();
}

} // namespace engine
