// LMyBase: a hand-written custom base class that generated skeletons of the tests derive from.
#pragma once

class LMyBase : public LPanel {
public:
    using LPanel::LPanel;
};
using MyBaseRCPtr = RCPtr<LMyBase>;
