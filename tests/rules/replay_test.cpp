// Recorded games play again bit for bit. A soak game's frames (its input as one value a
// frame, and the hash of the whole state after it) replay on a fresh game with every
// state equal; a record survives being written as text and read back; one press moved
// shows in the hashes from its frame on; bad text is refused with a reason. And a
// scripted game through level-ups, a flash, two game overs, the table and the title
// twice ends in a pinned state.
#include <gtest/gtest.h>

#include <array>

#include "game/board.h"
#include "game/headless_game.h"
#include "game/replay.h"
#include "game/state_hash.h"
#include "scenes.h"
#include "soak.h"

namespace nedor {
namespace {

TEST(Replay, ASoakGamePlaysAgainBitForBit) {
    const recorded_game record = soak::record_game(20261215, 3);
    ASSERT_GT(record.inputs.size(), 1000u);
    ASSERT_EQ(record.hashes.size(), record.inputs.size());
    headless_game fresh;
    const replay_result r = replay(record, fresh);
    EXPECT_EQ(r.frames, static_cast<long>(record.inputs.size()));
    EXPECT_EQ(r.first_mismatch, -1);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(state_hash(fresh.gs), record.hashes.back());
}

TEST(Replay, TheRecordSurvivesText) {
    const recorded_game record = soak::record_game(20261215, 1);
    recorded_game back;
    std::string error;
    ASSERT_TRUE(read_record(write_record(record), back, error)) << error;
    EXPECT_EQ(back.start_clock_ms, record.start_clock_ms);
    EXPECT_EQ(back.inputs, record.inputs);
    EXPECT_EQ(back.hashes, record.hashes);
}

TEST(Replay, APressOneFrameLaterShowsFromThatFrameOn) {
    recorded_game record = soak::record_game(20261215, 2);
    std::size_t press = 0;  // the click that starts the game
    while (press + 1 < record.inputs.size() && record.inputs[press].left_presses == 0) ++press;
    ASSERT_LT(press + 1, record.inputs.size());
    std::swap(record.inputs[press].left_presses, record.inputs[press + 1].left_presses);
    headless_game fresh;
    const replay_result r = replay(record, fresh);
    EXPECT_EQ(r.first_mismatch, static_cast<long>(press)) << "the game starts a frame later";
}

TEST(Replay, ReplayStopsWhereTheGameEnded) {
    recorded_game record;
    record.start_clock_ms = 5;
    for (int i = 0; i < 10; ++i) {
        frame_input in;
        in.clock_ms = 5 + 16 * i;
        in.escape_presses = i == 6 ? 1 : 0;
        record.inputs.push_back(in);
    }
    headless_game fresh;
    const replay_result r = replay(record, fresh);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.frames, 7);
}

struct bad_text {
    const char* name;
    const char* text;
};

class ReplayRefuses : public testing::TestWithParam<bad_text> {};

TEST_P(ReplayRefuses, TextThatIsNotARecord) {
    recorded_game record;
    std::string error;
    EXPECT_FALSE(read_record(GetParam().text, record, error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReplayRefuses,
    testing::Values(bad_text{"empty", ""}, bad_text{"another_file", "P6 600 800 255\n"},
                    bad_text{"no_start_clock", "nedor-record 1 start\n"},
                    bad_text{"words_for_numbers", "nedor-record 1 start 3\n1 2 three 0 0 19\n"},
                    bad_text{"hashes_on_some_frames", "nedor-record 1 start 3\n1 2 0 0 0 3 00000000000000aa\n1 2 0 0 0 19\n"}),
    [](const testing::TestParamInfo<bad_text>& p) { return std::string(p.param.name); });

// Two games from the title: the largest group at every rest until level 3, then the
// smallest until no group is left; the score line lands, a click leaves the table, and
// after a while on the title the next game starts.
TEST(ScriptedGame, ThroughLevelsTwoGameOversTheTableAndTheTitleTwice) {
    headless_game g;
    int level_ups = 0, flashes = 0, game_overs = 0, tables = 0, titles = 0, last_level = 1;
    long frames = 0;
    auto frame = [&] {
        const bool was_over = game_is_over(g.gs);
        const bool was_landed = g.gs.panel_landed;
        const bool was_title = g.gs.title_mode;
        const bool had_flash = g.gs.level_flash != 0;
        g.frame();
        ++frames;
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
            if (g.settled() && g.input.left_presses == 0) {
                if (const tiles* t = scenes::pick_group(g.gs, g.gs.level < 3)) g.click(static_cast<int>(t->pos.x), static_cast<int>(t->pos.y));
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
    // Pinned: any change to a rule, a constant, the order of random draws or the state
    // that a frame leaves shows here.
    EXPECT_EQ(frames, 27775) << "frames";
    EXPECT_EQ(level_ups, 26);
    EXPECT_EQ(g.gs.high_scores, (std::array<int, 10>{10000, 9248, 8000, 6622, 6000, 5000, 4000, 3000, 2000, 1500}))
        << "both games' scores ranked";
    EXPECT_EQ(state_hash(g.gs), 0x595d4ec6e43bdfb7u) << std::hex << "state hash 0x" << state_hash(g.gs);
}

}  // namespace
}  // namespace nedor
