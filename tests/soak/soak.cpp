// The soak's player and what it checks after every frame: the board's invariants
// (board_invariants.h), and what only a watch across frames can tell:
//   - every vanishing tile leaves vanish_list after exactly 459 steps of its animation;
//     every pop-up leaves after exactly 90 moves;
//   - the score equals the sum of the points of the game's clears (each clear shows its
//     points in a new pop-up).
// At the end of a soak the clock stops (no more title drops) and every animation runs
// out: then no tile and no pop-up is alive.
#include "soak.h"

#include <chrono>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include <pcg_random.hpp>

#include "board_invariants.h"
#include "game/frame.h"
#include "game/game_driver.h"
#include "game/state_hash.h"

namespace nedor::soak {

namespace {

constexpr std::uint32_t kFrameMs = 16;
constexpr long kMostFramesAGame = 400000;
constexpr long kVanishingSteps = 459;
constexpr long kPopupMoves = 90;

// The hostile player. Every frame it decides what a front end would hand the game driver
// since the last one: presses, each taken by a step of its own, and the clock.
class player {
public:
    player(std::uint64_t seed, long game) : rng_(seed, static_cast<std::uint64_t>(game)) {
        title_wait_ = 30 + static_cast<int>(rng_(120));
    }

    frame_input next(game_driver& driver, std::uint32_t clock_ms) {
        const game_state& gs = driver.state();
        frame_input in;
        in.clock_ms = clock_ms;
        if (gs.title_mode) {
            if (started_) {
                // Back on the title after a game; a press still waiting from a burst (in
                // the driver, or in the game not yet taken) starts the next one, which is
                // played out too.
                done_ = driver.presses_waiting() == 0 && gs.untaken.left_presses == 0;
            } else if (--title_wait_ <= 0) {
                press(driver, 1);
                started_ = true;
            }
            return in;
        }
        if (pause_ > 0) {
            --pause_;
            return in;
        }
        const std::uint32_t roll = rng_(1000);
        if (roll < 6) {
            // A burst between two frames (a button hammered on a slow machine): the
            // presses wait, one a step, and those past the driver's room are refused.
            press(driver, 20 + static_cast<int>(rng_(41)));
        } else if (roll < 9) {
            pause_ = 60 + static_cast<int>(rng_(600));  // a long pause
        } else if (roll < (gs.panel_landed ? 30u : 170u)) {
            press(driver, 1);
        }
        return in;
    }

    bool done() const { return done_; }
    bool just_started(const game_state& gs) const { return started_ && !gs.title_mode && !announced_; }
    void announce() { announced_ = true; }
    std::uint32_t draw(std::uint32_t n) { return rng_(n); }

private:
    // `n` presses at a new place: mostly on the board, sometimes anywhere in the window or
    // just outside it.
    void press(game_driver& driver, int n) {
        const std::uint32_t where = rng_(10);
        if (where < 7) {
            x_ = static_cast<int>(rng_(512));
            y_ = 60 + static_cast<int>(rng_(740));
        } else if (where < 9) {
            x_ = static_cast<int>(rng_(SCREEN_WIDTH));
            y_ = static_cast<int>(rng_(SCREEN_HEIGHT));
        } else {
            x_ = static_cast<int>(rng_(SCREEN_WIDTH + 200)) - 100;
            y_ = static_cast<int>(rng_(SCREEN_HEIGHT + 200)) - 100;
        }
        for (int i = 0; i < n; ++i) driver.press(x_, y_);
    }

