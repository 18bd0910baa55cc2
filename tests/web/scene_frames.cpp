/*
 * Replays each kept frame's recorded draw calls through one batcher, used again for every scene,
 * and stores the resulting batches beside a hash of those calls. The hash is taken from the calls
 * themselves, not from the batches.
 */
#include "scene_frames.h"

#include <cstdio>

#include "base/fnv_hash.h"
#include "draw/recording_backend.h"

namespace nedor::pictures {

std::vector<chosen_frame> choose_frames(int step) {
    std::vector<chosen_frame> chosen;
    batching_backend batcher;
    for (const scenes::scene& s : scenes::record_scenes()) {
        // Counting restarts in each scene: with step 3, a scene of 8 frames gives 0, 3 and 6. The
        // step must be at least 1, or f would not advance.
        for (std::size_t f = 0; f < s.frames.size(); f += static_cast<std::size_t>(step)) {
            chosen_frame c;
            c.scene = s.name;
            c.index = static_cast<int>(f);
            fnv_hash h;
            hash_calls(h, s.frames[f]);
            c.hash = h.value();
            batcher.begin_frame(c.batches);
            replay(s.frames[f], batcher);
            chosen.push_back(std::move(c));
        }
    }
    return chosen;
}

std::string describe(const chosen_frame& f) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %d %016llx", f.scene.c_str(), f.index,
                  static_cast<unsigned long long>(f.hash));
    return line;
}

}  // namespace nedor::pictures
