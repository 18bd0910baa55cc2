#include "draw/picture_keeper.h"

#include <utility>

namespace nedor {

namespace {
// Room for more quads and runs than any frame of the game draws (tests/alloc holds every
// frame of a whole game to no allocation, so a frame that outgrew it would be seen).
constexpr std::size_t kQuads = 2048;
constexpr std::size_t kRuns = 1024;
}  // namespace

picture_keeper::picture_keeper() {
    next_.reserve(kQuads, kRuns);
    shown_.reserve(kQuads, kRuns);
}

draw_api& picture_keeper::begin_frame() {
    backend_.begin_frame(next_);
    next_is_latest_ = true;
    return backend_;
}

void picture_keeper::shown() {
    if (next_is_latest_) std::swap(next_, shown_);
    next_is_latest_ = false;
    shown_valid_ = true;
    lost_ = false;
}

}  // namespace nedor
