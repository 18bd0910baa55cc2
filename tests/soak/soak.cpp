// The soak's player and the invariants it checks after every frame:
//   - every board tile is in a board column (1 to 9), on the board (not marked gone), and
//     links only to board tiles; tile_list is sorted by column, then row; no column holds
//     more than 14 tiles (13 and, for a while, the one documented extra);
//   - every vanishing tile is marked gone and has no links, and leaves vanish_list after
//     exactly 459 steps of its animation; every pop-up leaves after exactly 90 moves;
//   - the tiles alive are exactly those in tile_list and vanish_list, the pop-ups alive
//     exactly those in popup_list (nothing else holds one);
//   - once a game is under way and its board at rest, column_top gives each column's top
//     row (negative exactly for an empty column); column 0's entry stays 0;
//   - the score equals the sum of the points of the game's clears (each clear shows its
//     points in a new pop-up); high_scores stays sorted best first; the level stays
//     within 1 to 28.
// At the end of a soak the clock stops (no more title drops) and every animation runs
// out: then no tile and no pop-up is alive.
#include "soak.h"

#include <chrono>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include <pcg_random.hpp>

#include "game/board.h"
#include "game/state_hash.h"

namespace nedor::soak {

namespace {

constexpr std::uint32_t kFrameMs = 16;
constexpr long kMostFramesAGame = 400000;
constexpr long kVanishingSteps = 459;
constexpr long kPopupMoves = 90;

// The hostile player. Every frame it decides what the window would have counted since
// the last one.
class player {
public:
    player(std::uint64_t seed, long game) : rng_(seed, static_cast<std::uint64_t>(game)) {
        title_wait_ = 30 + static_cast<int>(rng_(120));
    }

