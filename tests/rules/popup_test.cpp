// Score pop-ups: where they start, one move, their drift, their end in the 90th move
// while the pass walks the list, and the order they are drawn in.
#include <gtest/gtest.h>

#include <ostream>

#include "game_harness.h"

namespace nedor {
namespace {

using testing::game_harness;

// One frame's pop-up step, entered as the frame enters it: no programme, additive.
std::vector<recorded_text> pass(game_harness& h) {
    // Clearing first makes the returned texts those of this pass alone. The programme and blend
    // are then set anew, so a pass does not depend on the state in which the one before ended.
    h.gl.clear();
    h.gl.use_light_program(false);
    h.gl.set_blend(blend_mode::additive);
    popup_pass(h.gs, h.gl);
    return h.gl.texts();
}

// Plain pointers in list order that do not keep a pop-up alive; fetch them again after a pass that
// may have removed one.
std::vector<destroy_display*> popups(const game_state& gs) {
    std::vector<destroy_display*> out;
    gs.popup_list.each([&](destroy_display& d) { out.push_back(&d); });
    return out;
}

// One digit shifts the start by 20 in both axes, and 0 counts as one digit. 10 shifts by 40, and
// so does 336: a third digit adds nothing.
struct create_case {
    int num;
    float x, y;  // expected pos for a click at (300, 400)
};

// googletest finds this by argument type and uses it to print the parameter in its messages.
std::ostream& operator<<(std::ostream& os, const create_case& c) { return os << "num " << c.num; }

class PopupCreate : public ::testing::TestWithParam<create_case> {};

TEST_P(PopupCreate, StartsUpAndLeftOfTheClickByDigitCount) {
    game_harness h;
    destroy_display::Create(h.gs, 3, vec2d::Create(10, 10));  // an earlier one stays first
    const vec2d click = vec2d::Create(300, 400);
    destroy_display* d = destroy_display::Create(h.gs, GetParam().num, click);
    EXPECT_EQ(d->num, GetParam().num);
    EXPECT_FLOAT_EQ(d->pos.x, GetParam().x);
    EXPECT_FLOAT_EQ(d->pos.y, GetParam().y);
    EXPECT_FLOAT_EQ(d->age, 1);
    EXPECT_EQ(d->vel, 0);
    const std::vector<destroy_display*> all = popups(h.gs);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.back(), d);
}

INSTANTIATE_TEST_SUITE_P(Popup, PopupCreate,
                         ::testing::Values(create_case{9, 280, 380}, create_case{10, 260, 360},
                                           create_case{0, 280, 380}, create_case{336, 260, 360}));

// The recorded text shows the values from before the move, the fields those from after it: drawn
// at (100, 500) with alpha 1, then left at (100.75, 498) with age 0.95.
TEST(PopupMove, DrawsWhereItStoodThenRisesDriftsAndAges) {
    game_harness h;
    destroy_display* d = destroy_display::Create(h.gs, 7, vec2d::Create(120, 520));
    ASSERT_FLOAT_EQ(d->pos.x, 100);
    ASSERT_FLOAT_EQ(d->pos.y, 500);
    d->move(h.gs, h.gl);
    std::vector<recorded_text> t = h.gl.texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "7");
    EXPECT_FLOAT_EQ(t[0].left, 100);  // not centred
    EXPECT_FLOAT_EQ(t[0].top, 500);
    EXPECT_FLOAT_EQ(t[0].scale(), 1);
    EXPECT_FLOAT_EQ(t[0].r, 1);
    EXPECT_FLOAT_EQ(t[0].g, 1);
    EXPECT_FLOAT_EQ(t[0].b, 1);
    EXPECT_FLOAT_EQ(t[0].a, 1);
    EXPECT_FLOAT_EQ(d->pos.x, 100.75f);
    EXPECT_FLOAT_EQ(d->pos.y, 498);
    EXPECT_FLOAT_EQ(d->age, 0.95f);

    h.gl.clear();
    // The last argument shifts the text down: 498 + 5 = 503. Alpha is the age, and the scale grows
    // as the age falls: 2 - 0.95 = 1.05. The tolerance is tight enough to rule out 1 / 0.95, about
    // 1.0526.
    d->draw(h.gl, BLACK, 5);
    t = h.gl.texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_FLOAT_EQ(t[0].left, 100.75f);
    EXPECT_FLOAT_EQ(t[0].top, 503);
    EXPECT_NEAR(t[0].scale(), 1.05f, 1e-5f);
    EXPECT_FLOAT_EQ(t[0].r, 0);
    EXPECT_FLOAT_EQ(t[0].a, 0.95f);
}

