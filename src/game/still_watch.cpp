#include "game/still_watch.h"

#include "game/state_hash.h"
#include "game/title.h"

namespace nedor {

bool still_watch::after_frame(const game_state& gs, const frame_input& in) {
    if (!in.quiet() || reads_clock(gs)) {
        known_ = false;  // not still, whatever the state: no hash needed
        return false;
    }
    const std::uint64_t now = state_hash(gs);
    const bool unchanged = known_ && now == last_hash_;
    last_hash_ = now;
    known_ = true;
    return unchanged;
}

}  // namespace nedor
