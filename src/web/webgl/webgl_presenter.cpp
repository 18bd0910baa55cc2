/*
 * Prepares a WebGL 2 context and draws planned frames with it. setup_webgl has to succeed before a
 * presenter draws: it fills the webgl_resources the presenter copies, and leaves the attribute
 * pointers and the glyph texture bound in the context. Each frame is then planned, streamed into
 * three buffers and drawn in order, with the programme and blending switched between draws as
 * needed. Since draw never sets the pointers or the texture again, other code that changes them in
 * the same context would spoil the next frame. Set-up failures come back as false with a line in
 * `error`.
 */
#include "web/webgl/webgl_presenter.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/embedded_data.h"
#include "base/glyph_coverage.h"
#include "draw/glyph_text.h"
#include "values/constants.h"
#include "web/webgl/webgl_shaders.h"

namespace nedor {

namespace {

// The log is fetched in two steps, its length first and then its text, through the programme or
// the shader calls as `is_program` says.
std::string info_log(GLuint object, bool is_program) {
    GLint length = 0;
    if (is_program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so that an empty log still gives a valid buffer and the loop below
    // stops at once.
    std::vector<char> log(length > 0 ? length : 1, '\0');
    if (is_program)
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    else
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::string line;
    for (const char c : log) {
        if (c == '\0') break;
        // Line breaks become spaces, because the callers promise an error of one line.
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return line.empty() ? "(no log)" : line;
}

// Gives 0 on failure, which is never the name of a shader, so the caller can test for it. The
// failed shader's log has to be read before the shader is deleted.
GLuint compile(GLenum kind, const char* source, const char* what, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string("the ") + what + " shader does not compile: " + info_log(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// `out` is written only once the programme has linked, so after a failure it keeps its earlier
// value.
bool build_webgl_program(const char* fragment, const char* what, unsigned& out, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, WEBGL_VERTEX_SOURCE, "vertex", error);
    if (vs == 0) return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, what, error);
    if (fs == 0) return false;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Places given to attributes count only from the next link, so these calls must come before
    // glLinkProgram. With the same places in each programme, one set of attribute pointers serves
    // them all.
    glBindAttribLocation(program, kPositionAttribute, "position");
    glBindAttribLocation(program, kTexCoordAttribute, "tex_coord");
    glBindAttribLocation(program, kColourAttribute, "colour");
    glBindAttribLocation(program, kFalloffAttribute, "falloff");
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string("the ") + what + " programme does not link: " + info_log(program, true);
        return false;
    }
    // The desktop's glOrtho(0, 600, 800, 0, -100, 100), column by column, as OpenGL
    // computes it in floats.
    const float w = SCREEN_WIDTH, h = SCREEN_HEIGHT;
    // With a 600 x 800 scene, x = 600 gives 600 * 2/600 - 1 = 1, the right edge, while y = 0 gives
    // 1, the top, and y = 800 gives -1, the bottom.
    const float ortho[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / -h, 0, 0, 0, 0, -2.0f / 200.0f, 0, -1, 1, 0, 1};
    // glUniform calls act on the programme in use, so it must be current before the matrix is set.
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "pixel_to_clip"), 1, GL_FALSE, ortho);
    out = program;
    return true;
}

bool setup_webgl(webgl_resources& out, std::string& error) {
    if (!build_webgl_program(WEBGL_LIGHT_FRAGMENT_SOURCE, "light", out.light_program, error)) return false;
    if (!build_webgl_program(WEBGL_PLAIN_FRAGMENT_SOURCE, "plain", out.plain_program, error)) return false;
    if (!build_webgl_program(WEBGL_TEXT_FRAGMENT_SOURCE, "text", out.text_program, error)) return false;
    // This relies on the text programme being built last, and so still in use. The 0 is the
    // texture unit, the one GL_TEXTURE0 selects below.
    glUniform1i(glGetUniformLocation(out.text_program, "glyphs"), 0);

    const embedded_file* file = find_embedded("drufe.coverage");
    if (file == nullptr) {
        error = "the glyph strip drufe.coverage is not built into the program";
        return false;
    }
    std::vector<coverage_level> levels;
    std::string reason;
    if (!read_glyph_coverage(file->data, file->size, levels, reason)) {
        error = "the glyph strip drufe.coverage: " + reason;
        return false;
    }
    if (levels[0].width != GLYPH_STRIP_WIDTH || levels[0].height != GLYPH_STRIP_HEIGHT) {
        error = "the glyph strip is " + std::to_string(levels[0].width) + " x " + std::to_string(levels[0].height) +
                " pixels, not " + std::to_string(GLYPH_STRIP_WIDTH) + " x " + std::to_string(GLYPH_STRIP_HEIGHT);
        return false;
    }
    // The coverage alone, one channel: the text programme takes it as the alpha of a white
    // texel. Each level goes up from the bytes built in, as they stand.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The coverage has one byte a pixel and its rows are not padded. Under the default alignment
    // of 4, a level 6 pixels wide would be read as if each row took 8 bytes, and would come out
    // skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The index in `levels` is the mipmap level. The minifying filter below needs the whole chain
    // down to 1 x 1: with a level absent the texture is incomplete, its red reads as 0 and the
    // text shader discards each fragment.
    for (std::size_t k = 0; k < levels.size(); ++k)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), GL_R8, levels[k].width, levels[k].height, 0, GL_RED,
                     GL_UNSIGNED_BYTE, levels[k].alpha);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    out.glyph_texture = texture;

    GLuint buffers[3] = {0, 0, 0};
    glGenBuffers(3, buffers);
    out.vertex_buffer = buffers[0];
    out.falloff_buffer = buffers[1];
    out.index_buffer = buffers[2];
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.index_buffer);
    // glVertexAttribPointer remembers the buffer bound at the time of the call, so the falloff
    // buffer is bound for its own pointer and the vertex buffer for the other three. Later growth
    // of a store keeps the buffer's name, so the pointers stay good.
    glBindBuffer(GL_ARRAY_BUFFER, out.falloff_buffer);
    glEnableVertexAttribArray(kFalloffAttribute);
    glVertexAttribPointer(kFalloffAttribute, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, out.vertex_buffer);
    const GLsizei stride = sizeof(batch_vertex);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glEnableVertexAttribArray(kColourAttribute);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(batch_vertex, x)));
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(batch_vertex, s)));
    glVertexAttribPointer(kColourAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(batch_vertex, r)));

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Dithering is on by default; the desktop's renderer does not dither, and a dithered
    // gradient would differ from its picture by a step in every other pixel.
    glDisable(GL_DITHER);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(out.light_program);

    // GL keeps an error until it is asked for, so one check here covers the calls above.
    if (const GLenum code = glGetError(); code != GL_NO_ERROR) {
        error = "WebGL reported error " + std::to_string(code) + " during the graphics set-up";
        return false;
    }
    return true;
}

