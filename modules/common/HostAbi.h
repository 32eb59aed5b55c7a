#pragma once
// The host's side of the module interface, as a module sees it: the byte offsets of the host object's data block
// and the positions of its operations. Written from the published interface tables, independently of the host's
// own declarations, so that a module built from it catches any shift on the host side.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hostabi
{
// ---- Data block offsets (bytes from the start of the host object)
namespace offset
{
constexpr std::size_t core = 8;
constexpr std::size_t sampleCounter = 16;        // int64
constexpr std::size_t toggle = 24;               // uint8
constexpr std::size_t tempo = 32;                // double
constexpr std::size_t timeSigNumerator = 40;     // int32
constexpr std::size_t timeSigDenominator = 44;   // int32
constexpr std::size_t moduleSampleRate = 48;     // double
constexpr std::size_t hostWordA = 56;            // int32
constexpr std::size_t hostWordB = 60;            // int32
constexpr std::size_t inputChannelTotal = 64;    // int32
constexpr std::size_t outputChannelTotal = 68;   // int32
constexpr std::size_t constantEight = 72;        // int32
constexpr std::size_t constantMinusOne = 76;     // int32
constexpr std::size_t positionSeconds = 80;      // double
constexpr std::size_t positionQuarterNotes = 88; // double
constexpr std::size_t currentSampleIndex = 96;   // int64
constexpr std::size_t midiOut = 104;             // pointer
constexpr std::size_t playing = 112;             // uint8
constexpr std::size_t busy = 113;                // uint8
constexpr std::size_t hostLock = 120;            // 48 bytes
constexpr std::size_t pluginPath = 168;          // juce::String
constexpr std::size_t objectSize = 176;
} // namespace offset

template <typename T>
T Read (const void* host, std::size_t byteOffset)
{
    T value;
    std::memcpy (&value, static_cast<const uint8_t*> (host) + byteOffset, sizeof (T));
    return value;
}

// ---- Operation positions
namespace op
{
constexpr int getAudioInput = 1;
constexpr int setAudioOutput = 2;
constexpr int getCurrentMidi = 3;
constexpr int setInitialSize = 4;
constexpr int setPanelSkin = 5;
constexpr int showAboutBox = 6;
constexpr int addDataUndo = 8;
constexpr int addValueUndo = 9;
constexpr int applyMpeValue = 10;
constexpr int postModuleMessage = 11;
constexpr int zoomToControl = 12;
constexpr int addControlToToolbar = 13;
constexpr int getProductName = 14;
constexpr int startModuleTimer = 15;
constexpr int stopModuleTimer = 16;
constexpr int isModuleTimerRunning = 17;
constexpr int getHostStatus = 18;
constexpr int setControlValue = 19;
constexpr int setControlParent = 20;
constexpr int removeChildControl = 21;
constexpr int noOperation = 22;
constexpr int setControlOrder = 23;
constexpr int setControlAlpha = 24;
constexpr int setControlSkin = 25;
constexpr int setControlEnabled = 26;
constexpr int setControlVisible = 27;
constexpr int setControlPosition = 28;
constexpr int setControlSize = 29;
constexpr int setControlInteractive = 30;
constexpr int deleteControl = 31;
constexpr int setControlAutomationIndex = 32;
constexpr int clearControlFlag = 33;
constexpr int createKnob = 34;
constexpr int setKnobArc = 35;
constexpr int setKnobSensitivity = 36;
constexpr int setKnobRange = 37;
constexpr int setKnobSkin = 38;
constexpr int setKnobArcFollowsValue = 39;
constexpr int setKnobIndicatorValue = 40;
constexpr int setKnobSkew = 41;
constexpr int setKnobSkewMidpoint = 42;
constexpr int knobValueToProportion = 43;
constexpr int knobProportion = 44;
constexpr int knobProportionToValue = 45;
constexpr int createButton = 46;
constexpr int setButtonOverlayImage = 47;
constexpr int setButtonImage = 48;
constexpr int setButtonAutoRepeat = 49;
constexpr int setButtonShowLabel = 50;
constexpr int setButtonLabelArea = 51;
constexpr int setButtonFont = 52;
constexpr int setButtonText = 53;
constexpr int setButtonJustification = 54;
constexpr int setButtonGroupMode = 55;
constexpr int setButtonNormalColour = 56;
constexpr int setButtonStateColour = 57;
constexpr int createSlider = 58;
constexpr int setSliderSkew = 59;
constexpr int setSliderSkewMidpoint = 60;
constexpr int setSliderRange = 61;
constexpr int setSliderSensitivity = 62;
constexpr int setSliderThumbPair = 63;
constexpr int setSliderTrackThickness = 64;
constexpr int setSliderRelativeDrag = 65;
constexpr int setSliderLowEndMargin = 66;
constexpr int setSliderHighEndMargin = 67;
constexpr int sliderValueToProportion = 68;
constexpr int sliderProportion = 69;
constexpr int sliderProportionToValue = 70;
constexpr int createSwitch = 71;
constexpr int getSwitchPositionCount = 72;
constexpr int setSwitchSensitivity = 73;
constexpr int setSwitchDefault = 74;
constexpr int createLabel = 75;
constexpr int setLabelText = 76;
constexpr int setLabelTextColour = 77;
constexpr int setLabelBackgroundColour = 78;
constexpr int setLabelOutlineColour = 79;
constexpr int setLabelEditBackgroundColour = 80;
constexpr int setLabelFont = 81;
constexpr int setLabelJustification = 82;
constexpr int setLabelHoverColour = 83;
constexpr int setLabelHoverHighlight = 84;
constexpr int setLabelNumberMode = 85;
constexpr int setLabelNumberRange = 86;
constexpr int setLabelNumberStep = 87;
constexpr int setLabelNumberWheel = 88;
constexpr int setLabelEditTextColour = 89;
constexpr int setLabelEditOutlineColour = 90;
constexpr int setLabelBorder = 91;
constexpr int setLabelEditable = 92;
constexpr int setLabelMultiLine = 93;
constexpr int setLabelFontHorizontalScale = 94;
constexpr int setLabelFontKerning = 95;
constexpr int setLabelLineSpacing = 96;
constexpr int setLabelMaxLines = 97;
constexpr int createLed = 98;
constexpr int flashLed = 99;
constexpr int blinkLed = 100;
constexpr int stopLedBlink = 101;
constexpr int createAnalogVuMeter = 102;
constexpr int createDigitalCounter = 103;
constexpr int clearCounterDigit = 104;
constexpr int setCounterDigit = 105;
constexpr int setCounterJustification = 106;
constexpr int createEllipse = 107;
constexpr int setEllipseFillColour = 108;
constexpr int setEllipseOutlineColour = 109;
constexpr int setEllipseOutlineThickness = 110;
constexpr int createImage = 111;
constexpr int setImageByName = 112;
constexpr int addImageByName = 113;
constexpr int addImageFromMemory = 114;
constexpr int clearImage = 115;
constexpr int getImageFrameCount = 116;
constexpr int setImageFrame = 117;
constexpr int getImageFrame = 118;
constexpr int setImageAnimationInterval = 119;
constexpr int restartImageAnimation = 120;
constexpr int setImageAnimationMode = 121;
constexpr int startImageAnimation = 122;
constexpr int createKeyboard = 123;                  // (owner, orientation) -> id
constexpr int setKeyboardColors = 124;               // (id, ten uint32 ARGB)
constexpr int setKeyboardKeyShape = 125;             // (id, float width, float black width, float black length)
constexpr int setKeyboardRange = 126;                // (id, lowest, highest)
constexpr int setKeyboardScrollButtonsVisible = 127; // (id, bool)
constexpr int setKeyboardScrollButtonWidth = 128;    // (id, int)
constexpr int setKeyboardVelocity = 129;             // (id, float, bool)
constexpr int setKeyboardChannel = 130;              // (id, int)
constexpr int isKeyboardNoteOn = 131;                // (id, channel, note) -> bool
constexpr int keyboardNoteOn = 132;                  // (id, channel, note, float velocity)
constexpr int keyboardNoteOff = 133;                 // (id, channel, note, float velocity)
constexpr int keyboardAllNotesOff = 134;             // (id, channel)
constexpr int setKeyboardNoteLabel = 135;            // (id, note, text)
constexpr int removeKeyboardNoteLabel = 136;         // (id, note)
constexpr int clearKeyboardNoteLabels = 137;         // (id)
constexpr int setKeyboardComputerKey = 138;          // (id, key code, note offset)
constexpr int removeKeyboardComputerKey = 139;       // (id, note offset)
constexpr int setKeyboardQwertyOctave = 140;         // (id, octave)
constexpr int setKeyboardShowKeyLetters = 141;       // (id, bool)
constexpr int setKeyboardMiddleCOctave = 142;        // (id, int)
constexpr int getKeyboardMiddleCOctave = 143;        // (id) -> int
constexpr int createLine = 144;
constexpr int setLineColour = 145;
constexpr int setLineThickness = 146;
constexpr int setLineStart = 147;
constexpr int setLineEnd = 148;
constexpr int setLineBounds = 149;
constexpr int setLineArrow = 150;
constexpr int setLineArrowheadWidth = 151;
constexpr int setLineArrowheadLength = 152;
constexpr int createRectangle = 153;
constexpr int setRectangleFillColour = 154;
constexpr int setRectangleOutlineColour = 155;
constexpr int setRectangleOutlineThickness = 156;
constexpr int setRectangleCornerRadius = 157;
constexpr int createScrollbar = 158;
constexpr int setScrollbarRange = 159;
constexpr int setScrollbarVisibleSize = 160;
constexpr int setScrollbarStepSize = 161;
constexpr int setScrollbarVisibleStart = 162;
constexpr int setScrollbarThumbColour = 163;
constexpr int setScrollbarBackgroundColour = 164;
constexpr int setScrollbarCornerRadius = 165;
constexpr int createSound = 166;
constexpr int loadSoundFromMemory = 167;
constexpr int loadSoundFromFile = 168;
constexpr int loadSoundFromResource = 169;
constexpr int loadSoundFromBuffers = 170;
constexpr int getSoundMetadata = 171;
constexpr int readSoundSamples = 172;
constexpr int getSoundLength = 173;
constexpr int getSoundSampleRate = 174;
constexpr int setSoundFixedRate = 175;
constexpr int isSoundStereo = 176;
constexpr int getSoundPosition = 177;
constexpr int setSoundPosition = 178;
constexpr int isSoundLooping = 179;
constexpr int setSoundLooping = 180;
constexpr int isSoundPlaying = 181;
constexpr int playSound = 182;
constexpr int stopSound = 183;
constexpr int createSoundView = 184;
constexpr int setSoundViewColours = 185;
constexpr int setSoundViewColour1 = 186;
constexpr int createToggle = 190;
constexpr int setToggleOverlayImage = 191;
constexpr int setToggleStateColour = 192;
constexpr int createVuMeter = 193;
constexpr int createCanvas = 194;
constexpr int setCanvasDoubleResolution = 195;
constexpr int repaintCanvas = 196;
constexpr int repaintCanvasArea = 197;
constexpr int createJack = 198;
constexpr int attachJackToMultiJack = 199;
constexpr int createMultiJack = 200;
constexpr int setKeyboardOrientation = 201;          // (id, int)
constexpr int showMidiOnKeyboard = 202;              // (id, const juce::MidiBuffer*)
constexpr int createCurve = 203;
constexpr int setCurveRange = 204;
constexpr int setCurveStartLevel = 205;
constexpr int setCurveEndLevel = 206;
constexpr int setCurveControlPoint1 = 207;
constexpr int setCurveControlPoint2 = 208;
constexpr int setCurveThickness = 209;
constexpr int setCurveBorderThickness = 210;
constexpr int setCurveRoundedCorners = 211;
constexpr int setCurveInteractive = 212;
constexpr int setCurveHorizontal = 213;
constexpr int setCurveColour1 = 214;   // background
constexpr int setCurveColour2 = 215;   // curve
constexpr int setCurveColour3 = 216;   // border
constexpr int setCurveColour4 = 217;   // guide
constexpr int setCurveModeA = 218;
constexpr int setCurveModeB = 219;
constexpr int isCurveInteractive = 220;
constexpr int isCurveInteractiveOrDefault = 221;
constexpr int getCurveModeB = 222;
constexpr int getCurveModeA = 223;
constexpr int getCurveControlPointPixels = 224;
constexpr int getCurveEndPointPixels = 225;
constexpr int getCurveControlPoints = 226;
constexpr int evaluateCurve = 227;
constexpr int evaluateCurveAlt = 228;
constexpr int showPopupMenu = 229;
constexpr int appendMidiOut = 230;
constexpr int setModuleOversampling = 231;
constexpr int askModuleQuestion = 232;
constexpr int hasPluginProperty = 233;
constexpr int removePluginProperty = 234;
// 235 returns, and 239 takes, a juce::var. The host's var was made by the host's copy of JUCE: a module with its
// own copy reads it by content (var::writeToStream into a stream of its own, then var::readFromStream) rather than
// keeping text or blocks taken out of it; the host copies the module's var for 239 the same way.
constexpr int getPluginProperty = 235;
constexpr int getPluginPropertySize = 236;
constexpr int getPluginPropertyBlob = 237;
constexpr int setPluginPropertyBlob = 238;
constexpr int setPluginProperty = 239;
constexpr int setControlAlwaysForwardMouse = 240;
constexpr int count = 241;
} // namespace op

/** Calls the host operation at a position with the given function shape. */
template <typename Result, typename... Args>
Result Call (void* host, int position, Args... args)
{
    using Function = Result (*) (void*, Args...);
    auto* const* table = *reinterpret_cast<void* const* const*> (host);
    return reinterpret_cast<Function> (table[position]) (host, args...);
}

/** Two floats, as the curve operations hand points over (a point returned by value comes back in registers). */
struct PointF
{
    float x, y;
};

// ---- Messages to the module (HandleMessage) about a control's context menu
namespace message
{
constexpr int32_t contextMenuItems = 50;   // data: a ContextMenuItems record the module fills
constexpr int32_t contextMenuChosen = 51;  // b: the index of the chosen item
} // namespace message

/** What the module writes for message 50: its texts for the control's context menu (valid until the host has
    copied them, during the call) and their number. Both are zero when the host calls. */
struct ContextMenuItems
{
    const char* const* items;
    int32_t count;
};

static_assert (offsetof (ContextMenuItems, items) == 0);
static_assert (offsetof (ContextMenuItems, count) == 8);
static_assert (sizeof (ContextMenuItems) == 16);

// ---- The service object beside the host (two positions: reserved, LogMessage)
namespace resources
{
constexpr int logMessage = 1;
}
} // namespace hostabi