    pcg32 rng_;
    int title_wait_ = 0;
    int pause_ = 0;
    int x_ = SCREEN_WIDTH / 2, y_ = SCREEN_HEIGHT / 2;
    bool started_ = false, announced_ = false, done_ = false;
};

// What the checks remember from frame to frame.
class watch {
public:
    // The checks after frame `frame`; an empty string when all hold.
    std::string check(const game_state& gs, long frame, totals& sum) {
        std::string broken = broken_board_invariant(gs);
        if (!broken.empty()) return broken;

        // Vanishing tiles. One that arrived this frame has played no step of its animation
        // yet (fade 1: sent away at the game's end, or a title drop) or one (fade 0.99:
        // cleared by a click, before the vanishing step). Each leaves in its 459th step.
        std::unordered_set<const tiles*> now;
        gs.vanish_list.each([&](const tiles& t) {
            if (!broken.empty()) return;
            now.insert(&t);
            const bool fresh = t.fade == 1.0f || t.fade == 0.99f;
            const long due = frame + kVanishingSteps - (t.fade == 1.0f ? 0 : 1);
            auto it = vanishing_.find(&t);
            if (it == vanishing_.end()) {
                if (fresh)
                    vanishing_.emplace(&t, due);
                else
                    broken = "a vanishing tile nobody saw arrive";
            } else if (t.fade == 1.0f || (t.fade == 0.99f && frame != it->second - (kVanishingSteps - 1))) {
                // Not the tile seen here before (that one would have played more steps):
                // the storage of a tile that left this frame, used again.
                broken = left_when(frame, it->second, "a vanishing tile");
                it->second = due;
            }
        });
        if (!broken.empty()) return broken;
        for (auto it = vanishing_.begin(); it != vanishing_.end();) {
            if (now.count(it->first) == 0) {
                broken = left_when(frame, it->second, "a vanishing tile");
                if (!broken.empty()) return broken;
                it = vanishing_.erase(it);
            } else {
                ++it;
            }
        }
        sum.peak_vanishing = std::max(sum.peak_vanishing, gs.vanish_list.count());

        // Pop-ups: one made this frame has moved once (age 0.95). Its points are a clear's.
        std::unordered_set<const destroy_display*> shown;
        gs.popup_list.each([&](const destroy_display& p) {
            if (!broken.empty()) return;
            shown.insert(&p);
            auto it = popups_.find(&p);
            if (p.age == 0.95f) {  // made this frame, moved once: it leaves in its 90th move
                const long due = frame + kPopupMoves - 1;
                if (it != popups_.end()) {
                    broken = left_when(frame, it->second, "a pop-up");
                    it->second = due;
                } else {
                    popups_.emplace(&p, due);
                }
                expected_score_ += p.num;
                ++sum.clears;
            } else if (it == popups_.end()) {
                broken = "a pop-up nobody saw arrive";
            }
        });
        if (!broken.empty()) return broken;
        for (auto it = popups_.begin(); it != popups_.end();) {
            if (shown.count(it->first) == 0) {
                broken = left_when(frame, it->second, "a pop-up");
                if (!broken.empty()) return broken;
                it = popups_.erase(it);
            } else {
                ++it;
            }
        }

        sum.peak_live_tiles = std::max(sum.peak_live_tiles, gs.tile_storage.in_use());

        // The score. Leaving the table (back to the title) sets it to 0.
        if (gs.title_mode && !was_title_) expected_score_ = 0;
        was_title_ = gs.title_mode != 0;
        if (gs.score != expected_score_)
            return "score " + std::to_string(gs.score) + ", but the clears add up to " +
                   std::to_string(expected_score_);
        return {};
    }

private:
    // Whether something due to leave in frame `due` left in `frame`.
    static std::string left_when(long frame, long due, const char* what) {
        if (frame == due) return {};
        return std::string(what) + " left " + std::to_string(frame - due) + " frames from when it should have";
    }

