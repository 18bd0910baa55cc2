// Whole games, headless, through the real frame: a scripted game pinned by a hash of its
// final state, and a soak of many games with random clicks. The board's invariants are
// checked after every frame.
#include <pcg_random.hpp>

#include "board_fixture.h"
#include "game/clearing.h"
#include "game/headless_game.h"

namespace nedor::testing {
namespace {

class WholeGame : public ::testing::Test {
protected:
    headless_game game;
    game_state& gs = game.gs;
    input_counters& input = game.input;
    random_source& rng = game.rng;
    long frames = 0;

    void frame() {
        game.frame();
        ++frames;
        check_invariants();
    }

    void click(int x, int y) { game.click(x, y); }

    bool playing() const { return !gs.title_mode && (!gs.no_moves || gs.spawn_active); }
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

    void check_invariants() {
        int count[GRID_COLUMNS] = {};
        int previous_x = -1, previous_y = -1;
        bool ordered = true;
        gs.tile_list.each([&](const tiles& t) {
            ordered = ordered && (t.slot_x > previous_x || (t.slot_x == previous_x && t.slot_y >= previous_y));
            previous_x = t.slot_x;
            previous_y = t.slot_y;
            ASSERT_GE(t.slot_x, 1);
            ASSERT_LE(t.slot_x, 9);
            ASSERT_FALSE(t.off_board);
            ++count[t.slot_x];
        });
        ASSERT_TRUE(ordered) << "tile_list out of order in frame " << frames;
        gs.vanish_list.each([&](const tiles& t) {
            ASSERT_TRUE(t.off_board);
            ASSERT_FALSE(gs.tile_list.contains(&t)) << "a tile in two lists";
            ASSERT_EQ(t.neighborslist.count(), 0u);
        });
        for (int c = 1; c <= 9; ++c) {
            // 14 only in the one documented case; never more.
            ASSERT_LE(count[c], 14) << "column " << c << " in frame " << frames;
            if (playing() && settled() && !gs.resort) {
                ASSERT_EQ(gs.column_top[c] < 0, count[c] == 0) << "column " << c << " in frame " << frames;
                if (count[c] > 0) {
                    ASSERT_EQ(gs.column_top[c], count[c] - 1) << "column " << c;
                }
            }
        }
        ASSERT_EQ(gs.column_top[0], 0);
    }

    void run_until(const std::function<bool()>& done, long limit) {
        for (long i = 0; i < limit && !done(); ++i) {
            frame();
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(done()) << "gave up after " << limit << " frames; title " << int(gs.title_mode) << " no_moves " << gs.no_moves << " spawn " << int(gs.spawn_active) << " flash " << gs.level_flash << " panel " << gs.panel_y << " landed " << int(gs.panel_landed) << " tiles " << gs.tile_list.count() << " presses " << input.left_presses;
    }

    static std::uint64_t mix(std::uint64_t h, std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
        return h;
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
        if (!gs.spawn_active && settled() && input.left_presses == 0) {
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

    std::uint64_t h = 14695981039346656037ull;
    h = mix(h, final_score);
    h = mix(h, gs.level);
    h = mix(h, clicks);
    h = mix(h, frames);
    h = mix(h, gs.highlight_row);
    for (int s : gs.high_scores) h = mix(h, s);
    gs.tile_list.each([&](const tiles& t) { h = mix(h, t.typ); });
    // Pinned: any change to a rule, a constant, the order of random draws or the
    // generator shows here.
    EXPECT_EQ(final_score, 5596) << "final score";
    EXPECT_EQ(h, 0x714be70e008b24b5u) << std::hex << "state hash 0x" << h;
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
        int level;            // the level played
        int colour;           // the one colour it drops
        int next;             // the level the clear leads to
        color flash;          // the featured colour of the level reached
        color fill_after;     // the featured colour of the level after that one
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

TEST_F(WholeGame, ManyGamesWithRandomClicksKeepTheBoardSound) {
    pcg32 player(20261215u);
    int games = 0;
    while (games < 4 && frames < 400000) {
        // Title: start after a short while.
        for (int i = 0; i < static_cast<int>(player(40)); ++i) frame();
        click(static_cast<int>(player(SCREEN_WIDTH)), static_cast<int>(player(SCREEN_HEIGHT)));
        frame();
        ASSERT_EQ(gs.title_mode, 0);
        // Play: clicks anywhere at random moments, often while tiles still move.
        while (!game_over() && frames < 400000) {
            if (player(6) == 0) click(static_cast<int>(player(SCREEN_WIDTH)), static_cast<int>(player(SCREEN_HEIGHT)));
            frame();
            if (HasFatalFailure()) return;
        }
        // Game over: wait for the table, then leave it. A click left over from play is read
        // as soon as the line lands and leaves the table at once.
        run_until([&] { return gs.panel_landed != 0 || gs.title_mode != 0; }, 400);
        if (HasFatalFailure()) return;
        if (!gs.title_mode) {
            click(10, 10);
            frame();
        }
        ASSERT_EQ(gs.title_mode, 1);
        ++games;
    }
    EXPECT_EQ(games, 4);
    // Vanishing tiles and pop-ups run out by themselves.
    for (int i = 0; i < 500; ++i) frame();
    game.frame_ms = 0;  // the clock stands still: no more decorative drops
    for (int i = 0; i < 500; ++i) frame();
    EXPECT_EQ(gs.vanish_list.count(), 0u);
    EXPECT_EQ(gs.popup_list.count(), 0u);
}

}  // namespace
}  // namespace nedor::testing
