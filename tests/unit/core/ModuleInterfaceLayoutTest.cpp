// The module interface is binary: a module calls the host by vtable position. These tests read the position of
// every operation from the compiler's own member-function pointers (Itanium ABI: a virtual member pointer holds
// 1 + its byte offset in the vtable), so that any declaration added, removed or reordered fails here.

#include <cstring>

#include <gtest/gtest.h>

#include "instance/host/JYHost.h"
#include "core/JYResources.h"
#include "core/ModuleControlOwner.h"
#include "core/ModuleObject.h"

namespace
{
// Turns a pointer to a virtual member function into its index in the vtable, or -1 if it has none
// in this class's own table. Expected positions start at 0, so -1 can never match one and always
// shows as a failure. The argument must name a single function: for an overloaded name the
// template could not deduce which one is meant.
template <typename MemberFunction>
long SlotOf (MemberFunction member)
{
    // The copy below relies on a member pointer being exactly two machine words. A compiler that
    // uses another size stops here at build time instead of producing meaningless positions.
    static_assert (sizeof (MemberFunction) == 2 * sizeof (void*), "Itanium member-function pointer expected");
    struct Representation
    {
        // For a virtual function this word is odd: one plus the byte offset of its vtable entry.
        // For a non-virtual one it is the address of the code, and the low bit tells the two
        // apart.
        std::uintptr_t pointer;
        // The number of bytes added to the object pointer before the call. It is not zero when the
        // function belongs to a base class that does not lie at the start of the object.
        std::ptrdiff_t adjustment;
    } representation;
    // The bytes are copied because the language offers no cast from a member pointer to a plain
    // struct, and reading it through a pointer of another type would break the aliasing rules.
    std::memcpy (&representation, &member, sizeof (representation));

    // Both conditions matter. An even first word is a code address and would give a huge,
    // senseless index. A non-zero adjustment means that the entry belongs to the table of another
    // base, so its index would not be a position in the table at the start of the object, which is
    // the one callers use.
    if ((representation.pointer & 1u) == 0 || representation.adjustment != 0)
        return -1;  // not a virtual function of this class
    // Taking off the marker bit leaves the byte offset, and dividing by the size of a pointer
    // gives the index. With 8-byte pointers, the entry at position 3 is stored as 25, and (25 - 1)
    // / 8 = 3; the entry at position 240 is stored as 1921, and 1920 / 8 = 240.
    return (long) ((representation.pointer - 1) / sizeof (void*));
}

// Pairs the position that callers count on with the one the compiler assigned, so a whole
// interface can be written as a table and checked by one function.
struct Slot
{
    // Written by hand as a literal. It is the agreed number and must not be computed from the
    // class, or the comparison would prove nothing.
    int position;
    // The result of SlotOf, signed so that it can carry -1.
    long actual;
};

// Checks each row on its own, in whatever order the rows come. It knows nothing of positions that
// have no row, so a caller that wants a complete table must check the number of rows itself.
void ExpectPositions (const std::vector<Slot>& slots)
{
    // EXPECT lets the loop go on after a mismatch, so one run lists all the rows that moved. The
    // first one reported usually points to the cause: a virtual function inserted between
    // positions 4 and 5 leaves rows 0 to 4 passing and makes each later row report one more than
    // its number. The message carries the position because every failure comes from this same
    // source line.
    for (const auto& slot : slots)
        EXPECT_EQ (slot.actual, slot.position) << "operation declared for position " << slot.position;
}
} // namespace