    std::unordered_map<const tiles*, long> vanishing_;  // the frame each is due to leave
    std::unordered_map<const destroy_display*, long> popups_;
    long expected_score_ = 0;
    bool was_title_ = true;
};

// The clock's reading at the start of game `game`.
std::uint32_t start_clock(std::uint64_t seed, long game) {
    return static_cast<std::uint32_t>(seed * 2654435761u + static_cast<std::uint64_t>(game) * 40503u);
}

// A new game of the soak, headless, started from its clock's reading.
game_driver new_game(std::uint64_t seed, long game) { return game_driver(start_clock(seed, game), frames_go::nowhere); }

// Plays game `game` of the soak on `driver` (new_game's); after every frame calls
// after(frame, input) and stops when it returns false. False if the game never ended.
template <class After>
bool play(std::uint64_t seed, long game, int late_level_every, game_driver& driver, After after) {
    player p(seed, game);
    game_state& gs = driver.state();
    const std::uint32_t start = start_clock(seed, game);
    for (long frame = 0; frame < kMostFramesAGame; ++frame) {
        driver.step(p.next(driver, start + static_cast<std::uint32_t>(frame) * kFrameMs));
        const frame_input& in = driver.last_input();
        if (p.just_started(gs)) {
            p.announce();
            // Some games begin at a late level: the last levels and the wrap get played.
            if (late_level_every > 0 && game % late_level_every == late_level_every - 1) {
                gs.level = 26 + static_cast<int>(p.draw(3));
                gs.level_goal = 100;
                gs.color_quota = 50;
            }
        }
        if (!after(frame, in)) return true;
        if (p.done()) return true;
    }
    return false;
}

// Where the soak is, for a line written when it runs out of memory.
long g_game_now = -1;
long g_frame_now = -1;

}  // namespace

const char* where_now() {
    static char text[64];
    std::snprintf(text, sizeof text, "game %ld, frame %ld", g_game_now, g_frame_now);
    return text;
}

bool run(const options& opt, totals& sum, failure& failed) {
    const auto began = std::chrono::steady_clock::now();
    for (long game = opt.first_game; game < opt.first_game + opt.games; ++game) {
        game_driver driver = new_game(opt.seed, game);
        game_state& gs = driver.state();
        watch w;
        std::string broken;
        g_game_now = game;
        g_frame_now = 0;
        long last_frame = 0;
        int level = 1;
        bool past_1 = false;
        const bool ended = play(opt.seed, game, opt.late_level_every, driver, [&](long frame, const frame_input& in) {
            ++sum.frames;
            sum.presses += in.left_presses;
            last_frame = frame;
            g_game_now = game;
            g_frame_now = frame + 1;  // the frame the soak plays next
            if (gs.level != level) {
                if (gs.level == level + 1) ++sum.level_ups;
                if (level == 28 && gs.level == 1) {
                    ++sum.level_ups;
                    ++sum.wraps;
                }
                level = gs.level;
            }
            if (level > 1) past_1 = true;
            sum.highest_level = std::max(sum.highest_level, level);
            broken = w.check(gs, frame, sum);
            if (!broken.empty()) return false;
            return opt.until_frame < 0 || frame < opt.until_frame;
        });
        if (!broken.empty() || !ended) {
            failed = {game, last_frame, broken.empty() ? "the game never came back to the title" : broken};
            return false;
        }
        if (opt.until_frame >= 0) {
            std::printf("game %ld, frame %ld:\n%s", game, last_frame, describe(gs).c_str());
            return true;
        }
        // The clock stops: no more title drops; every animation runs out.
        frame_input stopped;
        stopped.clock_ms = start_clock(opt.seed, game) + static_cast<std::uint32_t>(last_frame) * kFrameMs;
        for (int i = 0; i < 600 && !(gs.vanish_list.empty() && gs.popup_list.empty()); ++i) {
            driver.step(stopped);
            broken = w.check(gs, last_frame + 1 + i, sum);
            if (!broken.empty()) {
                failed = {game, last_frame + 1 + i, broken};
                return false;
            }
        }
        if (gs.tile_storage.in_use() != 0 || gs.popup_storage.in_use() != 0) {
            failed = {game, last_frame, "tiles or pop-ups still alive after every animation ended"};
            return false;
        }
        ++sum.games;
        if (past_1) ++sum.games_past_level_1;
    }
    sum.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return true;
}

std::string replay_command(const options& opt, const failure& failed) {
    return "nedor_soak --seed " + std::to_string(opt.seed) + " --first " + std::to_string(failed.game) +
           " --games 1 --late-every " + std::to_string(opt.late_level_every) + " --until " +
           std::to_string(failed.frame);
}

recorded_game record_game(std::uint64_t seed, long game, int late_level_every) {
    game_driver driver = new_game(seed, game);
    recorded_game rec;
    rec.start_clock_ms = start_clock(seed, game);
    play(seed, game, late_level_every, driver, [&](long, const frame_input&) {
        record_frame(rec, driver);
        return true;
    });
    return rec;
}

std::string describe(const game_state& gs) {
    char line[200];
    std::string out;
    std::snprintf(line, sizeof line,
                  "  state hash %016llx\n  title %d, score %d, level %d (%d of %d), flash %g, spawn %d\n",
                  static_cast<unsigned long long>(state_hash(gs)), int(gs.title_mode), gs.score, gs.level,
                  gs.level_points, gs.level_goal, gs.level_flash, int(gs.spawn_active));
    out += line;
    std::snprintf(line, sizeof line, "  %zu board tiles, %zu vanishing, %zu pop-ups; panel at %g (landed %d)\n",
                  gs.tile_list.count(), gs.vanish_list.count(), gs.popup_list.count(), gs.panel_y,
                  int(gs.panel_landed));
    out += line;
    for (int r = GRID_ROWS - 1; r >= 0; --r) {
        out += "  ";
        for (int c = 1; c < GRID_COLUMNS; ++c) {
            const tiles* t = gs.grid[c][r];
            out += t == nullptr ? '.' : static_cast<char>('0' + t->typ % 10);
        }
        out += '\n';
    }
    return out;
}

}  // namespace nedor::soak
