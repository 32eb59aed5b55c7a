#include "core/JYHost.h"

// Host operations whose control kinds or services are not part of this build yet. Each one keeps its position in
// the table and answers as for an unknown control id: nothing happens and the result is 0, false or null.

int32_t JYHost::CreateKnob (ModuleControlOwner*, double, double, double) { return 0; }
void JYHost::SetKnobArc (int32_t, float, float) {}
void JYHost::SetKnobSensitivity (int32_t, double) {}
void JYHost::SetKnobRange (int32_t, double, double, double, int32_t, int32_t) {}
void JYHost::SetKnobSkin (int32_t, const char*) {}
void JYHost::SetKnobArcFollowsValue (int32_t, int32_t) {}
void JYHost::SetKnobIndicatorValue (int32_t, double) {}
void JYHost::SetKnobSkew (int32_t, double, int32_t) {}
void JYHost::SetKnobSkewMidpoint (int32_t, double) {}
double JYHost::KnobValueToProportion (int32_t, double) { return 0.0; }
double JYHost::KnobProportion (int32_t) { return 0.0; }
double JYHost::KnobProportionToValue (int32_t, double) { return 0.0; }
int32_t JYHost::CreateSlider (ModuleControlOwner*, int32_t, double, double, double, int32_t) { return 0; }
void JYHost::SetSliderSkew (int32_t, double, int32_t) {}
void JYHost::SetSliderSkewMidpoint (int32_t, double) {}
void JYHost::SetSliderRange (int32_t, double, double, double, int32_t) {}
void JYHost::SetSliderSensitivity (int32_t, double) {}
void JYHost::SetSliderThumbPair (int32_t, int32_t, int32_t) {}
void JYHost::SetSliderTrackThickness (int32_t, int32_t) {}
void JYHost::SetSliderRelativeDrag (int32_t, int32_t) {}
void JYHost::SetSliderLowEndMargin (int32_t, int32_t) {}
void JYHost::SetSliderHighEndMargin (int32_t, int32_t) {}
double JYHost::SliderValueToProportion (int32_t, double) { return 0.0; }
double JYHost::SliderProportion (int32_t) { return 0.0; }
double JYHost::SliderProportionToValue (int32_t, double) { return 0.0; }
int32_t JYHost::CreateSwitch (ModuleControlOwner*, int32_t) { return 0; }
int32_t JYHost::GetSwitchPositionCount (int32_t) { return 0; }
void JYHost::SetSwitchSensitivity (int32_t, double) {}
void JYHost::SetSwitchDefault (int32_t, int32_t) {}
int32_t JYHost::CreateKeyboard (ModuleControlOwner*, int32_t) { return 0; }
void JYHost::SetKeyboardColors (int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void JYHost::SetKeyboardKeyShape (int32_t, float, float, float) {}
void JYHost::SetKeyboardRange (int32_t, int32_t, int32_t) {}
void JYHost::SetKeyboardFlag (int32_t, bool) {}
void JYHost::SetKeyboardIntOption (int32_t, int32_t) {}
void JYHost::SetKeyboardVelocity (int32_t, float, bool) {}
void JYHost::SetKeyboardChannel (int32_t, int32_t) {}
bool JYHost::IsKeyboardNoteOn (int32_t, int32_t, int32_t) { return false; }
void JYHost::KeyboardNoteOn (int32_t, int32_t, int32_t, float) {}
void JYHost::KeyboardNoteOff (int32_t, int32_t, int32_t, float) {}
void JYHost::KeyboardAllNotesOff (int32_t, int32_t) {}
void JYHost::SetKeyboardKeyMapping (int32_t, int32_t, const char*) {}
void JYHost::RemoveKeyboardKeyMapping (int32_t, int32_t) {}
void JYHost::ClearKeyboardHighlights (int32_t) {}
void JYHost::HighlightKeyboardNote (int32_t, int32_t, int32_t) {}
void JYHost::RemoveKeyboardHighlight (int32_t, int32_t) {}
void JYHost::SetKeyboardQwertyOctave (int32_t, int32_t) {}
void JYHost::SetKeyboardShowKeyLetters (int32_t, bool) {}
void JYHost::SetKeyboardIntProperty (int32_t, int32_t) {}
int32_t JYHost::GetKeyboardIntProperty (int32_t) { return 0; }
int32_t JYHost::CreateJack (ModuleControlOwner*, int32_t) { return 0; }
void JYHost::AttachJackToMultiJack (int32_t, int32_t) {}
int32_t JYHost::CreateMultiJack (ModuleControlOwner*, int32_t) { return 0; }
void JYHost::SetKeyboardOrientation (int32_t, int32_t) {}
void JYHost::ShowMidiOnKeyboard (int32_t, const juce::MidiBuffer*) {}
