// The scripted game. One game runs from program start; a simple player plays it: small
// groups first (which gathers the colours into big groups), then the largest group once
// one of 30 or more stands, the largest groups until the level rises, and the smallest
// again until no group is left.
#include "scenes.h"

#include <stdexcept>

#include "game/headless_game.h"

namespace nedor::scenes {

namespace {

const scene_info kScenes[] = {
    {"title", "title screen in its steady state"},
    {"fill", "board filling after the click that starts a game"},
    {"rest", "full board at rest"},
    {"play", "play with score pop-ups, a click every 20 frames"},
    {"clear", "the frames after a click clears a group of 30 or more"},
    {"flash", "level-up flash, from the frame of the rise"},
    {"burst", "game-over burst, frames 0 to 150 after the board is sent away"},
    {"table", "high-score table after the score line lands"},
};

class player {
public:
    player(scene_watcher& watcher, int max_frames) : watcher_(watcher), max_frames_(max_frames) {}

    headless_game game{0, frames_go::to_a_screen};

    void frame(const scene_info* scene = nullptr) {
        run();
        watcher_.frame_done(scene, game.driver);
    }
    // A frame whose scene is known only once it has run.
    template <class Label> void frame_then(Label label) {
        run();
        watcher_.frame_done(label(), game.driver);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames of a scene, `first` of them already played (the frame that started it).
    void scene(int index, int n, int first = 0) {
        for (int i = first; i < n && i < max_frames_; ++i) frame(&kScenes[index]);
    }
    bool settled() const { return game.settled(); }
    void until_settled(const char* what) {
        for (int i = 0; i < 3000 && !settled(); ++i) frame();
        if (!settled()) throw std::runtime_error(std::string("the board did not settle: ") + what);
    }
    void click(const tiles& t) { game.click(static_cast<int>(t.pos.x), static_cast<int>(t.pos.y)); }

private:
    void run() {
        if (draw_api* canvas = watcher_.canvas())
            game.frame(*canvas);
        else
            game.frame();
    }

    scene_watcher& watcher_;
    int max_frames_;
};

enum { kTitle, kFill, kRest, kPlay, kClear, kFlash, kBurst, kTable };

}  // namespace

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

const std::vector<scene_info>& scene_list() {
    static const std::vector<scene_info> list(std::begin(kScenes), std::end(kScenes));
    return list;
}

void play_scenes(scene_watcher& watcher, int max_frames) {
    player p(watcher, max_frames);
    game_state& gs = p.game.gs;

    // Title screen: after ten seconds the rising drops are at their steady number.
    p.frames(600);
    p.scene(kTitle, 120);

    p.game.click(300, 400);
    p.frame();
    if (gs.title_mode) throw std::runtime_error("the click did not start a game");
    p.scene(kFill, 180);

    // Full board at rest: everything has settled and the title has faded.
    p.until_settled("first refill");
    p.frames(600);
    p.scene(kRest, 60);

    // Play with pop-ups: a click on the smallest group every 20 frames, moving or not.
    for (int k = 0; k < 9; ++k) {
        if (const tiles* t = pick_group(gs, false)) p.click(*t);
        for (int i = 0; i < 20; ++i) p.frame(&kScenes[kPlay]);
    }

    // Small groups go first, so that the colours gather into a group of 30 or more; then
    // that group goes in one click.
    p.until_settled("after play");
    const tiles* big = pick_group(gs, true);
    for (int guard = 0; guard < 200 && big != nullptr && group_size(*big) < 30; ++guard) {
        p.click(*pick_group(gs, false));
        p.frame();
        p.until_settled("while gathering a big group");
        big = pick_group(gs, true);
    }
    if (big == nullptr || group_size(*big) < 30) throw std::runtime_error("no board held a group of 30 or more");
    p.click(*big);
    p.scene(kClear, 120);

    // Largest groups until the level rises; the flash starts in the frame of the rise.
    for (int guard = 0; guard < 400 && gs.level_flash == 0; ++guard) {
        p.until_settled("before a level-up");
        const tiles* t = pick_group(gs, true);
        if (t == nullptr) break;
        p.click(*t);
        for (int i = 0; i < 3 && gs.level_flash == 0; ++i)
            p.frame_then([&] { return gs.level_flash != 0 ? &kScenes[kFlash] : nullptr; });
    }
    if (gs.level_flash == 0) throw std::runtime_error("the game never reached a level-up");
    p.scene(kFlash, 150, 1);

    // Smallest groups until none is left: then the tiles are sent away all at once.
    p.until_settled("after the level-up");
    for (int guard = 0; guard < 100000 && !gs.tile_list.empty(); ++guard) {
        if (p.settled()) {
            if (const tiles* t = pick_group(gs, false)) p.click(*t);
        }
        p.frame_then([&] { return gs.tile_list.empty() ? &kScenes[kBurst] : nullptr; });
    }
    if (!gs.tile_list.empty() || gs.title_mode) throw std::runtime_error("the game never ended");
    p.scene(kBurst, 151, 1);

    // The table, once the score line has landed.
    for (int i = 0; i < 400 && !gs.panel_landed; ++i) p.frame();
    if (!gs.panel_landed) throw std::runtime_error("the score line never landed");
    p.scene(kTable, 120);
}

std::vector<scene> record_scenes(int max_frames) {
    struct recorder final : scene_watcher {
        recording_backend rec;
        std::vector<scene> out;
        draw_api* canvas() override {
            rec.clear();
            return &rec;
        }
        void frame_done(const scene_info* s, game_driver&) override {
            if (s == nullptr) return;
            if (out.empty() || out.back().name != s->name) out.push_back({s->name, s->what, {}});
            out.back().frames.push_back(rec.calls());
        }
    } r;
    play_scenes(r, max_frames);
    return std::move(r.out);
}

}  // namespace nedor::scenes
