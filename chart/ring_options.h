// Which rings a build writes, as the settings window's ring options hold them. The defaults are
// those of a first start. None of them affects the daily 太乙 family.
#pragma once

namespace zorkan {

struct RingOptions {
    bool earthStems = true;     // DiPyanSteamsCheckBox
    bool heavenStems = true;    // TyanPyanSteamsCheckBox: heaven stems and the lodged stem
    bool stars = true;          // StarsCheckBox: stars and the lead message
    bool heavenDeities = true;  // TyanShenCheckBox
    bool doors = true;          // BaMenCheckBox
    bool earthDeities = false;  // DiShenCheckBox
    bool outerStems = false;    // OuterSteamsCheckBox
    bool tarvStyle = false;     // OuterSteamsCheckBoxTarvStyle: style of the outer ring of stems
    bool outerPillars = false;  // OuterSteamsAndBranchesCheckBox
    bool gates = false;         // DeSiShuCheckBox: heaven gates and earth doorways
    bool flyStars = false;      // FlyStarsCheckBox: nine flying stars instead of eight turning
    bool useDun = false;        // CheckBoxUseDun: flying stars run backwards in yin charts
    bool highlight = true;      // MarkMenAndStarCheckBox: lead star and door on yellow
};

} // namespace zorkan
