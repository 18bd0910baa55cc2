// Recording the scenes. One game runs from program start; a simple player clicks the
// largest group whenever the board is at rest until the first level-up, then the
// smallest groups (which start no refill) until no group is left.
#include "scenes.h"

#include <stdexcept>

#include "game/board.h"
#include "game/headless_game.h"

namespace nedor::scenes {

namespace {

// The number of distinct tiles reachable from t along the links, t included.
int group_size(const tiles& start) {
    const tiles* seen[256];
    int count = 0;
    seen[count++] = &start;
    for (int i = 0; i < count; ++i) {
        seen[i]->neighborslist.each([&](const tiles& n) {
            for (int j = 0; j < count; ++j)
                if (seen[j] == &n) return;
            if (count < 256) seen[count++] = &n;
        });
    }
    return count;
}

// The clickable tile whose group is the largest (or the smallest); nullptr when none.
const tiles* pick_group(const game_state& gs, bool largest) {
    const tiles* best = nullptr;
    int best_size = 0;
    gs.tile_list.each([&](const tiles& t) {
        if (t.where == 0) return;
        const int n = group_size(t);
        if (best == nullptr || (largest ? n > best_size : n < best_size)) {
            best = &t;
            best_size = n;
        }
    });
    return best;
}

class recorder {
public:
    headless_game game;
    recording_backend rec;
    int max_frames;

    explicit recorder(int max) : max_frames(max) {}

    // One frame, recorded; its draw list is kept as the last frame.
    void frame() {
        rec.clear();
        game.frame(rec);
        last = rec.calls();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void into(scene& s, int n) {
        for (int i = 0; i < n && static_cast<int>(s.frames.size()) < max_frames; ++i) {
            frame();
            s.frames.push_back(last);
        }
    }
    bool settled() const { return !game.gs.spawn_active && board_at_rest(game.gs); }
    void until_settled(const char* what) {
        for (int i = 0; i < 3000 && !settled(); ++i) frame();
        if (!settled()) throw std::runtime_error(std::string("the board did not settle: ") + what);
    }
    void click(const tiles& t) { game.click(static_cast<int>(t.pos.x), static_cast<int>(t.pos.y)); }

    frame_calls last;
};

}  // namespace

std::vector<scene> record_scenes(int max_frames) {
    recorder r(max_frames);
    game_state& gs = r.game.gs;
    std::vector<scene> out;

    // Title screen: after ten seconds the rising drops are at their steady number.
    scene title{"title", "title screen in its steady state", {}};
    r.frames(600);
    r.into(title, 120);
    out.push_back(std::move(title));

    scene fill{"fill", "board filling after the click that starts a game", {}};
    r.game.click(300, 400);
    r.frame();
    if (gs.title_mode) throw std::runtime_error("the click did not start a game");
    r.into(fill, 180);
    out.push_back(std::move(fill));

    // Full board at rest: everything has settled and the title has faded.
    scene rest{"rest", "full board at rest", {}};
    r.until_settled("first refill");
    r.frames(600);
    r.into(rest, 60);
    out.push_back(std::move(rest));

    // Play with pop-ups: a click on the smallest group every 20 frames, moving or not.
    scene play{"play", "play with score pop-ups, a click every 20 frames", {}};
    for (int k = 0; k < 9; ++k) {
        if (const tiles* t = pick_group(gs, false)) r.click(*t);
        r.into(play, 20);
    }
    out.push_back(std::move(play));

    // Small groups go first, so that the colours gather into a group of 30 or more; then
    // that group goes in one click.
    scene clear{"clear", "the frames after a click clears a group of 30 or more", {}};
    r.until_settled("after play");
    const tiles* big = pick_group(gs, true);
    for (int guard = 0; guard < 200 && big != nullptr && group_size(*big) < 30; ++guard) {
        r.click(*pick_group(gs, false));
        r.frame();
        r.until_settled("while gathering a big group");
        big = pick_group(gs, true);
    }
    if (big == nullptr || group_size(*big) < 30) throw std::runtime_error("no board held a group of 30 or more");
    clear.what += " (" + std::to_string(group_size(*big)) + " tiles)";
    r.click(*big);
    r.into(clear, 120);
    out.push_back(std::move(clear));

    // Largest groups until the level rises; the flash starts in the frame of the rise.
    scene flash{"flash", "level-up flash and the refill it brings", {}};
    for (int guard = 0; guard < 400 && gs.level_flash == 0; ++guard) {
        r.until_settled("before a level-up");
        const tiles* t = pick_group(gs, true);
        if (t == nullptr) break;
        r.click(*t);
        for (int i = 0; i < 3 && gs.level_flash == 0; ++i) r.frame();
    }
    if (gs.level_flash == 0) throw std::runtime_error("the game never reached a level-up");
    flash.frames.push_back(r.last);
    r.into(flash, 149);
    out.push_back(std::move(flash));

    // Smallest groups until none is left: then the tiles are sent away all at once.
    scene burst{"burst", "game-over burst: the full board sent away at once", {}};
    r.until_settled("after the level-up");
    for (int guard = 0; guard < 100000 && !(gs.tile_list.empty() && !gs.title_mode); ++guard) {
        if (r.settled()) {
            if (const tiles* t = pick_group(gs, false)) r.click(*t);
        }
        r.frame();
    }
    if (!gs.tile_list.empty()) throw std::runtime_error("the game never ended");
    burst.frames.push_back(r.last);
    r.into(burst, 150);
    out.push_back(std::move(burst));

    // The table, once the score line has landed.
    scene table{"table", "high-score table after the score line lands", {}};
    for (int i = 0; i < 400 && !gs.panel_landed; ++i) r.frame();
    if (!gs.panel_landed) throw std::runtime_error("the score line never landed");
    r.into(table, 120);
    out.push_back(std::move(table));
    return out;
}

}  // namespace nedor::scenes
