#pragma once
#include <juce_core/juce_core.h>

class JYCore;

/** The instance's MPE assignments: controls driven by the MPE dimensions X (pitch), Y (timbre) and Z (pressure). */
class MPEManager
{
public:
    explicit MPEManager (JYCore& core);
    ~MPEManager();

    int GetPitchBendRange() const noexcept { return pitchBendRange; }
    bool IsInUse() const noexcept { return inUse; }

private:
    JYCore& core;
    juce::CriticalSection lock;
    int pitchBendRange = 48;
    bool inUse = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPEManager)
};
