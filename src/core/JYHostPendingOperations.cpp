#include "core/JYHost.h"

// Host operations whose control kinds or services are not part of this build yet. Each one keeps its position in
// the table and answers as for an unknown control id: nothing happens and the result is 0, false or null.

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
void JYHost::SetKeyboardOrientation (int32_t, int32_t) {}
void JYHost::ShowMidiOnKeyboard (int32_t, const juce::MidiBuffer*) {}
