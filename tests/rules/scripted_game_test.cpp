// A scripted game, pinned: two games from the title through 26 level-ups, two game overs,
// the table and the title twice end in a known state, and every frame of it draws a known
// picture. The state hash covers what the rules keep; the drawing is pinned by a hash of
// every frame's draw list, so a change that only moves what is drawn (a shadow's offset,
// a step drawn in another step's state) fails here too. The scenes the picture tests and
// the benchmarks draw are pinned the same way.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "draw/recording_backend.h"
#include "game/headless_game.h"
#include "game/state_hash.h"
#include "pins.h"
#include "scenes.h"

namespace nedor {
namespace {

// Two games from the title: the largest group at every rest until level 3, then the
// smallest until no group is left; the score line lands, a click leaves the table, and
// after a while on the title the next game starts. Every frame is drawn into a recording.
// A drawing pinned frame by frame: every frame's draw list added to one hash, and the texts
// drawn with the light programme on counted (there must be none).
struct drawing_pin {
    fnv_hash drawing;
    int texts_in_light = 0;

    void add(const recording_backend& rec) {
        hash_calls(drawing, rec.calls());
        for (const recorded_text& t : rec.texts())
            if (t.light_program) ++texts_in_light;
    }
};

TEST(ScriptedGame, ThroughLevelsTwoGameOversTheTableAndTheTitleTwice) {
    headless_game g;
    recording_backend rec;
    drawing_pin pin;
    int level_ups = 0, flashes = 0, game_overs = 0, tables = 0, titles = 0, last_level = 1;
    long frames = 0;
    auto frame = [&] {
        const bool was_over = game_is_over(g.gs);
        const bool was_landed = g.gs.panel_landed;
        const bool was_title = g.gs.title_mode;
        const bool had_flash = g.gs.level_flash != 0;
        rec.clear();
        g.frame(rec);
        ++frames;
        pin.add(rec);
        if (g.gs.level == last_level + 1 || (last_level == 28 && g.gs.level == 1 && g.gs.level_flash != 0)) ++level_ups;
        last_level = g.gs.level;
        if (!had_flash && g.gs.level_flash != 0) ++flashes;
        if (!was_over && game_is_over(g.gs)) ++game_overs;
        if (!was_landed && g.gs.panel_landed) ++tables;
        if (!was_title && g.gs.title_mode) ++titles;
    };
    for (int i = 0; i < 30; ++i) frame();
    for (int round = 0; round < 2; ++round) {
        g.click(300, 400);
        frame();
        ASSERT_EQ(g.gs.title_mode, 0);
        while (!game_is_over(g.gs) && frames < 200000) {
            if (g.settled() && !g.press_waiting()) {
                if (const tiles* t = scenes::pick_group(g.gs, g.gs.level < 3))
                    g.click(static_cast<int>(t->pos.x), static_cast<int>(t->pos.y));
            }
            frame();
        }
        ASSERT_TRUE(game_is_over(g.gs)) << "round " << round << " never ended";
        while (!g.gs.panel_landed && frames < 200000) frame();
        for (int i = 0; i < 30 && !g.gs.title_mode; ++i) frame();
        if (!g.gs.title_mode) {  // a press left over from play may have left the table already
            g.click(10, 10);
            frame();
        }
        ASSERT_EQ(g.gs.title_mode, 1) << "round " << round;
        for (int i = 0; i < 200; ++i) frame();
    }
    EXPECT_GE(level_ups, 4) << "two level-ups a game at least";
    EXPECT_EQ(flashes, level_ups);
    EXPECT_EQ(game_overs, 2);
    EXPECT_EQ(tables, 2);
    EXPECT_EQ(titles, 2);
    EXPECT_EQ(pin.texts_in_light, 0) << "text is drawn with no programme, never with the light programme";
    // Pinned: any change to a rule, a constant, the order of random draws or the state
    // that a frame leaves shows in the state; any change to what a frame draws, in the
    // drawing.
    // (tests/pins/pins.txt)
    EXPECT_EQ(pins::text(frames), pins::pinned("scripted_game.frames", pins::text(frames)));
    EXPECT_EQ(pins::text(level_ups), pins::pinned("scripted_game.level_ups", pins::text(level_ups)));
    std::string ranked;
    for (const int score : g.gs.high_scores) ranked += (ranked.empty() ? "" : ",") + pins::text(score);
    EXPECT_EQ(ranked, pins::pinned("scripted_game.high_scores", ranked)) << "both games' scores ranked";
    EXPECT_EQ(pins::hex(state_hash(g.gs)), pins::pinned("scripted_game.state_hash", pins::hex(state_hash(g.gs))));
    EXPECT_EQ(pins::hex(pin.drawing.value()), pins::pinned("scripted_game.drawing", pins::hex(pin.drawing.value())));
}

// Every frame of the scripted scenes, the ones between scenes too.
TEST(ScriptedScenes, DrawAPinnedPictureInEveryFrame) {
    struct pinning final : scenes::scene_watcher {
        recording_backend rec;
        drawing_pin pin;
        long frames = 0;
        draw_api* canvas() override {
            rec.clear();
            return &rec;
        }
        void frame_done(const scenes::scene_info*, game_driver&) override {
            pin.add(rec);
            ++frames;
        }
    } watch;
    scenes::play_scenes(watch);
    EXPECT_EQ(watch.pin.texts_in_light, 0);
    EXPECT_EQ(pins::text(watch.frames), pins::pinned("scripted_scenes.frames", pins::text(watch.frames)));
    EXPECT_EQ(pins::hex(watch.pin.drawing.value()),
              pins::pinned("scripted_scenes.drawing", pins::hex(watch.pin.drawing.value())));
}

}  // namespace
}  // namespace nedor
