// The OpenGL backend: each drawing call leaves the OpenGL state its name promises.
#include <GL/glew.h>

#include "gl_context.h"
#include "desktop/opengl/gl_backend.h"

namespace nedor::test {
namespace {

class opengl_backend : public gl_context_test {
protected:
    void SetUp() override {
        gl_context_test::SetUp();
        // An ASSERT in the base SetUp only leaves that function, so control comes back here even
        // when no window was opened. Without this check the graphics set-up would run with no
        // current context.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    }
};

// When OpenGL rejects a query it writes nothing, so a failed one returns -12345, which equals no
// value expected here.
GLint get_int(GLenum what) {
    GLint v = -12345;
    glGetIntegerv(what, &v);
    return v;
}

TEST_F(opengl_backend, blend_modes_set_the_games_factors) {
    gl_backend gl(res_);
    struct blend_case {
        blend_mode mode;
        bool enabled;
        GLint source, destination;
    };
    // Switch through every pair of modes so no mode relies on what the one before left.
    const blend_case cases[] = {
        {blend_mode::additive, true, GL_SRC_ALPHA, GL_ONE},
        {blend_mode::normal, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {blend_mode::additive, true, GL_SRC_ALPHA, GL_ONE},
        {blend_mode::off, false, 0, 0},
        {blend_mode::normal, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {blend_mode::off, false, 0, 0},
        {blend_mode::additive, true, GL_SRC_ALPHA, GL_ONE},
    };
    int step = 0;
    for (const blend_case& c : cases) {
        gl.set_blend(c.mode);
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.enabled ? GL_TRUE : GL_FALSE) << "step " << step;
        // With blending off the factors have no effect, so the zeros in the off cases are not
        // compared. The enabled cases check colour and alpha factors alike.
        if (c.enabled) {
            EXPECT_EQ(get_int(GL_BLEND_SRC_RGB), c.source) << "step " << step;
            EXPECT_EQ(get_int(GL_BLEND_DST_RGB), c.destination) << "step " << step;
            EXPECT_EQ(get_int(GL_BLEND_SRC_ALPHA), c.source) << "step " << step;
            EXPECT_EQ(get_int(GL_BLEND_DST_ALPHA), c.destination) << "step " << step;
        }
        ++step;
    }
}

TEST_F(opengl_backend, programme_falloff_and_glyph_texture) {
    gl_backend gl(res_);
    gl.use_light_program(false);
    EXPECT_EQ(get_int(GL_CURRENT_PROGRAM), 0);
    gl.use_light_program(true);
    EXPECT_EQ(get_int(GL_CURRENT_PROGRAM), static_cast<GLint>(res_.light_program));

    // The value is read back from the programme object itself. Zero follows 0.95, so a write that
    // did not happen would still show the old value.
    for (const float falloff : {0.7f, 0.1f, 0.95f, 0.0f}) {
        gl.set_falloff(falloff);
        float got = -1;
        glGetUniformfv(res_.light_program, res_.falloff_location, &got);
        EXPECT_EQ(got, falloff);
    }

    glActiveTexture(GL_TEXTURE1);  // the backend must pick unit 0 itself
    gl.bind_glyph_texture(true);
    // The texture binding query answers for the active unit alone, so the unit is checked first.
    // Unit 1 is made active again before the unbinding, so that call has to choose unit 0 too.
    EXPECT_EQ(get_int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(get_int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(res_.glyph_texture));
    glActiveTexture(GL_TEXTURE1);
    gl.bind_glyph_texture(false);
    EXPECT_EQ(get_int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(get_int(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace nedor::test
