#include "web/helpers/step_pacer.h"

#include <cmath>

namespace nedor {

int step_pacer::steps_due(double now_ms) {
    if (next_ms < 0) {
        next_ms = now_ms + kStepMs;  // the first frame, or the first after a pause: one step, from now
        return 1;
    }
    const double early = now_ms + kStepMs / 2 - next_ms;
    if (early < 0) return 0;
    const double due = std::floor(early / kStepMs) + 1;
    if (due > kMaxSteps) {
        next_ms = now_ms + kStepMs;  // the backlog beyond the cap is dropped
        return kMaxSteps;
    }
    next_ms += due * kStepMs;
    return static_cast<int>(due);
}

}  // namespace nedor
