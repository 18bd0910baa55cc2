// The graphics set-up on a real context: the OpenGL state it leaves, the pixel mapping,
// the glyph texture, the light programme built from its sources as they are, and the ways
// it reports a failure.
#include <GL/glew.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/embedded_data.h"
#include "draw/light_quads.h"
#include "desktop/opengl/shader_sources.h"
#include "gl_context.h"
#include "desktop/opengl/gl_backend.h"
#include "values/constants.h"

namespace nedor::test {
namespace {

using graphics_setup = gl_context_test;

// The odd start value survives a query that OpenGL rejects, so a failed query cannot pass for a
// real state such as 0.
GLint get_int(GLenum what) {
    GLint v = -12345;
    glGetIntegerv(what, &v);
    return v;
}

// Where a point in window pixels lands in normalised device coordinates, through both
// matrices as the vertex shader applies them.
struct ndc {
    float x, y, z;
};
// OpenGL hands out matrices column by column, so the element at a row and column k sits at k * 4 +
// row. The point goes through the modelview matrix first, then the projection, and is divided by
// its w at the end. With the set-up's matrices, x = 600 gives 600 * 2 / 600 - 1 = 1.
ndc map_point(float x, float y) {
    float proj[16], model[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    const float in[4] = {x, y, 0, 1};
    float eye[4], clip[4];
    for (int row = 0; row < 4; ++row) {
        eye[row] = 0;
        for (int k = 0; k < 4; ++k) eye[row] += model[k * 4 + row] * in[k];
    }
    for (int row = 0; row < 4; ++row) {
        clip[row] = 0;
        for (int k = 0; k < 4; ++k) clip[row] += proj[k * 4 + row] * eye[k];
    }
    return {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
}

TEST_F(graphics_setup, leaves_the_state_every_drawing_step_relies_on) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());

    float proj[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    // Elements 0, 5, 10 and 15 form the diagonal, so this expects the identity matrix.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(proj[i], (i % 5 == 0) ? 1.0f : 0.0f) << "projection element " << i;

    // The pixel mapping sits in the modelview matrix: x 0..600 left to right, y 0..800
    // top to bottom, depth -100..100.
    float model[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    // Written column by column, so the last four numbers are the translation. For y the scale is
    // -2/800 and the shift 1: y = 0 gives 1, the top edge, and y = 800 gives -1, the bottom one.
    const float ortho[16] = {2.0f / 600, 0, 0, 0, 0, -2.0f / 800, 0, 0, 0, 0, -2.0f / 200, 0, -1, 1, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(model[i], ortho[i], 1e-6f) << "modelview element " << i;
    const ndc top_left = map_point(0, 0), bottom_right = map_point(SCREEN_WIDTH, SCREEN_HEIGHT);
    EXPECT_NEAR(top_left.x, -1, 1e-6f);
    EXPECT_NEAR(top_left.y, 1, 1e-6f);
    EXPECT_NEAR(top_left.z, 0, 1e-6f);
    EXPECT_NEAR(bottom_right.x, 1, 1e-6f);
    EXPECT_NEAR(bottom_right.y, -1, 1e-6f);

    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    // With a reference of 0, this test drops fragments whose alpha is exactly zero and lets the
    // others through.
    EXPECT_EQ(get_int(GL_ALPHA_TEST_FUNC), GL_NOTEQUAL);
    float alpha_ref = -1;
    glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref);
    EXPECT_EQ(alpha_ref, 0.0f);

    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(get_int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(get_int(GL_TEXTURE_BINDING_2D), 0) << "no texture may stay bound after the set-up";

    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_EQ(get_int(GL_LINE_SMOOTH_HINT), GL_NICEST);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    ASSERT_NE(res_.light_program, 0u);
    // The set-up leaves the light programme in use, so code that wants fixed-function drawing must
    // switch it off first.
    EXPECT_EQ(get_int(GL_CURRENT_PROGRAM), static_cast<GLint>(res_.light_program));
    GLint linked = GL_FALSE, shaders = 0;
    glGetProgramiv(res_.light_program, GL_LINK_STATUS, &linked);
    glGetProgramiv(res_.light_program, GL_ATTACHED_SHADERS, &shaders);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_EQ(shaders, 2);
    // OpenGL answers -1 for a uniform that the linked programme does not use, so a location of 0
    // or more shows that falloff is really read by the shaders.
    EXPECT_GE(res_.falloff_location, 0);
    EXPECT_EQ(res_.falloff_location, glGetUniformLocation(res_.light_program, "falloff"));

    // This colour is for later clears. The set-up's own clear comes before it is set, as the test
    // of the cleared window shows by finding black pixels.
    float clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_NEAR(clear[0], 0.2f, 1e-6f);
    EXPECT_NEAR(clear[1], 0.3f, 1e-6f);
    EXPECT_NEAR(clear[2], 0.5f, 1e-6f);
    EXPECT_NEAR(clear[3], 1.0f, 1e-6f);

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(graphics_setup, makes_the_glyph_texture_from_the_built_in_strip) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    ASSERT_NE(res_.glyph_texture, 0u);
    ASSERT_TRUE(glIsTexture(res_.glyph_texture));
    // The set-up leaves no texture bound, and the queries below act on the bound one, so the glyph
    // texture is bound here and released at the end of the test.
    glBindTexture(GL_TEXTURE_2D, res_.glyph_texture);

    auto level_int = [](int level, GLenum what) {
        GLint v = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &v);
        return v;
    };
    auto param_int = [](GLenum what) {
        GLint v = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, what, &v);
        return v;
    };
    EXPECT_EQ(level_int(0, GL_TEXTURE_WIDTH), 1277) << "the strip keeps its own width, no power of two";
    EXPECT_EQ(level_int(0, GL_TEXTURE_HEIGHT), 53);
    EXPECT_EQ(level_int(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    // Each level halves the size and rounds down: 1277 / 2 gives 638 and 53 / 2 gives 26.
    EXPECT_EQ(level_int(1, GL_TEXTURE_WIDTH), 638) << "mipmaps are made with the image";
    EXPECT_EQ(level_int(1, GL_TEXTURE_HEIGHT), 26);
    EXPECT_EQ(param_int(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(param_int(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(param_int(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(param_int(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(param_int(GL_GENERATE_MIPMAP), GL_TRUE);

    // Level 0 holds the strip's pixels as decoded, top row first.
    const embedded_file* strip = find_embedded("drufe.png");
    ASSERT_NE(strip, nullptr);
    decoded_image image;
    std::string reason;
    ASSERT_TRUE(decode_png(strip->data, strip->size, image, reason)) << reason;
    std::vector<unsigned char> texels(image.rgba.size());
    // Pack alignment 1 makes OpenGL write the rows without padding, in the same layout as the
    // decoded image, so that the two vectors can be compared whole.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_TRUE(texels == image.rgba) << "the texture's level 0 differs from the decoded strip";
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The strip's mipmap levels are built into the program so that the start-up does not
// make them again; they must be, texel for texel, what this driver's automatic
// mipmapping makes of the strip (a strip changed without its levels made again shows).
TEST_F(graphics_setup, the_built_in_mipmap_levels_are_the_drivers_own) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    const embedded_file* strip = find_embedded("drufe.png");
    ASSERT_NE(strip, nullptr);
    decoded_image image;
    std::string reason;
    ASSERT_TRUE(decode_png(strip->data, strip->size, image, reason)) << reason;
    unsigned automatic = 0;
    // A second texture is made from the same pixels in the same context, with its levels left to
    // the driver, to compare the set-up's texture against.
    make_texture(image, automatic, GL_RGBA8, GL_CLAMP_TO_BORDER);

    // Returns the texels of one level and leaves no texture bound. A level past the end of the
    // chain reports a width and height of 0, which gives an empty vector; the loop below takes
    // that as its end.
    auto level_texels = [](unsigned texture, int level) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        std::vector<unsigned char> texels(static_cast<std::size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    };
    int levels = 0;
    for (int level = 1;; ++level) {
        const std::vector<unsigned char> made = level_texels(automatic, level);
        if (made.empty()) break;
        EXPECT_TRUE(level_texels(res_.glyph_texture, level) == made) << "level " << level << " differs";
        ++levels;
    }
    // The longer side shrinks as 638, 319, 159, 79, 39, 19, 9, 4, 2, 1, which makes ten levels
    // below the full image. The count also keeps the test from passing when the loop ends early
    // and has compared little or nothing.
    EXPECT_EQ(levels, 10);
    glDeleteTextures(1, &automatic);
}

TEST_F(graphics_setup, clears_the_window_once_with_the_initial_clear_colour) {
    // Paint the back buffer first so the set-up's own clear shows.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Black with zero alpha is OpenGL's own initial clear colour. It is put back so that the
    // set-up finds the state of a new context, while the magenta stays in the buffer to reveal a
    // missing clear.
    glClearColor(0, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    const screen_grab screen = grab();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{300, 400}, std::pair{599, 799}}) {
        const rgb c = screen.at(x, y);
        EXPECT_EQ(c.r, 0.0f) << "pixel " << x << "," << y;
        EXPECT_EQ(c.g, 0.0f) << "pixel " << x << "," << y;
        EXPECT_EQ(c.b, 0.0f) << "pixel " << x << "," << y;
    }
}

// Quads in window pixels land where the game means them: (0, 0) at the top-left corner,
// (600, 800) at the bottom-right, y growing downward.
TEST_F(graphics_setup, maps_window_pixels_with_y_down) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    gl_backend gl(res_);
    // The set-up leaves the light programme in use; without it the quads show their plain colours,
    // which the probes compare exactly.
    gl.use_light_program(false);
    const color red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};
    // The blue quad covers the whole window and has to come first. The depth test is off, so the
    // later corner quads simply draw over it.
    draw_gradient_quad(gl, blue, blue, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 1, 1, 0);
    draw_gradient_quad(gl, red, red, 0, 0, 10, 10, 1, 1, 0);
    draw_gradient_quad(gl, green, green, SCREEN_WIDTH - 10, SCREEN_HEIGHT - 10, 10, 10, 1, 1, 0);
    const screen_grab screen = grab();

    struct probe {
        int x, y;
        rgb want;
    };
    // The probes sit on both sides of each quad's edge. A quad from 0 to 10 covers the pixel
    // centres 0.5 to 9.5, so pixel 9 is red and pixel 10 blue; the green one likewise starts at
    // 590, 790. The two other corners must stay blue, which a picture turned upside down would
    // break.
    const probe probes[] = {
        {0, 0, {1, 0, 0}},     {9, 9, {1, 0, 0}},     {10, 10, {0, 0, 1}},   {0, 799, {0, 0, 1}},
        {599, 799, {0, 1, 0}}, {590, 790, {0, 1, 0}}, {589, 789, {0, 0, 1}}, {599, 0, {0, 0, 1}},
    };
    for (const probe& p : probes) {
        const rgb c = screen.at(p.x, p.y);
        EXPECT_EQ(c.r, p.want.r) << "pixel " << p.x << "," << p.y;
        EXPECT_EQ(c.g, p.want.g) << "pixel " << p.x << "," << p.y;
        EXPECT_EQ(c.b, p.want.b) << "pixel " << p.x << "," << p.y;
    }
}

// What the check names with one loaded pointer knocked out, as a driver without OpenGL
// 2.0 would leave it; the pointer is put back after.
template <class Pointer> std::string missing_without(Pointer& pointer) {
    // The pointer is a global of GLEW, taken by reference, so the change is seen by the check and
    // by every other caller. It must be put back before anything else calls through it.
    const Pointer saved = pointer;
    pointer = nullptr;
    const char* missing = missing_gl_entry_point();
    pointer = saved;
    return missing != nullptr ? missing : "(nothing)";
}

TEST_F(graphics_setup, names_a_missing_opengl_2_entry_point) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    EXPECT_EQ(missing_gl_entry_point(), nullptr) << missing_gl_entry_point();

    // The list is filled from top to bottom, and each call restores its pointer before the next
    // one starts, so only one entry point is absent at a time.
    const std::pair<std::string, std::string> cases[] = {
        {missing_without(__glewLinkProgram), "glLinkProgram"},
        {missing_without(__glewActiveTexture), "glActiveTexture"},
        {missing_without(__glewUniform1f), "glUniform1f"},
    };
    for (const auto& [named, knocked_out] : cases) EXPECT_EQ(named, knocked_out);
    EXPECT_EQ(missing_gl_entry_point(), nullptr) << "a pointer was not put back";
}

// The check works on the version text alone, so this test needs no window or context and does not
// use the fixture.
TEST(gl_version_check, accepts_desktop_opengl_2_and_later_only) {
    struct version_case {
        const char* version;
        bool accepted;
        const char* reason_mentions;
    };
    // The text 10.0 makes sure the whole major number is read, since its first digit alone would
    // count as version 1. The OpenGL ES text is refused although its 3.2 is above 2.0. The null
    // entry is what glGetString returns when no context is current.
    const version_case cases[] = {
        {"2.0 Mesa 22.3.6", true, ""},
        {"2.1", true, ""},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true, ""},
        {"10.0 future", true, ""},
        {"1.5 Mesa 22.3.6", false, "too old"},
        {"1.1", false, "too old"},
        {"OpenGL ES 3.2 Mesa 22.3.6", false, "OpenGL ES"},
        {"", false, "unreadable"},
        {"two point one", false, "unreadable"},
        {nullptr, false, "no current OpenGL context"},
    };
    for (const version_case& c : cases) {
        // The error text is new for each case, so a message left by an earlier refusal cannot
        // satisfy a later one.
        std::string error;
        const char* shown = c.version ? c.version : "(null)";
        EXPECT_EQ(check_gl_version(c.version, error), c.accepted) << shown;
        if (c.accepted) {
            EXPECT_TRUE(error.empty()) << shown << ": " << error;
        } else {
            EXPECT_NE(error.find(c.reason_mentions), std::string::npos) << shown << ": " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << shown << ": " << error;
        }
    }
}

using shader_build = gl_context_test;

// The shader tests build programmes without the full graphics set-up, so they load the OpenGL
// functions here, after SetUp has made a context. The experimental flag makes GLEW fetch entry
// points that the driver does not list among its extensions. Whether loading worked is judged by
// the entry point check. The function returns void because ASSERT needs that, and callers wrap it
// to stop on a failure.
void load_entry_points() {
    glewExperimental = GL_TRUE;
    glewInit();
    const char* missing = missing_gl_entry_point();
    ASSERT_EQ(missing, nullptr) << missing;
}

TEST_F(shader_build, builds_the_light_programme_from_its_exact_sources) {
    ASSERT_NO_FATAL_FAILURE(load_entry_points());
    // The sources as the driver is handed them: their exact lengths, GLSL 1.10 (no version
    // line), lines joined by CR LF and nothing after the last.
    const struct {
        const char* name;
        std::string_view source;
        std::size_t length;
    } sources[] = {{"vertex", LIGHT_VERTEX_SOURCE, 219}, {"fragment", LIGHT_FRAGMENT_SOURCE, 438}};
    for (const auto& c : sources) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.source.size(), c.length);
        for (std::size_t i = 0; i < c.source.size(); ++i) {
            // The two checks together demand that CR and LF occur only as a pair, in that order.
            // The index is tested before the neighbour is read, so a CR at the very end or an LF
            // at the very start fails without reading outside the text.
            if (c.source[i] == '\r') {
                EXPECT_TRUE(i + 1 < c.source.size() && c.source[i + 1] == '\n') << "at " << i;
            }
            if (c.source[i] == '\n') {
                EXPECT_TRUE(i > 0 && c.source[i - 1] == '\r') << "at " << i;
            }
            EXPECT_NE(c.source[i], '\0') << "at " << i;
        }
        EXPECT_EQ(c.source.back(), '}');
        EXPECT_EQ(c.source.find("#version"), std::string_view::npos);
    }

    unsigned program = 0;
    std::string error;
    ASSERT_TRUE(build_program(LIGHT_VERTEX_SOURCE, LIGHT_FRAGMENT_SOURCE, program, error)) << error;
    EXPECT_NE(program, 0u);
    EXPECT_TRUE(error.empty()) << error;

    // The lengths are passed, not found by a terminator: sources cut out of a longer text
    // with junk right after them still build.
    const std::string vertex_then_junk = std::string(LIGHT_VERTEX_SOURCE) + "#junk that is not GLSL";
    // The views cut below point into these two strings, so the strings must outlive the build
    // call. Read up to a terminator instead, the source would include the junk and fail to
    // compile.
    const std::string fragment_then_junk = std::string(LIGHT_FRAGMENT_SOURCE) + "}}}{{{";
    // Set back to 0 so that the last check cannot pass on the number left by the first build.
    program = 0;
    EXPECT_TRUE(build_program(std::string_view(vertex_then_junk).substr(0, LIGHT_VERTEX_SOURCE.size()),
                              std::string_view(fragment_then_junk).substr(0, LIGHT_FRAGMENT_SOURCE.size()), program,
                              error))
        << error;
    EXPECT_NE(program, 0u);
}

TEST_F(shader_build, reports_a_failing_shader_with_the_drivers_log_on_one_line) {
    ASSERT_NO_FATAL_FAILURE(load_entry_points());
    struct failing_case {
        const char* what;
        std::string_view vertex, fragment;
        const char* stage;     // the start of the error line
        const char* from_log;  // a word only the driver's log can have put there
    };
    // The first two cases fail in compiling, one for each stage. In the third, the fragment shader
    // is valid by itself and compiles, and the absent main only shows when the programme is
    // linked, so it takes the other error path.
    const failing_case cases[] = {
        {"undeclared name in the vertex shader", "void main(void) {\r\n gl_Position = nedor_undeclared_point;\r\n}",
         LIGHT_FRAGMENT_SOURCE, "the vertex shader does not compile", "nedor_undeclared_point"},
        {"undeclared name in the fragment shader", LIGHT_VERTEX_SOURCE,
         "void main(void) {\n gl_FragColor = nedor_undeclared_colour;\n}\n", "the fragment shader does not compile",
         "nedor_undeclared_colour"},
        {"fragment shader without main", LIGHT_VERTEX_SOURCE,
         "uniform float falloff;\nfloat half_falloff() { return falloff * 0.5; }\n",
         "the shader programme does not link", "main"},
    };
    for (const failing_case& c : cases) {
        // An arbitrary number other than 0, so that the check below notices any write to the
        // output, even one that sets it to 0.
        unsigned program = 77;
        std::string error;
        EXPECT_FALSE(build_program(c.vertex, c.fragment, program, error)) << c.what;
        EXPECT_EQ(program, 77u) << c.what << ": no programme is handed out";
        // Searching backwards from position 0 can only match at the very start, so the message
        // must begin with the stage that failed.
        EXPECT_EQ(error.rfind(c.stage, 0), 0u) << c.what << ": " << error;
        // The undeclared names occur only in the shader texts of the cases, so finding one in the
        // message shows that the driver's log was carried over.
        EXPECT_NE(error.find(c.from_log), std::string::npos) << c.what << ": " << error;
        // Driver logs commonly span or end in line breaks, so they have to be folded before they
        // reach the message.
        EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace nedor::test
