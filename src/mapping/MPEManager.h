#pragma once
#include <juce_core/juce_core.h>

class JYCore;

/** The instance's MPE assignments: controls driven by the MPE dimensions X (pitch), Y (timbre) and Z (pressure). */
class MPEManager
{
public:
    explicit MPEManager (JYCore& core);
    ~MPEManager();

    /** An MPE expression from the module (host operation 10): written into the owner records of the controls
        assigned to the dimension, as JYComponent::SetMpeChannelValue does. Any thread, the audio thread included.
        Controls are assigned through AssignControl, which the MPE table brings; until then nothing is assigned. */
    void ApplyExpression (int dimension, int channel, double value, double secondValue, int flag);

    int GetPitchBendRange() const noexcept { return pitchBendRange; }
    bool IsInUse() const noexcept { return inUse; }

private:
    JYCore& core;
    juce::CriticalSection lock;
    int pitchBendRange = 48;
    bool inUse = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPEManager)
};