// Fixes the host's side of the interface, the operations that a module calls. A module already
// built keeps using the numbers it was compiled with, so when a row fails, the declaration in
// JYHost has to move back; changing the number here would only hide the break. Entries such as
// ReservedSlot0, Reserved7 and NoOperation count like the others: dropping the one at position 7
// would pull everything from AddDataUndo onwards down by one.
TEST (ModuleInterfaceLayout, EveryHostOperationSitsAtItsPosition)
{
    // Naming each operation makes the compiler take part in the check: one that is removed or
    // renamed stops the build before any position is compared. The order is the order of the
    // interface and not a tidy grouping. SetKeyboardOrientation and ShowMidiOnKeyboard sit at 201
    // and 202, far from the other keyboard operations at 123 to 143, and
    // SetControlAlwaysForwardMouse comes last, away from the control operations around 19 to 33.
    // Moving them next to their relatives in the class would shift everything in between.
    const std::vector<Slot> slots = {
    { 0, SlotOf (&JYHost::ReservedSlot0) },
    { 1, SlotOf (&JYHost::GetAudioInput) },
    { 2, SlotOf (&JYHost::SetAudioOutput) },
    { 3, SlotOf (&JYHost::GetCurrentMidi) },
    { 4, SlotOf (&JYHost::SetInitialSize) },
    { 5, SlotOf (&JYHost::SetPanelSkin) },
    { 6, SlotOf (&JYHost::ShowAboutBox) },
    { 7, SlotOf (&JYHost::Reserved7) },
    { 8, SlotOf (&JYHost::AddDataUndo) },
    { 9, SlotOf (&JYHost::AddValueUndo) },
    { 10, SlotOf (&JYHost::ApplyMpeValue) },
    { 11, SlotOf (&JYHost::PostModuleMessage) },
    { 12, SlotOf (&JYHost::ZoomToControl) },
    { 13, SlotOf (&JYHost::AddControlToToolbar) },
    { 14, SlotOf (&JYHost::GetProductName) },
    { 15, SlotOf (&JYHost::StartModuleTimer) },
    { 16, SlotOf (&JYHost::StopModuleTimer) },
    { 17, SlotOf (&JYHost::IsModuleTimerRunning) },
    { 18, SlotOf (&JYHost::GetHostStatus) },
    { 19, SlotOf (&JYHost::SetControlValue) },
    { 20, SlotOf (&JYHost::SetControlParent) },
    { 21, SlotOf (&JYHost::RemoveChildControl) },
    { 22, SlotOf (&JYHost::NoOperation) },
    { 23, SlotOf (&JYHost::SetControlOrder) },
    { 24, SlotOf (&JYHost::SetControlAlpha) },
    { 25, SlotOf (&JYHost::SetControlSkin) },
    { 26, SlotOf (&JYHost::SetControlEnabled) },
    { 27, SlotOf (&JYHost::SetControlVisible) },
    { 28, SlotOf (&JYHost::SetControlPosition) },
    { 29, SlotOf (&JYHost::SetControlSize) },
    { 30, SlotOf (&JYHost::SetControlInteractive) },
    { 31, SlotOf (&JYHost::DeleteControl) },
    { 32, SlotOf (&JYHost::SetControlAutomationIndex) },
    { 33, SlotOf (&JYHost::ClearControlFlag) },
    { 34, SlotOf (&JYHost::CreateKnob) },
    { 35, SlotOf (&JYHost::SetKnobArc) },
    { 36, SlotOf (&JYHost::SetKnobSensitivity) },
    { 37, SlotOf (&JYHost::SetKnobRange) },
    { 38, SlotOf (&JYHost::SetKnobSkin) },
    { 39, SlotOf (&JYHost::SetKnobArcFollowsValue) },
    { 40, SlotOf (&JYHost::SetKnobIndicatorValue) },
    { 41, SlotOf (&JYHost::SetKnobSkew) },
    { 42, SlotOf (&JYHost::SetKnobSkewMidpoint) },
    { 43, SlotOf (&JYHost::KnobValueToProportion) },
    { 44, SlotOf (&JYHost::KnobProportion) },
    { 45, SlotOf (&JYHost::KnobProportionToValue) },
    { 46, SlotOf (&JYHost::CreateButton) },
    { 47, SlotOf (&JYHost::SetButtonOverlayImage) },
    { 48, SlotOf (&JYHost::SetButtonImage) },
    { 49, SlotOf (&JYHost::SetButtonAutoRepeat) },
    { 50, SlotOf (&JYHost::SetButtonShowLabel) },
    { 51, SlotOf (&JYHost::SetButtonLabelArea) },
    { 52, SlotOf (&JYHost::SetButtonFont) },
    { 53, SlotOf (&JYHost::SetButtonText) },
    { 54, SlotOf (&JYHost::SetButtonJustification) },
    { 55, SlotOf (&JYHost::SetButtonGroupMode) },
    { 56, SlotOf (&JYHost::SetButtonNormalColour) },
    { 57, SlotOf (&JYHost::SetButtonStateColour) },
    { 58, SlotOf (&JYHost::CreateSlider) },
    { 59, SlotOf (&JYHost::SetSliderSkew) },
    { 60, SlotOf (&JYHost::SetSliderSkewMidpoint) },
    { 61, SlotOf (&JYHost::SetSliderRange) },
    { 62, SlotOf (&JYHost::SetSliderSensitivity) },
    { 63, SlotOf (&JYHost::SetSliderThumbPair) },
    { 64, SlotOf (&JYHost::SetSliderTrackThickness) },
    { 65, SlotOf (&JYHost::SetSliderRelativeDrag) },
    { 66, SlotOf (&JYHost::SetSliderLowEndMargin) },
    { 67, SlotOf (&JYHost::SetSliderHighEndMargin) },
    { 68, SlotOf (&JYHost::SliderValueToProportion) },
    { 69, SlotOf (&JYHost::SliderProportion) },
    { 70, SlotOf (&JYHost::SliderProportionToValue) },
    { 71, SlotOf (&JYHost::CreateSwitch) },
    { 72, SlotOf (&JYHost::GetSwitchPositionCount) },
    { 73, SlotOf (&JYHost::SetSwitchSensitivity) },
    { 74, SlotOf (&JYHost::SetSwitchDefault) },
    { 75, SlotOf (&JYHost::CreateLabel) },
    { 76, SlotOf (&JYHost::SetLabelText) },
    { 77, SlotOf (&JYHost::SetLabelTextColour) },
    { 78, SlotOf (&JYHost::SetLabelBackgroundColour) },
    { 79, SlotOf (&JYHost::SetLabelOutlineColour) },
    { 80, SlotOf (&JYHost::SetLabelEditBackgroundColour) },
    { 81, SlotOf (&JYHost::SetLabelFont) },
    { 82, SlotOf (&JYHost::SetLabelJustification) },
    { 83, SlotOf (&JYHost::SetLabelHoverColour) },
    { 84, SlotOf (&JYHost::SetLabelHoverHighlight) },
    { 85, SlotOf (&JYHost::SetLabelNumberMode) },
    { 86, SlotOf (&JYHost::SetLabelNumberRange) },
    { 87, SlotOf (&JYHost::SetLabelNumberStep) },
    { 88, SlotOf (&JYHost::SetLabelNumberWheel) },
    { 89, SlotOf (&JYHost::SetLabelEditTextColour) },
    { 90, SlotOf (&JYHost::SetLabelEditOutlineColour) },
    { 91, SlotOf (&JYHost::SetLabelBorder) },
    { 92, SlotOf (&JYHost::SetLabelEditable) },
    { 93, SlotOf (&JYHost::SetLabelMultiLine) },
    { 94, SlotOf (&JYHost::SetLabelFontHorizontalScale) },
    { 95, SlotOf (&JYHost::SetLabelFontKerning) },
    { 96, SlotOf (&JYHost::SetLabelLineSpacing) },
    { 97, SlotOf (&JYHost::SetLabelMaxLines) },
    { 98, SlotOf (&JYHost::CreateLed) },
    { 99, SlotOf (&JYHost::FlashLed) },
    { 100, SlotOf (&JYHost::BlinkLed) },
    { 101, SlotOf (&JYHost::StopLedBlink) },
    { 102, SlotOf (&JYHost::CreateAnalogVuMeter) },
    { 103, SlotOf (&JYHost::CreateDigitalCounter) },
    { 104, SlotOf (&JYHost::ClearCounterDigit) },
    { 105, SlotOf (&JYHost::SetCounterDigit) },
    { 106, SlotOf (&JYHost::SetCounterJustification) },
    { 107, SlotOf (&JYHost::CreateEllipse) },
    { 108, SlotOf (&JYHost::SetEllipseFillColour) },
    { 109, SlotOf (&JYHost::SetEllipseOutlineColour) },
    { 110, SlotOf (&JYHost::SetEllipseOutlineThickness) },
    { 111, SlotOf (&JYHost::CreateImage) },
    { 112, SlotOf (&JYHost::SetImageByName) },
    { 113, SlotOf (&JYHost::AddImageByName) },
    { 114, SlotOf (&JYHost::AddImageFromMemory) },
    { 115, SlotOf (&JYHost::ClearImage) },
    { 116, SlotOf (&JYHost::GetImageFrameCount) },
    { 117, SlotOf (&JYHost::SetImageFrame) },
    { 118, SlotOf (&JYHost::GetImageFrame) },
    { 119, SlotOf (&JYHost::SetImageAnimationInterval) },
    { 120, SlotOf (&JYHost::RestartImageAnimation) },
    { 121, SlotOf (&JYHost::SetImageAnimationMode) },
    { 122, SlotOf (&JYHost::StartImageAnimation) },
    { 123, SlotOf (&JYHost::CreateKeyboard) },
    { 124, SlotOf (&JYHost::SetKeyboardColors) },
    { 125, SlotOf (&JYHost::SetKeyboardKeyShape) },
    { 126, SlotOf (&JYHost::SetKeyboardRange) },
    { 127, SlotOf (&JYHost::SetKeyboardScrollButtonsVisible) },
    { 128, SlotOf (&JYHost::SetKeyboardScrollButtonWidth) },
    { 129, SlotOf (&JYHost::SetKeyboardVelocity) },
    { 130, SlotOf (&JYHost::SetKeyboardChannel) },
    { 131, SlotOf (&JYHost::IsKeyboardNoteOn) },
    { 132, SlotOf (&JYHost::KeyboardNoteOn) },
    { 133, SlotOf (&JYHost::KeyboardNoteOff) },
    { 134, SlotOf (&JYHost::KeyboardAllNotesOff) },
    { 135, SlotOf (&JYHost::SetKeyboardNoteLabel) },
    { 136, SlotOf (&JYHost::RemoveKeyboardNoteLabel) },
    { 137, SlotOf (&JYHost::ClearKeyboardNoteLabels) },
    { 138, SlotOf (&JYHost::SetKeyboardComputerKey) },
    { 139, SlotOf (&JYHost::RemoveKeyboardComputerKey) },
    { 140, SlotOf (&JYHost::SetKeyboardQwertyOctave) },
    { 141, SlotOf (&JYHost::SetKeyboardShowKeyLetters) },
    { 142, SlotOf (&JYHost::SetKeyboardMiddleCOctave) },
    { 143, SlotOf (&JYHost::GetKeyboardMiddleCOctave) },
    { 144, SlotOf (&JYHost::CreateLine) },
    { 145, SlotOf (&JYHost::SetLineColour) },
    { 146, SlotOf (&JYHost::SetLineThickness) },
    { 147, SlotOf (&JYHost::SetLineStart) },
    { 148, SlotOf (&JYHost::SetLineEnd) },
    { 149, SlotOf (&JYHost::SetLineBounds) },
    { 150, SlotOf (&JYHost::SetLineArrow) },
    { 151, SlotOf (&JYHost::SetLineArrowheadWidth) },
    { 152, SlotOf (&JYHost::SetLineArrowheadLength) },
    { 153, SlotOf (&JYHost::CreateRectangle) },
    { 154, SlotOf (&JYHost::SetRectangleFillColour) },
    { 155, SlotOf (&JYHost::SetRectangleOutlineColour) },
    { 156, SlotOf (&JYHost::SetRectangleOutlineThickness) },
    { 157, SlotOf (&JYHost::SetRectangleCornerRadius) },
    { 158, SlotOf (&JYHost::CreateScrollbar) },
    { 159, SlotOf (&JYHost::SetScrollbarRange) },
    { 160, SlotOf (&JYHost::SetScrollbarVisibleSize) },
    { 161, SlotOf (&JYHost::SetScrollbarStepSize) },
    { 162, SlotOf (&JYHost::SetScrollbarVisibleStart) },
    { 163, SlotOf (&JYHost::SetScrollbarThumbColour) },
    { 164, SlotOf (&JYHost::SetScrollbarBackgroundColour) },
    { 165, SlotOf (&JYHost::SetScrollbarCornerRadius) },
    { 166, SlotOf (&JYHost::CreateSound) },
    { 167, SlotOf (&JYHost::LoadSoundFromMemory) },
    { 168, SlotOf (&JYHost::LoadSoundFromFile) },
    { 169, SlotOf (&JYHost::LoadSoundFromResource) },
    { 170, SlotOf (&JYHost::LoadSoundFromBuffers) },
    { 171, SlotOf (&JYHost::GetSoundMetadata) },
    { 172, SlotOf (&JYHost::ReadSoundSamples) },
    { 173, SlotOf (&JYHost::GetSoundLength) },
    { 174, SlotOf (&JYHost::GetSoundSampleRate) },
    { 175, SlotOf (&JYHost::SetSoundFixedRate) },
    { 176, SlotOf (&JYHost::IsSoundStereo) },
    { 177, SlotOf (&JYHost::GetSoundPosition) },
    { 178, SlotOf (&JYHost::SetSoundPosition) },
    { 179, SlotOf (&JYHost::IsSoundLooping) },
    { 180, SlotOf (&JYHost::SetSoundLooping) },
    { 181, SlotOf (&JYHost::IsSoundPlaying) },
    { 182, SlotOf (&JYHost::PlaySound) },
    { 183, SlotOf (&JYHost::StopSound) },
    { 184, SlotOf (&JYHost::CreateSoundView) },
    { 185, SlotOf (&JYHost::SetSoundViewColours) },
    { 186, SlotOf (&JYHost::SetSoundViewColour1) },
    { 187, SlotOf (&JYHost::SetSoundViewColour2) },
    { 188, SlotOf (&JYHost::SetSoundViewColour3) },
    { 189, SlotOf (&JYHost::SetSoundViewColour4) },
    { 190, SlotOf (&JYHost::CreateToggle) },
    { 191, SlotOf (&JYHost::SetToggleOverlayImage) },
    { 192, SlotOf (&JYHost::SetToggleStateColour) },
    { 193, SlotOf (&JYHost::CreateVuMeter) },
    { 194, SlotOf (&JYHost::CreateCanvas) },
    { 195, SlotOf (&JYHost::SetCanvasDoubleResolution) },
    { 196, SlotOf (&JYHost::RepaintCanvas) },
    { 197, SlotOf (&JYHost::RepaintCanvasArea) },
    { 198, SlotOf (&JYHost::CreateJack) },
    { 199, SlotOf (&JYHost::AttachJackToMultiJack) },
    { 200, SlotOf (&JYHost::CreateMultiJack) },
    { 201, SlotOf (&JYHost::SetKeyboardOrientation) },
    { 202, SlotOf (&JYHost::ShowMidiOnKeyboard) },
    { 203, SlotOf (&JYHost::CreateCurve) },
    { 204, SlotOf (&JYHost::SetCurveRange) },
    { 205, SlotOf (&JYHost::SetCurveStartLevel) },
    { 206, SlotOf (&JYHost::SetCurveEndLevel) },
    { 207, SlotOf (&JYHost::SetCurveControlPoint1) },
    { 208, SlotOf (&JYHost::SetCurveControlPoint2) },
    { 209, SlotOf (&JYHost::SetCurveThickness) },
    { 210, SlotOf (&JYHost::SetCurveBorderThickness) },
    { 211, SlotOf (&JYHost::SetCurveRoundedCorners) },
    { 212, SlotOf (&JYHost::SetCurveInteractive) },
    { 213, SlotOf (&JYHost::SetCurveHorizontal) },
    { 214, SlotOf (&JYHost::SetCurveColour1) },
    { 215, SlotOf (&JYHost::SetCurveColour2) },
    { 216, SlotOf (&JYHost::SetCurveColour3) },
    { 217, SlotOf (&JYHost::SetCurveColour4) },
    { 218, SlotOf (&JYHost::SetCurveModeA) },
    { 219, SlotOf (&JYHost::SetCurveModeB) },
    { 220, SlotOf (&JYHost::IsCurveInteractive) },
    { 221, SlotOf (&JYHost::IsCurveInteractiveOrDefault) },
    { 222, SlotOf (&JYHost::GetCurveModeB) },
    { 223, SlotOf (&JYHost::GetCurveModeA) },
    { 224, SlotOf (&JYHost::GetCurveControlPointPixels) },
    { 225, SlotOf (&JYHost::GetCurveEndPointPixels) },
    { 226, SlotOf (&JYHost::GetCurveControlPoints) },
    { 227, SlotOf (&JYHost::EvaluateCurve) },
    { 228, SlotOf (&JYHost::EvaluateCurveAlt) },
    { 229, SlotOf (&JYHost::ShowPopupMenu) },
    { 230, SlotOf (&JYHost::AppendMidiOut) },
    { 231, SlotOf (&JYHost::SetModuleOversampling) },
    { 232, SlotOf (&JYHost::AskModuleQuestion) },
    { 233, SlotOf (&JYHost::HasPluginProperty) },
    { 234, SlotOf (&JYHost::RemovePluginProperty) },
    { 235, SlotOf (&JYHost::GetPluginProperty) },
    { 236, SlotOf (&JYHost::GetPluginPropertySize) },
    { 237, SlotOf (&JYHost::GetPluginPropertyBlob) },
    { 238, SlotOf (&JYHost::SetPluginPropertyBlob) },
    { 239, SlotOf (&JYHost::SetPluginProperty) },
    { 240, SlotOf (&JYHost::SetControlAlwaysForwardMouse) },
    };

    // ExpectPositions looks only at the rows it is given, so a row deleted by mistake would go
    // unnoticed without this count. Positions 0 to 240 make 241 rows, and a new operation needs
    // both a new row and a higher number here. ASSERT ends the test at once, since a table of the
    // wrong length is a mistake in the test and not in the interface.
    ASSERT_EQ (slots.size(), 241u);
    ExpectPositions (slots);
}

