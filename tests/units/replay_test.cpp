// Recorded games play again bit for bit. A soak game's frames (its input as one value a
// frame, and the hash of the whole state after it) replay on a fresh game with every
// state equal; a record survives being written as text and read back; one press moved
// shows in the hashes from its frame on; bad text is refused with a reason; the committed
// records are written again to the byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/game_driver.h"
#include "game/replay.h"
#include "game/state_hash.h"
#include "soak.h"

namespace nedor {
namespace {

TEST(Replay, ASoakGamePlaysAgainBitForBit) {
    const recorded_game record = soak::record_game(20261215, 3);
    ASSERT_GT(record.inputs.size(), 1000u);
    ASSERT_EQ(record.hashes.size(), record.inputs.size());
    game_driver fresh = replay_driver(record);
    const replay_result r = replay(record, fresh);
    EXPECT_EQ(r.frames, static_cast<long>(record.inputs.size()));
    EXPECT_EQ(r.first_mismatch, -1);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(state_hash(fresh.state()), record.hashes.back());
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

// The committed records (a desktop game and a page's) read and written again are the same
// text to the byte: the record is written as it always was.
TEST(Replay, TheCommittedRecordsAreWrittenAsTheyStand) {
    for (const char* name : {"desktop_game.txt", "browser_game.txt"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(NEDOR_RECORDS_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << "cannot read the record";
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        recorded_game record;
        std::string error;
        ASSERT_TRUE(read_record(text, record, error)) << error;
        ASSERT_GT(record.inputs.size(), 500u);
        EXPECT_TRUE(write_record(record) == text);
    }
}

// Each number at the edges of its type, as the record's line has it.
TEST(Replay, TheRecordWritesEveryNumberWhole) {
    recorded_game record;
    record.start_clock_ms = 4294967295u;
    frame_input in;
    in.left_presses = 1;
    in.press_x = -2147483647 - 1;
    in.press_y = 2147483647;
    in.escape_presses = 0;
    in.close_requests = 12;
    in.clock_ms = 4294967295u;
    record.inputs = {in, in};
    record.hashes = {0x00000000000000abull, 0xffffffffffffffffull};
    EXPECT_EQ(write_record(record),
              "nedor-record 2 start 4294967295\n"
              "1 -2147483648 2147483647 0 12 4294967295 00000000000000ab\n"
              "1 -2147483648 2147483647 0 12 4294967295 ffffffffffffffff\n");
    record.hashes.clear();
    EXPECT_EQ(write_record(record),
              "nedor-record 2 start 4294967295\n"
              "1 -2147483648 2147483647 0 12 4294967295\n"
              "1 -2147483648 2147483647 0 12 4294967295\n");
}

TEST(Replay, APressOneFrameLaterShowsFromThatFrameOn) {
    recorded_game record = soak::record_game(20261215, 2);
    std::size_t press = 0;  // the click that starts the game
    while (press + 1 < record.inputs.size() && record.inputs[press].left_presses == 0) ++press;
    ASSERT_LT(press + 1, record.inputs.size());
    std::swap(record.inputs[press].left_presses, record.inputs[press + 1].left_presses);
    game_driver fresh = replay_driver(record);
    const replay_result r = replay(record, fresh);
    EXPECT_EQ(r.first_mismatch, static_cast<long>(press)) << "the game starts a frame later";
}

// The programs stop stepping while the game is still and step again at the next input.
// Replayed that way, by a game driver on a screen skipping every frame a program would
// have slept through, soak games (whose player pauses for seconds at a time) must pass
// through the recorded state at every frame that is played, and so at every input.
TEST(Replay, SleepingThroughStillFramesChangesNothing) {
    long skipped = 0, played = 0;
    for (long soak_game : {1, 4, 6}) {
        SCOPED_TRACE(soak_game);
        const recorded_game record = soak::record_game(20261215, soak_game);
        game_driver game(record.start_clock_ms);
        for (std::size_t i = 0; i < record.inputs.size(); ++i) {
            const frame_input& in = record.inputs[i];
            if (game.still() && in.quiet()) {
                ++skipped;
                continue;
            }
            game.step(in);
            ++played;
            ASSERT_EQ(state_hash(game.state()), record.hashes[i]) << "frame " << i;
        }
    }
    EXPECT_GT(skipped, 1000) << "the games rest long enough to sleep through (" << played << " played)";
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
    game_driver fresh = replay_driver(record);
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
                    bad_text{"an_earlier_version", "nedor-record 1 start 3\n1 2 0 0 0 3\n"},
                    bad_text{"no_start_clock", "nedor-record 2 start\n"},
                    bad_text{"words_for_numbers", "nedor-record 2 start 3\n1 2 three 0 0 19\n"},
                    bad_text{"a_negative_count", "nedor-record 2 start 3\n-1 2 3 0 0 19\n"},
                    bad_text{"a_short_hash", "nedor-record 2 start 3\n1 2 3 0 0 19 abc\n"},
                    bad_text{"a_hash_not_in_hex", "nedor-record 2 start 3\n1 2 3 0 0 19 00000000000000zz\n"},
                    bad_text{"hashes_on_some_frames",
                             "nedor-record 2 start 3\n1 2 0 0 0 3 00000000000000aa\n1 2 0 0 0 19\n"}),
    [](const testing::TestParamInfo<bad_text>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace nedor
