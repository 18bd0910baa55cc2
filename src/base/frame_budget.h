// frame_budget: how many pixels a front end draws a frame where its renderer is slow. A
// frame's cost follows its pixels on a software renderer, so when frames stay slower than
// the budget the ceiling on the pixels comes down, and when they run with room to spare it
// goes back up; the picture is then softer on a slow machine, but it moves. Each front end
// states its own rules (budget_rules): the page's budget is a frame of the browser's
// (web/helpers/page_budget.h), the desktop's a step of the game (desktop/helpers/drawing_size.h).
//
// Frames are judged together, over kJudgedFrames frames or a second, whichever is first:
// their median decides, so a moment of heavy drawing (a big clear) changes nothing, and
// after each change the frames are judged afresh. Going down, the pixels shrink in
// proportion to how far over budget the frames ran (by a quarter at least, to a quarter
// at most), never below the rules' lowest; going up they grow by half (or to the full
// size, where that is nearer), and only after kRoomyJudgements judgements in a row with
// frames well under budget (under the rules' room share of it before a step of half: the
// larger picture must still fit with room), so the pixels never swing back and forth
// between two sizes. Pure arithmetic on frame times, so the units tier checks it.
#pragma once

namespace nedor {

struct budget_rules {
    double budget_ms;     // frames slower than this are over budget
    double room_share;    // frames this far under it have room to grow
    long lowest_pixels;   // the ceiling never comes below this
    long highest_pixels;  // nor goes above this, where it starts
};

class frame_budget {
public:
    static constexpr int kJudgedFrames = 20;
    static constexpr double kJudgedMs = 1000;
    static constexpr int kRoomyJudgements = 3;
    static constexpr double kGrowth = 1.5;  // the pixels' step up

    explicit frame_budget(const budget_rules& rules) : rules_(rules), ceiling_(rules.highest_pixels) {}

    // A frame's time (as the front end counts it, none across a pause), the pixels it
    // drew and the most it could draw at full size (no more than the rules' highest);
    // true when the ceiling changed.
    bool frame(double ms, long drawn_pixels, long most_pixels);
    bool frame(double ms, long drawn_pixels) { return frame(ms, drawn_pixels, rules_.highest_pixels); }

    // A pause (the loop stopped, the page hidden, the game still): the frames before it
    // say nothing about the frames after it.
    void forget() {
        judged_ = 0;
        judged_ms_ = 0;
    }

    long ceiling() const { return ceiling_; }
    const budget_rules& rules() const { return rules_; }

private:
    double judge_median();

    budget_rules rules_;
    long ceiling_;
    double frames_ms_[kJudgedFrames] = {};
    int judged_ = 0;
    double judged_ms_ = 0;
    int roomy_ = 0;  // judgements in a row with room to grow
};

}  // namespace nedor