// Fixes the opposite direction, the functions that the host calls on a module. Here the module
// supplies the table, so a shifted declaration would make the host call a different function of
// the module, with arguments meant for another one.
TEST (ModuleInterfaceLayout, ModuleObjectPositions)
{
    // The rows run from 0 to 19 without a gap, and the reserved ones at 0, 8, 11 and 12 hold the
    // places of their neighbours. The module lifecycle tests contain a hand-built table of the
    // same 20 entries, with its initialiser at 1 and its sample function at 7, and must agree with
    // this list.
    ExpectPositions ({
        { 0, SlotOf (&ModuleObject::ReservedSlot0) },
        { 1, SlotOf (&ModuleObject::Init) },
        { 2, SlotOf (&ModuleObject::Shutdown) },
        { 3, SlotOf (&ModuleObject::HandleMessage) },
        { 4, SlotOf (&ModuleObject::GetDisplayText) },
        { 5, SlotOf (&ModuleObject::GetState) },
        { 6, SlotOf (&ModuleObject::SetState) },
        { 7, SlotOf (&ModuleObject::ProcessSample) },
        { 8, SlotOf (&ModuleObject::ReservedSlot8) },
        { 9, SlotOf (&ModuleObject::ApplyUndoState) },
        { 10, SlotOf (&ModuleObject::ControlValueChanged) },
        { 11, SlotOf (&ModuleObject::ReservedSlot11) },
        { 12, SlotOf (&ModuleObject::ReservedSlot12) },
        { 13, SlotOf (&ModuleObject::CreateCableOwner) },
        { 14, SlotOf (&ModuleObject::ReleaseCableOwner) },
        { 15, SlotOf (&ModuleObject::SetSampleRate) },
        { 16, SlotOf (&ModuleObject::JackConnected) },
        { 17, SlotOf (&ModuleObject::JackDisconnected) },
        { 18, SlotOf (&ModuleObject::OnTimer) },
        { 19, SlotOf (&ModuleObject::SetHostCapability) },
    });
}

