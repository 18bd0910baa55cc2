// Whole games, headless, through the real frame: a scripted game pinned by the hash of its
// final state, the level-up flash that holds off a game over, the wrap from the last
// level to the first, and a few games of the soak. The board's invariants are checked
// after every frame.
#include <functional>

#include "game/clearing.h"
#include "game/headless_game.h"
#include "game/state_hash.h"
#include "game_harness.h"
#include "pins.h"
#include "soak.h"

namespace nedor::testing {
namespace {

class WholeGame : public ::testing::Test {
protected:
    headless_game game;
    game_state& gs = game.gs;
    random_source& rng = game.gs.rng;
    long frames = 0;

    void frame() {
        game.frame();
        ++frames;
        check_invariants();
    }

    void click(int x, int y) { game.click(x, y); }

    bool game_over() const { return game_is_over(gs); }

    bool settled() const { return board_at_rest(gs); }

    // The first clickable tile in list order, or nullptr.
    const tiles* clickable() const {
        const tiles* found = nullptr;
        gs.tile_list.each([&](const tiles& t) {
            if (found == nullptr && t.where != 0) found = &t;
        });
        return found;
    }

    void check_invariants() { ASSERT_EQ(broken_board_invariant(gs), "") << "frame " << frames; }

    void run_until(const std::function<bool()>& done, long limit) {
        for (long i = 0; i < limit && !done(); ++i) {
            frame();
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(done()) << "gave up after " << limit << " frames; title " << int(gs.title_mode) << " no_moves "
                            << gs.no_moves << " spawn " << int(gs.spawn_active) << " flash " << gs.level_flash
                            << " panel " << gs.panel_y << " landed " << int(gs.panel_landed) << " tiles "
                            << gs.tile_list.count() << " presses " << gs.untaken.left_presses;
    }
};

TEST_F(WholeGame, AScriptedGameEndsInAKnownState) {
    // Title screen, then a click starts the game.
    for (int i = 0; i < 30; ++i) frame();
    click(300, 400);
    frame();
    ASSERT_EQ(gs.title_mode, 0);

    // Refill, then clear the first group in list order each time the board is at rest.
    run_until([&] { return !gs.spawn_active && settled(); }, 2000);
    ASSERT_EQ(gs.tile_list.count(), 117u);
    int clicks = 0;
    int score_before = 0;
    bool saw_refill_from_a_big_group = false;
    while (!game_over() && frames < 200000) {
        if (!gs.spawn_active && settled() && !game.press_waiting()) {
            const tiles* t = clickable();
            if (t != nullptr) {
                click(static_cast<int>(t->pos.x), static_cast<int>(t->pos.y));
                ++clicks;
                score_before = gs.score;
                frame();
                if (HasFatalFailure()) return;
                EXPECT_GT(gs.score, score_before) << "a click on a linked tile of a board at rest scores";
                if (gs.score - score_before >= group_points(7) && gs.spawn_active) saw_refill_from_a_big_group = true;
                continue;
            }
        }
        frame();
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(game_over());
    const auto table_before = gs.high_scores;
    EXPECT_GT(clicks, 10);
    EXPECT_TRUE(saw_refill_from_a_big_group);
    const int final_score = gs.score;

    // Game over: the line falls and lands; the score enters the table once.
    run_until([&] { return gs.panel_landed != 0; }, 200);
    EXPECT_EQ(gs.tile_list.count(), 0u);
    EXPECT_EQ(gs.scores_entered, 1);
    int expected_row = 0;
    while (expected_row < 10 && !(final_score > table_before[expected_row])) ++expected_row;
    if (expected_row < 10) {
        EXPECT_EQ(gs.highlight_row, expected_row);
        EXPECT_EQ(gs.high_scores[expected_row], final_score);
    }

    // A click returns to the title; a second click starts the next game.
    click(300, 400);
    frame();
    EXPECT_EQ(gs.title_mode, 1);
    EXPECT_EQ(gs.score, 0);
    for (int i = 0; i < 20; ++i) frame();
    click(300, 400);
    frame();
    EXPECT_EQ(gs.title_mode, 0);
    run_until([&] { return !gs.spawn_active && settled(); }, 2000);
    EXPECT_EQ(gs.tile_list.count(), 117u);

    // Pinned: any change to a rule, a constant, the order of random draws or the
    // generator shows here.
    // (tests/pins/pins.txt)
    EXPECT_EQ(pins::text(final_score), pins::pinned("whole_game.final_score", pins::text(final_score)));
    EXPECT_EQ(pins::text(clicks), pins::pinned("whole_game.clicks", pins::text(clicks)));
    EXPECT_EQ(pins::text(frames), pins::pinned("whole_game.frames", pins::text(frames)));
    EXPECT_EQ(pins::hex(state_hash(gs)), pins::pinned("whole_game.state_hash", pins::hex(state_hash(gs))));
}

TEST_F(WholeGame, ALevelUpFlashStillFadingHoldsOffTheGameOver) {
    // The last group went in the frame of a level-up: the flash owes the board a refill.
    gs.title_mode = 0;
    gs.game_started = 1;
    for (int c = 1; c <= 9; ++c) gs.column_top[c] = -1;
    for (int c = 1; c <= 9; ++c) {
        tiles* t = tiles::Create(gs, rng, c, 0, vec2d::Create(TILE_SIZE, TILE_SIZE), WHITE,
                                 static_cast<std::uint8_t>(1 + c % 2 + 2 * (c % 3 == 0)), 0.2f);
        t->pos.y = rest_y(0);
    }
    gs.level = 2;
    gs.level_goal = 100;
    gs.level_flash = 1.0f;
    gs.panel_y = 15;
    gs.panel_return = 0;
    const float panel_y = gs.panel_y;
    int frames_to_refill = 0;
    while (!gs.spawn_active && frames_to_refill < 400) {
        frame();
        ASSERT_TRUE(gs.no_moves);
        ASSERT_EQ(gs.tile_list.count(), 9u) << "no tile is sent away";
        ASSERT_EQ(gs.panel_y, panel_y) << "no game-over line falls";
        ++frames_to_refill;
    }
    EXPECT_EQ(frames_to_refill, 342);
    run_until([&] { return !gs.spawn_active && settled(); }, 2000);
    EXPECT_EQ(gs.tile_list.count(), 117u);
    EXPECT_EQ(gs.scores_entered, 0);
}

// The colours of the level meter in a recorded frame: its fill (the first capsule drawn
// at the meter's x) and the level-up flash's round light at its top.
struct meter_colours {
    bool fill_drawn = false, flash_drawn = false;
    color fill, flash;
};

meter_colours meter_of(const recording_backend& rec) {
    meter_colours m;
    for (const recorded_quad& q : rec.quads()) {
        const recorded_vertex& v = q.corner[0];
        if (!m.fill_drawn && v.x == SCREEN_WIDTH - 68) {
            m.fill_drawn = true;
            m.fill = color{v.r, v.g, v.b};
        }
        if (v.x == SCREEN_WIDTH - 90 && v.y == 5) {
            m.flash_drawn = true;
            m.flash = color{v.r, v.g, v.b};
        }
    }
    return m;
}

void expect_same_colour(const color& got, const color& want, const char* what) {
    EXPECT_EQ(got.r, want.r) << what;
    EXPECT_EQ(got.g, want.g) << what;
    EXPECT_EQ(got.b, want.b) << what;
}

TEST_F(WholeGame, TheLastLevelLeadsBackToTheFirstWithItsGoalAndQuota) {
    // A game at level 27 as a level-up leaves it: goal 100 and a fresh quota of 50. Level
    // 27 drops only green, so its refill makes one group of the whole board.
    click(300, 400);
    frame();
    ASSERT_EQ(gs.title_mode, 0);
    gs.level = 27;
    gs.level_goal = 100;
    gs.color_quota = 50;

    // Each level is played through: the refill, one click that clears the whole board
    // (117 tiles, past the goal of 100), and the frame of the level-up that follows.
    struct level_case {
        int level;         // the level played
        int colour;        // the one colour it drops
        int next;          // the level the clear leads to
        color flash;       // the featured colour of the level reached
        color fill_after;  // the featured colour of the level after that one
    };
    const level_case levels[] = {
        {27, 7, 28, CYAN, PURPLE},  // after level 28 the meter shows level 1's colour
        {28, 2, 1, PURPLE, YELLOW},
    };
    int score = 0;
    for (const level_case& c : levels) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(game.settle(3000));
        ASSERT_EQ(gs.tile_list.count(), 117u);
        gs.tile_list.each([&](const tiles& t) { ASSERT_EQ(t.typ, c.colour); });
        EXPECT_EQ(gs.color_quota, 0) << "every drop was of the featured colour, 50 of them spent the quota";

        const tiles* t = gs.tile_list.first();
        click(static_cast<int>(t->pos.x), static_cast<int>(t->pos.y));
        frame();
        score += group_points(117);
        ASSERT_EQ(gs.score, score);
        ASSERT_EQ(gs.level_points, 117);
        ASSERT_EQ(gs.level, c.level) << "the level check comes before the click in a frame";

        recording_backend rec;
        game.frame(rec);
        ++frames;
        check_invariants();
        EXPECT_EQ(gs.level, c.next);
        EXPECT_EQ(gs.level_goal, 100);
        EXPECT_EQ(gs.level_points, 0);
        EXPECT_FLOAT_EQ(gs.level_flash, 0.98f);
        // The quota starts again at 50; this frame's drop, of the new level's colours,
        // may have spent one of it.
        EXPECT_GE(gs.color_quota, 49);
        const meter_colours meter = meter_of(rec);
        ASSERT_TRUE(meter.flash_drawn);
        ASSERT_TRUE(meter.fill_drawn);
        expect_same_colour(meter.flash, c.flash, "the flash, in the featured colour of the level reached");
        expect_same_colour(meter.fill, c.fill_after, "the fill, in the featured colour of the level after it");
        ASSERT_EQ(rec.texts_reading(std::to_string(c.next)).size(), 1u) << "the level number";
    }

    // Level 1 again, but not a new game: the goal stays 100 and the quota favours purple,
    // its featured colour, over blue and cyan until 50 purple tiles have dropped.
    ASSERT_TRUE(game.settle(3000));
    ASSERT_EQ(gs.tile_list.count(), 117u);
    int count[4] = {};
    gs.tile_list.each([&](const tiles& t) {
        ASSERT_GE(t.typ, 1);
        ASSERT_LE(t.typ, 3);
        ++count[t.typ];
    });
    EXPECT_GE(count[3], 50);
    EXPECT_GT(count[3], count[1]);
    EXPECT_GT(count[3], count[2]);
    EXPECT_EQ(gs.color_quota, 0);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.level_goal, 100);
    EXPECT_EQ(gs.score, 2 * group_points(117));
}

// A few games of the soak: a hostile player's clicks at random places and moments, with
// the board's invariants checked after every frame. Games past those the soak's own slices
// play (0 to 999), so that they add to what the soak sees.
TEST(WholeGames, AFewSoakGamesKeepEveryInvariant) {
    soak::options opt;
    opt.games = 4;
    opt.first_game = 1000;
    opt.late_level_every = 2;
    soak::totals sum;
    soak::failure failed;
    ASSERT_TRUE(soak::run(opt, sum, failed)) << "game " << failed.game << ", frame " << failed.frame << ": "
                                             << failed.what << "\nreplay: " << soak::replay_command(opt, failed);
    EXPECT_EQ(sum.games, 4);
    EXPECT_GT(sum.clears, 40);
}

}  // namespace
}  // namespace nedor::testing
