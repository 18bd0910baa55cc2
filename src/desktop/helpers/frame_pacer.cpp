#include "desktop/helpers/frame_pacer.h"

#include <chrono>
#include <thread>

namespace nedor {

double frame_pacer::wait_after_flip(double now) {
    if (deadline < 0) {
        deadline = now;  // the first frame sets the beat
        return 0;
    }
    deadline += kPeriod;
    if (now > deadline + kStall) {
        deadline = now;  // a stall: start again from now
        return 0;
    }
    return now < deadline ? deadline - now : 0;
}

double monotonic_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void pace_frame(frame_pacer& pacer) {
    const double wait = pacer.wait_after_flip(monotonic_seconds());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace nedor
