// Graphics set-up: puts the context into the state every drawing step relies on, builds
// the soft-light programme and turns the built-in glyph strip into the glyph texture.
// Afterwards: projection identity, the pixel mapping (y down, 600 x 800) in the modelview
// matrix, alpha test NOTEQUAL 0, 2-D texturing on with nothing bound, smooth lines,
// blending and depth test off, the light programme current. Each step that can fail is
// checked, and the first failure ends the set-up with one line saying what failed.
#include "desktop/opengl/gl_setup.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/embedded_data.h"
#include "base/mip_levels.h"
#include "desktop/opengl/shader_sources.h"
#include "draw/glyph_text.h"
#include "values/constants.h"

namespace nedor {

namespace {

// A driver log on one line: its lines joined by "; ", surrounding blanks dropped.
std::string one_line(const std::vector<char>& log) {
    std::string out;
    std::string line;
    auto flush = [&] {
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos) {
            const auto last = line.find_last_not_of(" \t");
            if (!out.empty()) out += "; ";
            out += line.substr(first, last - first + 1);
        }
        line.clear();
    };
    for (const char c : log) {
        if (c == '\0') break;
        if (c == '\n' || c == '\r') {
            flush();
        } else {
            line += c;
        }
    }
    flush();
    return out.empty() ? "(the driver gave no log)" : out;
}

// A shader's or a programme's info log, read with the matching pair of OpenGL calls.
std::string info_log(GLuint object, PFNGLGETSHADERIVPROC get_iv, PFNGLGETSHADERINFOLOGPROC get_log) {
    GLint length = 0;
    get_iv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(length > 0 ? length : 1, '\0');
    get_log(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return one_line(log);
}

std::string shader_log(GLuint shader) { return info_log(shader, glGetShaderiv, glGetShaderInfoLog); }
std::string program_log(GLuint program) { return info_log(program, glGetProgramiv, glGetProgramInfoLog); }

// Creates and compiles one shader; 0 with `error` set when it does not compile.
GLuint compile_shader(GLenum kind, std::string_view source, const char* what, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    if (shader == 0) {
        error = std::string("cannot create the ") + what + " shader";
        return 0;
    }
    const GLchar* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        error = std::string("the ") + what + " shader does not compile: " + shader_log(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

struct entry_point {
    const char* name;
    const void* address;
};

}  // namespace

bool check_gl_version(const char* version, std::string& error) {
    if (version == nullptr) {
        error = "no current OpenGL context (the driver gives no version)";
        return false;
    }
    if (std::strncmp(version, "OpenGL ES", 9) == 0) {
        error = std::string("the context is OpenGL ES (") + version + "), desktop OpenGL 2.0 is needed";
        return false;
    }
    int major = 0, minor = 0;
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2) {
        error = std::string("unreadable OpenGL version \"") + version + "\"";
        return false;
    }
    if (major < 2) {
        error = std::string("OpenGL ") + version + " is too old, OpenGL 2.0 is needed";
        return false;
    }
    return true;
}

const char* missing_gl_entry_point() {
    // GLEW's names are macros over its function pointers: the pointer itself tells
    // whether the loader found the function, whatever glewInit returned.
    const entry_point needed[] = {
        {"glCreateShader", reinterpret_cast<const void*>(glCreateShader)},
        {"glShaderSource", reinterpret_cast<const void*>(glShaderSource)},
        {"glCompileShader", reinterpret_cast<const void*>(glCompileShader)},
        {"glGetShaderiv", reinterpret_cast<const void*>(glGetShaderiv)},
        {"glGetShaderInfoLog", reinterpret_cast<const void*>(glGetShaderInfoLog)},
        {"glDeleteShader", reinterpret_cast<const void*>(glDeleteShader)},
        {"glCreateProgram", reinterpret_cast<const void*>(glCreateProgram)},
        {"glAttachShader", reinterpret_cast<const void*>(glAttachShader)},
        {"glLinkProgram", reinterpret_cast<const void*>(glLinkProgram)},
        {"glGetProgramiv", reinterpret_cast<const void*>(glGetProgramiv)},
        {"glGetProgramInfoLog", reinterpret_cast<const void*>(glGetProgramInfoLog)},
        {"glDeleteProgram", reinterpret_cast<const void*>(glDeleteProgram)},
        {"glUseProgram", reinterpret_cast<const void*>(glUseProgram)},
        {"glGetUniformLocation", reinterpret_cast<const void*>(glGetUniformLocation)},
        {"glUniform1f", reinterpret_cast<const void*>(glUniform1f)},
        {"glActiveTexture", reinterpret_cast<const void*>(glActiveTexture)},
        {"glGenBuffers", reinterpret_cast<const void*>(glGenBuffers)},
        {"glBindBuffer", reinterpret_cast<const void*>(glBindBuffer)},
        {"glBufferData", reinterpret_cast<const void*>(glBufferData)},
        {"glBufferSubData", reinterpret_cast<const void*>(glBufferSubData)},
    };
    for (const entry_point& e : needed)
        if (e.address == nullptr) return e.name;
    return nullptr;
}

bool build_program(std::string_view vertex_source, std::string_view fragment_source, unsigned& program,
                   std::string& error) {
    const GLuint vertex = compile_shader(GL_VERTEX_SHADER, vertex_source, "vertex", error);
    if (vertex == 0) return false;
    const GLuint fragment = compile_shader(GL_FRAGMENT_SHADER, fragment_source, "fragment", error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    const GLuint linked = glCreateProgram();
    if (linked == 0) {
        error = "cannot create the shader programme";
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    glAttachShader(linked, vertex);
    glAttachShader(linked, fragment);
    glLinkProgram(linked);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "the shader programme does not link: " + program_log(linked);
        glDeleteProgram(linked);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    program = linked;
    return true;
}

namespace {

// A new texture, bound, with the filters and wrapping both ways of making it share.
void new_bound_texture(unsigned& texture, int wrap) {
    GLuint name = 0;
    glGenTextures(1, &name);
    texture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void upload_level(int level, const decoded_image& image, int internal_format) {
    glTexImage2D(GL_TEXTURE_2D, level, internal_format, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
}

}  // namespace

void make_texture(const decoded_image& image, unsigned& texture, int internal_format, int wrap) {
    new_bound_texture(texture, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);  // the upload makes the levels
    upload_level(0, image, internal_format);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void make_texture_with_levels(const decoded_image& image, const std::vector<decoded_image>& levels, unsigned& texture,
                              int internal_format, int wrap) {
    new_bound_texture(texture, wrap);
    upload_level(0, image, internal_format);
    for (std::size_t k = 0; k < levels.size(); ++k) upload_level(static_cast<int>(k + 1), levels[k], internal_format);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);  // set once the texture is whole: nothing is remade
    glBindTexture(GL_TEXTURE_2D, 0);
}

namespace {

// The strip's mipmap levels as built into the program, or false (the texture then makes
// its own, which costs the start-up the driver's mipmapping).
bool built_in_levels(const decoded_image& strip, std::vector<decoded_image>& levels) {
    const embedded_file* file = find_embedded("drufe_mipmaps.png");
    if (file == nullptr) return false;
    decoded_image atlas;
    std::string reason;
    return decode_png(file->data, file->size, atlas, reason) &&
           split_mip_levels(atlas, strip.width, strip.height, levels, reason);
}

}  // namespace

bool setup_graphics(gl_resources& out, std::string& error) {
    // The loader's result is not the test: on a context it does not know how to query
    // (EGL) it reports an error after loading every entry point. The version string and
    // the entry points themselves decide.
    glewExperimental = GL_TRUE;
    glewInit();
    if (!check_gl_version(reinterpret_cast<const char*>(glGetString(GL_VERSION)), error)) return false;
    if (const char* missing = missing_gl_entry_point()) {
        error = std::string("the OpenGL 2.0 function ") + missing + " is not available";
        return false;
    }
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
        // errors left over from the loader's probing are not ours
    }

    glFlush();
    // The matrix mode is still the initial MODELVIEW: the pixel mapping goes into the
    // modelview matrix and the projection stays identity; the vertex shader uses both.
    glOrtho(0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, -100, 100);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);

    if (!build_program(LIGHT_VERTEX_SOURCE, LIGHT_FRAGMENT_SOURCE, out.light_program, error)) return false;
    glUseProgram(out.light_program);
    out.falloff_location = glGetUniformLocation(out.light_program, "falloff");
    if (out.falloff_location < 0) {
        error = "the light programme has no \"falloff\" uniform";
        return false;
    }

    const embedded_file* strip = find_embedded("drufe.png");
    if (strip == nullptr) {
        error = "the glyph strip drufe.png is not built into the program";
        return false;
    }
    decoded_image pixmap;
    std::string reason;
    if (!decode_png(strip->data, strip->size, pixmap, reason)) {
        error = "the glyph strip drufe.png does not decode: " + reason;
        return false;
    }
    if (pixmap.width != GLYPH_STRIP_WIDTH || pixmap.height != GLYPH_STRIP_HEIGHT) {
        error = "the glyph strip drufe.png is " + std::to_string(pixmap.width) + " x " + std::to_string(pixmap.height) +
                " pixels, not " + std::to_string(GLYPH_STRIP_WIDTH) + " x " + std::to_string(GLYPH_STRIP_HEIGHT);
        return false;
    }
    std::vector<decoded_image> levels;
    if (built_in_levels(pixmap, levels))
        make_texture_with_levels(pixmap, levels, out.glyph_texture, GL_RGBA8, GL_CLAMP_TO_BORDER);
    else
        make_texture(pixmap, out.glyph_texture, GL_RGBA8, GL_CLAMP_TO_BORDER);
    glyphs();  // the glyph boundary tables

    // The clear colour the start-up leaves: the sky's top colour. No frame of the scene
    // clears with it; the bars beside a scene letterboxed in a window of another shape are
    // cleared with it.
    glClearColor(SKY_TOP.r, SKY_TOP.g, SKY_TOP.b, 1.0f);

    if (const GLenum code = glGetError(); code != GL_NO_ERROR) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%04X", code);
        error = std::string("OpenGL reported error ") + hex + " during the graphics set-up";
        return false;
    }
    return true;
}

}  // namespace nedor