// Covers selected callbacks only, so the numbers have gaps. A shift still shows up, because a
// virtual function added or removed in a gap moves every row after it: one more declaration
// between positions 8 and 35 makes everything from MouseMove onwards fail. Positions without a row
// are not compared themselves, so a swap of two of them has to be noticed when the class is
// edited.
TEST (ModuleInterfaceLayout, OwnerRecordCallbackPositions)
{
    // JackConnected appears here at 51 and in ModuleObject at 16. These are separate functions of
    // separate classes, and neither number says anything about the other.
    ExpectPositions ({
        { 1, SlotOf (&ModuleControlOwner::SetCableId) },
        { 5, SlotOf (&ModuleControlOwner::GetValueText) },
        { 6, SlotOf (&ModuleControlOwner::GetCurrentValue) },
        { 8, SlotOf (&ModuleControlOwner::ValueChanged) },
        { 35, SlotOf (&ModuleControlOwner::MouseMove) },
        { 36, SlotOf (&ModuleControlOwner::MouseExit) },
        { 37, SlotOf (&ModuleControlOwner::MouseDown) },
        { 38, SlotOf (&ModuleControlOwner::MouseUp) },
        { 39, SlotOf (&ModuleControlOwner::PopupDown) },
        { 40, SlotOf (&ModuleControlOwner::PopupUp) },
        { 41, SlotOf (&ModuleControlOwner::DoubleClick) },
        { 46, SlotOf (&ModuleControlOwner::MpeAssignmentChanged) },
        { 48, SlotOf (&ModuleControlOwner::GetMpeModulation) },
        { 50, SlotOf (&ModuleControlOwner::Notify) },
        { 51, SlotOf (&ModuleControlOwner::JackConnected) },
        { 52, SlotOf (&ModuleControlOwner::LabelTextChanging) },
    });
}

// LogMessage is at 1 only because ReservedSlot0 stands before it. Removing that placeholder as
// unused would move LogMessage to 0, and a caller that uses position 1 would read past the entry
// it needs.
TEST (ModuleInterfaceLayout, ServiceObjectPositions)
{
    ExpectPositions ({
        { 0, SlotOf (&JYResources::ReservedSlot0) },
        { 1, SlotOf (&JYResources::LogMessage) },
    });
}