TEST(PopupMove, DriftsTowardTheMiddle) {
    game_harness h;
    destroy_display* right = destroy_display::Create(h.gs, 1, vec2d::Create(420, 420));   // x 400
    destroy_display* left = destroy_display::Create(h.gs, 1, vec2d::Create(120, 420));    // x 100
    destroy_display* middle = destroy_display::Create(h.gs, 1, vec2d::Create(270, 420));  // x 250
    // Ten moves are enough to show the direction. The strict bounds also require that neither side
    // reaches or crosses x 250, where a pop-up has no drift at all.
    for (int n = 0; n < 10; ++n) pass(h);
    EXPECT_LT(right->pos.x, 400);
    EXPECT_GT(right->pos.x, 250);
    EXPECT_GT(left->pos.x, 100);
    EXPECT_LT(left->pos.x, 250);
    EXPECT_FLOAT_EQ(middle->pos.x, 250);
}

TEST(PopupPass, RemovedInThe90thMoveAfterItsBlackDrawWithoutAnAdditiveDraw) {
    game_harness h;
    // Two digits shift the start to (300, 660), so a rise of about 601 ends near y 59.
    destroy_display::Create(h.gs, 42, vec2d::Create(340, 700));
    // Hold it ourselves to look at it after the list lets it go.
    const popup_handle held = h.gs.popup_list.handle_of(popups(h.gs).front());
    const float start_y = held->pos.y;
    // A living pop-up gives three texts in each pass: white from its move, the black shadow, then
    // an additive white one.
    for (int n = 1; n <= 89; ++n) {
        const std::vector<recorded_text> t = pass(h);
        ASSERT_EQ(h.gs.popup_list.count(), 1u) << "pass " << n;
        ASSERT_EQ(t.size(), 3u) << "pass " << n;
    }
    // The age shrinks by a factor of 0.95 in each move: 0.95^89 is about 0.0104, still above the
    // limit of 0.01, and 0.95^90 is about 0.0099, below it. Changing either number changes the
    // move in which a pop-up ends.
    EXPECT_GE(held->age, 0.01f);
    const std::vector<recorded_text> t = pass(h);
    EXPECT_TRUE(h.gs.popup_list.empty());
    EXPECT_LT(held->age, 0.01f);
    // The missing third text is the additive one: the pop-up has left the list before those are
    // drawn.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].blend, blend_mode::normal);  // the move's white draw
    EXPECT_FLOAT_EQ(t[0].r, 1);
    EXPECT_EQ(t[1].blend, blend_mode::normal);  // the black shadow, still drawn
    EXPECT_FLOAT_EQ(t[1].r, 0);
    EXPECT_FALSE(t[1].light_program);
    // The rise speeds up as it goes: 90 moves at the first move's 2 pixels would cover only 180.
    EXPECT_NEAR(start_y - held->pos.y, 601, 1);  // its whole rise
    EXPECT_TRUE(pass(h).empty());
}

TEST(PopupPass, DrawsInCreationOrderInEachPass) {
    game_harness h;
    destroy_display::Create(h.gs, 1, vec2d::Create(100, 300));
    destroy_display::Create(h.gs, 22, vec2d::Create(300, 300));
    destroy_display::Create(h.gs, 333, vec2d::Create(500, 300));
    const std::vector<recorded_text> t = pass(h);
    std::vector<std::string> words;
    std::vector<float> reds;
    std::vector<blend_mode> blends;
    for (const recorded_text& d : t) {
        words.push_back(d.text);
        reds.push_back(d.r);
        blends.push_back(d.blend);
    }
    // The list is walked twice: first a white and black pair for each pop-up with normal blending,
    // then one additive text for each. All shadows therefore lie beneath all additive texts.
    EXPECT_EQ(words, (std::vector<std::string>{"1", "1", "22", "22", "333", "333", "1", "22", "333"}));
    EXPECT_EQ(reds, (std::vector<float>{1, 0, 1, 0, 1, 0, 1, 1, 1}));
    const blend_mode n = blend_mode::normal, a = blend_mode::additive;
    EXPECT_EQ(blends, (std::vector<blend_mode>{n, n, n, n, n, n, a, a, a}));
}

TEST(PopupPass, OneEndingMidWalkLeavesTheLaterOnesUndisturbed) {
    game_harness h;
    destroy_display::Create(h.gs, 5, vec2d::Create(100, 700));
    for (int n = 0; n < 45; ++n) pass(h);
    destroy_display::Create(h.gs, 66, vec2d::Create(400, 700));
    // The first pop-up now has 45 + 44 = 89 moves behind it and the second 44, so the next pass
    // ends the first while the second still has half its life left.
    for (int n = 0; n < 44; ++n) pass(h);
    const std::vector<recorded_text> t = pass(h);  // the first one's 90th move
    std::vector<std::string> words;
    for (const recorded_text& d : t) words.push_back(d.text);
    // The ending pop-up still gives its pair, and the one after it is neither skipped nor drawn
    // twice: a pair and one additive text, as in any other pass.
    EXPECT_EQ(words, (std::vector<std::string>{"5", "5", "66", "66", "66"}));
    ASSERT_EQ(h.gs.popup_list.count(), 1u);
    EXPECT_EQ(popups(h.gs).front()->num, 66);
}

}  // namespace
}  // namespace nedor