// For a source of 0.5 at alpha 0.5 over 0.4, normal gives 0.25 + 0.2 = 0.45 and additive gives
// 0.25 + 0.4 = 0.65.
void set_webgl_blend(blend_mode mode) {
    switch (mode) {
        case blend_mode::off: glDisable(GL_BLEND); break;
        case blend_mode::normal:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case blend_mode::additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
    }
}

namespace {

// The store grows to twice the need and never shrinks: 1000 bytes make a store of 2000, 1500 then
// fit, and 2500 make it 5000. `store_bytes` must be the counter of this very buffer, since a size
// too large would let the upload run past the store's end.
void stream(GLenum target, unsigned buffer, const void* data, std::size_t bytes, std::size_t& store_bytes) {
    glBindBuffer(target, buffer);
    if (bytes > store_bytes) {
        store_bytes = bytes * 2;
        glBufferData(target, static_cast<GLsizeiptr>(store_bytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

void webgl_presenter::apply(const batch_state& s) {
    // The tracker compares with the state it was last given, so this must run once for each draw,
    // in drawing order. A change of texture matters only outside the light programme, where it
    // chooses between text and plain.
    const state_changes c = state_.next(s);
    // The fixed-function texture unit is a programme of its own here: text or plain.
    // The falloff comes with the vertices: its changes are not this presenter's.
    if (c.programme || (c.texture && !s.light_program))
        glUseProgram(s.light_program ? res_.light_program : s.glyph_texture ? res_.text_program : res_.plain_program);
    if (c.blend) set_webgl_blend(s.blend);
}

void webgl_presenter::draw(const draw_batches& frame) {
    plan_frame(frame, sides_, from_, planned_);
    if (planned_.draws.empty()) return;
    const shaped_frame& shapes = planned_.shapes;
    // Drawn a run at a time, the plan leaves out the falloffs: this programme reads them all the same.
    if (from_ != falloff_from::vertices) vertex_falloffs(shapes, planned_.falloffs);
    const std::vector<float>& falloffs = planned_.falloffs;
    // All three buffers are filled before the first draw, as the draws below read ranges of them.
    // The falloffs stand in the same order as the vertices, since one index fetches both.
    stream(GL_ELEMENT_ARRAY_BUFFER, res_.index_buffer, shapes.indices.data(),
           shapes.indices.size() * sizeof(std::uint32_t), index_bytes_);
    stream(GL_ARRAY_BUFFER, res_.falloff_buffer, falloffs.data(), falloffs.size() * sizeof(float), falloff_bytes_);
    stream(GL_ARRAY_BUFFER, res_.vertex_buffer, shapes.vertices.data(), shapes.vertices.size() * sizeof(batch_vertex),
           vertex_bytes_);
    // The order of the draws is kept, because blending depends on what is already there. `first`
    // counts indices while GL wants a byte offset: a first of 6 becomes 24.
    for (const batch_draw& d : planned_.draws) {
        apply(d.state);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(d.first * sizeof(std::uint32_t)));
    }
}

}  // namespace nedor