    frame_input next(const game_state& gs, std::uint32_t clock_ms) {
        frame_input in;
        in.clock_ms = clock_ms;
        in.pointer_x = x_;
        in.pointer_y = y_;
        if (gs.title_mode) {
            if (started_) {
                done_ = true;  // back on the title after a game
            } else if (--title_wait_ <= 0) {
                press(in, 1);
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
            press(in, 20 + static_cast<int>(rng_(41)));  // a burst in one frame
        } else if (roll < 9) {
            pause_ = 60 + static_cast<int>(rng_(600));  // a long pause
        } else if (roll < (gs.panel_landed ? 30u : 170u)) {
            press(in, 1);
        }
        return in;
    }

    bool done() const { return done_; }
    bool just_started(const game_state& gs) const { return started_ && !gs.title_mode && !announced_; }
    void announce() { announced_ = true; }
    std::uint32_t draw(std::uint32_t n) { return rng_(n); }

private:
    // Presses at a new place: mostly on the board, sometimes anywhere in the window or
    // just outside it.
    void press(frame_input& in, int n) {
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
        in.pointer_x = x_;
        in.pointer_y = y_;
        in.left_presses = n;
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
        char why[200];
        int previous_x = -1, previous_y = -1, count[GRID_COLUMNS] = {};
        std::string broken;
        gs.tile_list.each([&](const tiles& t) {
            if (!broken.empty()) return;
            if (t.slot_x < 1 || t.slot_x > 9 || t.off_board) {
                std::snprintf(why, sizeof why, "a board tile in column %d (gone %d)", t.slot_x, int(t.off_board));
                broken = why;
            } else if (!(t.slot_x > previous_x || (t.slot_x == previous_x && t.slot_y >= previous_y))) {
                std::snprintf(why, sizeof why, "tile_list out of order at column %d row %d", t.slot_x, t.slot_y);
                broken = why;
            }
            t.neighborslist.each([&](const tiles& n) {
                if (n.off_board && broken.empty()) broken = "a board tile links to a tile that has gone";
            });
            previous_x = t.slot_x;
            previous_y = t.slot_y;
            if (t.slot_x >= 1 && t.slot_x <= 9) ++count[t.slot_x];
        });
        if (!broken.empty()) return broken;
        for (int c = 1; c <= 9; ++c) {
            if (count[c] > 14) return "column " + std::to_string(c) + " holds " + std::to_string(count[c]) + " tiles";
            const bool playing = !gs.title_mode && (!gs.no_moves || gs.spawn_active);
            if (playing && !gs.spawn_active && !gs.resort && board_at_rest(gs)) {
                if ((gs.column_top[c] < 0) != (count[c] == 0))
                    return "column_top " + std::to_string(gs.column_top[c]) + " for column " + std::to_string(c) +
                           " with " + std::to_string(count[c]) + " tiles";
                if (count[c] > 0 && gs.column_top[c] != count[c] - 1)
                    return "column_top " + std::to_string(gs.column_top[c]) + " for column " + std::to_string(c) +
                           " with " + std::to_string(count[c]) + " tiles at rest";
            }
        }
        if (gs.column_top[0] != 0) return "column_top of column 0 is " + std::to_string(gs.column_top[0]);

        // Vanishing tiles. One that arrived this frame has played no step of its animation
        // yet (fade 1: sent away at the game's end, or a title drop) or one (fade 0.99:
        // cleared by a click, before the vanishing step). Each leaves in its 459th step.
        std::unordered_set<const tiles*> now;
        gs.vanish_list.each([&](const tiles& t) {
            if (!broken.empty()) return;
            if (!t.off_board || t.neighborslist.count() != 0) broken = "a vanishing tile still on the board or linked";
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

        if (gs.tile_storage.in_use() != gs.tile_list.count() + gs.vanish_list.count())
            return "tiles alive " + std::to_string(gs.tile_storage.in_use()) + ", in the lists " +
                   std::to_string(gs.tile_list.count() + gs.vanish_list.count());
        if (gs.tile_storage.heap_fallbacks() != 0) return "more tiles alive than the storage holds";
        if (gs.popup_storage.in_use() != gs.popup_list.count())
            return "pop-ups alive " + std::to_string(gs.popup_storage.in_use()) + ", in the list " +
                   std::to_string(gs.popup_list.count());
        sum.peak_live_tiles = std::max(sum.peak_live_tiles, gs.tile_storage.in_use());

        // Score and table. Leaving the table (back to the title) sets the score to 0.
        if (gs.title_mode && !was_title_) expected_score_ = 0;
        was_title_ = gs.title_mode != 0;
        if (gs.score != expected_score_)
            return "score " + std::to_string(gs.score) + ", but the clears add up to " + std::to_string(expected_score_);
        for (int i = 1; i < 10; ++i)
            if (gs.high_scores[i] > gs.high_scores[i - 1]) return "high_scores out of order at row " + std::to_string(i);
        if (gs.level < 1 || gs.level > 28 || gs.level_points < 0) return "level " + std::to_string(gs.level);
        return {};
    }

private:
    // Whether something due to leave in frame `due` left in `frame`.
    static std::string left_when(long frame, long due, const char* what) {
        if (frame == due) return {};
        return std::string(what) + " left " + std::to_string(frame - due) + " frames from when it should have";
    }

    std::unordered_map<const tiles*, long> vanishing_;            // the frame each is due to leave
    std::unordered_map<const destroy_display*, long> popups_;
    long expected_score_ = 0;
    bool was_title_ = true;
};

// Plays game `game` of the soak on `g` (fresh); after every frame calls
// after(frame, input) and stops when it returns false. False if the game never ended.
template <class After>
bool play(std::uint64_t seed, long game, int late_level_every, headless_game& g, After after) {
    player p(seed, game);
    const std::uint32_t start = static_cast<std::uint32_t>(seed * 2654435761u + static_cast<std::uint64_t>(game) * 40503u);
    g.clock.now = start;
    start_game_state(g.gs, g.clock);
    for (long frame = 0; frame < kMostFramesAGame; ++frame) {
        const frame_input in = p.next(g.gs, start + static_cast<std::uint32_t>(frame) * kFrameMs);
        apply_input(in, g.input, g.clock);
        frame_io io = g.io();
        run_frame(g.gs, io);
        (void)exit_requested(g.input);
        if (p.just_started(g.gs)) {
            p.announce();
            // Some games begin at a late level: the last levels and the wrap get played.
            if (late_level_every > 0 && game % late_level_every == late_level_every - 1) {
                g.gs.level = 26 + static_cast<int>(p.draw(3));
                g.gs.level_goal = 100;
                g.gs.color_quota = 50;
            }
        }
        if (!after(frame, in)) return true;
        if (p.done()) return true;
    }
    return false;
}

}  // namespace

bool run(const options& opt, totals& sum, failure& failed) {
    const auto began = std::chrono::steady_clock::now();
    for (long game = opt.first_game; game < opt.first_game + opt.games; ++game) {
        headless_game g;
        watch w;
        std::string broken;
        long last_frame = 0;
        int level = 1;
        bool past_1 = false;
        const bool ended = play(opt.seed, game, opt.late_level_every, g, [&](long frame, const frame_input& in) {
            ++sum.frames;
            sum.presses += in.left_presses;
            last_frame = frame;
            if (g.gs.level != level) {
                if (g.gs.level == level + 1) ++sum.level_ups;
                if (level == 28 && g.gs.level == 1) {
                    ++sum.level_ups;
                    ++sum.wraps;
                }
                level = g.gs.level;
            }
            if (level > 1) past_1 = true;
            sum.highest_level = std::max(sum.highest_level, level);
            broken = w.check(g.gs, frame, sum);
            if (!broken.empty()) return false;
            return opt.until_frame < 0 || frame < opt.until_frame;
        });
        if (!broken.empty() || !ended) {
            failed = {game, last_frame, broken.empty() ? "the game never came back to the title" : broken};
            return false;
        }
        if (opt.until_frame >= 0) {
            std::printf("game %ld, frame %ld:\n%s", game, last_frame, describe(g.gs).c_str());
            return true;
        }
        // The clock stops: no more title drops; every animation runs out.
        for (int i = 0; i < 600 && !(g.gs.vanish_list.empty() && g.gs.popup_list.empty()); ++i) {
            frame_io io = g.io();
            run_frame(g.gs, io);
            broken = w.check(g.gs, last_frame + 1 + i, sum);
            if (!broken.empty()) {
                failed = {game, last_frame + 1 + i, broken};
                return false;
            }
        }
        if (g.gs.tile_storage.in_use() != 0 || g.gs.popup_storage.in_use() != 0) {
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
    headless_game g;
    recorded_game rec;
    play(seed, game, late_level_every, g, [&](long, const frame_input& in) {
        if (rec.inputs.empty()) rec.start_clock_ms = in.clock_ms;
        rec.inputs.push_back(in);
        rec.hashes.push_back(state_hash(g.gs));
        return true;
    });
    return rec;
}

std::string describe(const game_state& gs) {
    char line[200];
    std::string out;
    std::snprintf(line, sizeof line, "  state hash %016llx\n  title %d, score %d, level %d (%d of %d), flash %g, spawn %d\n",
                  static_cast<unsigned long long>(state_hash(gs)), int(gs.title_mode), gs.score, gs.level,
                  gs.level_points, gs.level_goal, gs.level_flash, int(gs.spawn_active));
    out += line;
    std::snprintf(line, sizeof line, "  %zu board tiles, %zu vanishing, %zu pop-ups; panel at %g (landed %d)\n",
                  gs.tile_list.count(), gs.vanish_list.count(), gs.popup_list.count(), gs.panel_y, int(gs.panel_landed));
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
