#pragma once
#include <cstddef>
#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

class JYCore;
class ModuleControlOwner;

/** The host object handed to the module library's GetModule.

    It is the module's only way into the system: 241 virtual operations that the module calls by vtable position,
    and a data block that the module reads directly at fixed byte offsets (transport, rates, channel totals, the
    index of the current sample). Positions and offsets are a binary interface with separately built modules: never
    reorder, insert or remove an operation, and never move a field. There is no virtual destructor (under the
    Itanium ABI it would take two slots); position 0 is an ordinary placeholder and the clean-up runs in the
    non-virtual destructor, called only by JYCore, which owns the object.

    Threads and locks:
    - Positions 1, 2, 3 and 230 are valid only inside ModuleObject::ProcessSample, on the audio thread, with the host
      lock and the processor lock held; they use the block fields of JYCore without further locking.
    - Positions 10, 14 to 19, 25 to 29, 196, 197 and 231 are safe from any thread (control changes are deferred to
      the message thread when needed, naming the control by id).
    - The keyboard positions (123 to 143, 201, 202) follow the keyboard's own rules (JYKeyboard): 131 and 143
      answer at once on every thread; 132, 133, 134 and 202 queue requests for the message thread from any thread,
      the audio thread included; the setters act at once on the message thread and are deferred elsewhere.
    - Positions 11, 229 and 232 do nothing off the message thread (229 answers -1).
    - Every other position changes components or the undo history and runs on the message thread only: called on
      another thread it is logged and handed to the message thread (JYHostThreading), never run where it was
      called. Inside processBlock no operation waits for the message thread.

    Text from the module is UTF-8 and read during the call; a null text reads as empty.
*/
class JYHost
{
public:
    /** Creates the host for a core, with the initial data block and an empty MIDI-out buffer. */
    explicit JYHost (JYCore& core);

    /** Frees the MIDI-out buffer, the path text and the lock. Not virtual: position 0 is not a destructor. */
    ~JYHost();

    /** The host lock. processBlock holds it for a whole block (before the processor lock); module loading and
        unloading hold it while they set the busy flag. */
    juce::CriticalSection& GetLock() noexcept;

    JYCore& GetCore() const noexcept { return *core; }

    //==============================================================================================================
    // Operations, by position.

    // ---- Audio and MIDI of the current sample (audio thread, inside ProcessSample)
    /*   0 */ virtual void ReservedSlot0 ();
    /*   1 */ virtual void GetAudioInput (int32_t port, double* left, double* right);
    /*   2 */ virtual void SetAudioOutput (int32_t port, double left, double right);
    /*   3 */ virtual juce::MidiBuffer* GetCurrentMidi ();

    // ---- Panel services, module timers and host status
    /*   4 */ virtual void SetInitialSize (int32_t width, int32_t height);
    /*   5 */ virtual void SetPanelSkin (const char* name);
    /*   6 */ virtual void ShowAboutBox ();
    /*   7 */ virtual void Reserved7 (double unused);
    /*   8 */ virtual bool AddDataUndo (const char* undoName, const char* transactionName, const void* before, int32_t beforeSize, const void* after, int32_t afterSize);
    /*   9 */ virtual bool AddValueUndo (const char* undoName, const char* transactionName, double before, double after);
    /*  10 */ virtual void ApplyMpeValue (int32_t dimension, int32_t channel, double value, double secondValue, int32_t flag);
    /*  11 */ virtual void PostModuleMessage (int32_t kind, const char* title, const char* message);
    /*  12 */ virtual void ZoomToControl (int32_t id, double scale);
    /*  13 */ virtual void AddControlToToolbar (int32_t id);
    /*  14 */ virtual const char* GetProductName ();
    /*  15 */ virtual void StartModuleTimer (int32_t timerId, int32_t intervalMs);
    /*  16 */ virtual void StopModuleTimer (int32_t timerId);
    /*  17 */ virtual bool IsModuleTimerRunning (int32_t timerId);
    /*  18 */ virtual int32_t GetHostStatus (int32_t code);

    // ---- Operations on any control by its control id
    /*  19 */ virtual void SetControlValue (int32_t id, double value, int32_t flag);
    /*  20 */ virtual bool SetControlParent (int32_t idA, int32_t idB);
    /*  21 */ virtual bool RemoveChildControl (int32_t idA, int32_t idB);
    /*  22 */ virtual void NoOperation ();
    /*  23 */ virtual void SetControlOrder (int32_t id, int32_t zIndex);
    /*  24 */ virtual void SetControlAlpha (int32_t id, double alpha);
    /*  25 */ virtual void SetControlSkin (int32_t id, const char* name);
    /*  26 */ virtual void SetControlEnabled (int32_t id, int32_t flag);
    /*  27 */ virtual void SetControlVisible (int32_t id, int32_t flag);
    /*  28 */ virtual void SetControlPosition (int32_t id, int32_t x, int32_t y);
    /*  29 */ virtual void SetControlSize (int32_t id, int32_t width, int32_t height);
    /*  30 */ virtual void SetControlInteractive (int32_t id, int32_t flag);
    /*  31 */ virtual void DeleteControl (int32_t id);
    /*  32 */ virtual void SetControlAutomationIndex (int32_t id, int32_t index);
    /*  33 */ virtual void ClearControlFlag (int32_t id);

    // ---- Knob
    /*  34 */ virtual int32_t CreateKnob (ModuleControlOwner* owner, double minimum, double maximum, double defaultValue);
    /*  35 */ virtual void SetKnobArc (int32_t id, float startDegrees, float endDegrees);
    /*  36 */ virtual void SetKnobSensitivity (int32_t id, double sensitivity);
    /*  37 */ virtual void SetKnobRange (int32_t id, double minimum, double maximum, double defaultValue, int32_t panLike, int32_t steps);
    /*  38 */ virtual void SetKnobSkin (int32_t id, const char* resourceName);
    /*  39 */ virtual void SetKnobArcFollowsValue (int32_t id, int32_t flag);
    /*  40 */ virtual void SetKnobIndicatorValue (int32_t id, double value);
    /*  41 */ virtual void SetKnobSkew (int32_t id, double skew, int32_t symmetric);
    /*  42 */ virtual void SetKnobSkewMidpoint (int32_t id, double midpoint);
    /*  43 */ virtual double KnobValueToProportion (int32_t id, double value);
    /*  44 */ virtual double KnobProportion (int32_t id);
    /*  45 */ virtual double KnobProportionToValue (int32_t id, double proportion);

    // ---- Button
    /*  46 */ virtual int32_t CreateButton (ModuleControlOwner* owner);
    /*  47 */ virtual void SetButtonOverlayImage (int32_t id, const char* name);
    /*  48 */ virtual void SetButtonImage (int32_t id, const char* name, int32_t state);
    /*  49 */ virtual void SetButtonAutoRepeat (int32_t id, int32_t flag);
    /*  50 */ virtual void SetButtonShowLabel (int32_t id, int32_t flag);
    /*  51 */ virtual void SetButtonLabelArea (int32_t id, const int32_t* rect);
    /*  52 */ virtual void SetButtonFont (int32_t id, const char* typeface, int32_t height, int32_t bold, int32_t italic);
    /*  53 */ virtual void SetButtonText (int32_t id, const char* text);
    /*  54 */ virtual void SetButtonJustification (int32_t id, int32_t alignmentIndex);
    /*  55 */ virtual void SetButtonGroupMode (int32_t id, int32_t flag);
    /*  56 */ virtual void SetButtonNormalColour (int32_t id, uint32_t argb);
    /*  57 */ virtual void SetButtonStateColour (int32_t id, uint32_t argb, int32_t state);

    // ---- Slider
    /*  58 */ virtual int32_t CreateSlider (ModuleControlOwner* owner, int32_t style, double minimum, double maximum, double defaultValue, int32_t steps);
    /*  59 */ virtual void SetSliderSkew (int32_t id, double skew, int32_t symmetric);
    /*  60 */ virtual void SetSliderSkewMidpoint (int32_t id, double midpoint);
    /*  61 */ virtual void SetSliderRange (int32_t id, double minimum, double maximum, double defaultValue, int32_t steps);
    /*  62 */ virtual void SetSliderSensitivity (int32_t id, double sensitivity);
    /*  63 */ virtual void SetSliderThumbPair (int32_t id, int32_t width, int32_t height);
    /*  64 */ virtual void SetSliderTrackThickness (int32_t id, int32_t thickness);
    /*  65 */ virtual void SetSliderRelativeDrag (int32_t id, int32_t flag);
    /*  66 */ virtual void SetSliderLowEndMargin (int32_t id, int32_t margin);
    /*  67 */ virtual void SetSliderHighEndMargin (int32_t id, int32_t margin);
    /*  68 */ virtual double SliderValueToProportion (int32_t id, double value);
    /*  69 */ virtual double SliderProportion (int32_t id);
    /*  70 */ virtual double SliderProportionToValue (int32_t id, double proportion);

    // ---- Switch
    /*  71 */ virtual int32_t CreateSwitch (ModuleControlOwner* owner, int32_t initialPosition);
    /*  72 */ virtual int32_t GetSwitchPositionCount (int32_t id);
    /*  73 */ virtual void SetSwitchSensitivity (int32_t id, double sensitivity);
    /*  74 */ virtual void SetSwitchDefault (int32_t id, int32_t position);

    // ---- Label
    /*  75 */ virtual int32_t CreateLabel (ModuleControlOwner* owner, const char* initialText);
    /*  76 */ virtual void SetLabelText (int32_t id, const char* text);
    /*  77 */ virtual void SetLabelTextColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /*  78 */ virtual void SetLabelBackgroundColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /*  79 */ virtual void SetLabelOutlineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /*  80 */ virtual void SetLabelEditBackgroundColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /*  81 */ virtual void SetLabelFont (int32_t id, const char* fontName, int32_t height, int32_t bold, int32_t italic);
    /*  82 */ virtual void SetLabelJustification (int32_t id, int32_t justificationFlags);
    /*  83 */ virtual void SetLabelHoverColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /*  84 */ virtual void SetLabelHoverHighlight (int32_t id, int32_t flag);
    /*  85 */ virtual void SetLabelNumberMode (int32_t id, int32_t flag);
    /*  86 */ virtual void SetLabelNumberRange (int32_t id, int32_t minimum, int32_t maximum);
    /*  87 */ virtual void SetLabelNumberStep (int32_t id, int32_t step);
    /*  88 */ virtual void SetLabelNumberWheel (int32_t id, int32_t flag);
    /*  89 */ virtual void SetLabelEditTextColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /*  90 */ virtual void SetLabelEditOutlineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /*  91 */ virtual void SetLabelBorder (int32_t id, int32_t pixels);
    /*  92 */ virtual void SetLabelEditable (int32_t id, int32_t editOnSingleClick, int32_t editOnDoubleClick);
    /*  93 */ virtual void SetLabelMultiLine (int32_t id, int32_t flag);
    /*  94 */ virtual void SetLabelFontHorizontalScale (int32_t id, double scale);
    /*  95 */ virtual void SetLabelFontKerning (int32_t id, float kerning);
    /*  96 */ virtual void SetLabelLineSpacing (int32_t id, float lineSpacing);
    /*  97 */ virtual void SetLabelMaxLines (int32_t id, int32_t maxLines);

    // ---- LED
    /*  98 */ virtual int32_t CreateLed (ModuleControlOwner* owner);
    /*  99 */ virtual void FlashLed (int32_t id, int32_t milliseconds);
    /* 100 */ virtual void BlinkLed (int32_t id, int32_t periodMs, int32_t onTimeMs);
    /* 101 */ virtual void StopLedBlink (int32_t id);

    // ---- Analog VU meter
    /* 102 */ virtual int32_t CreateAnalogVuMeter (ModuleControlOwner* owner);

    // ---- Digital counter
    /* 103 */ virtual int32_t CreateDigitalCounter (ModuleControlOwner* owner, int32_t digitCount);
    /* 104 */ virtual void ClearCounterDigit (int32_t id, int32_t index);
    /* 105 */ virtual void SetCounterDigit (int32_t id, int32_t index, int32_t segmentBits);
    /* 106 */ virtual void SetCounterJustification (int32_t id, int32_t alignmentIndex);

    // ---- Ellipse
    /* 107 */ virtual int32_t CreateEllipse (ModuleControlOwner* owner);
    /* 108 */ virtual void SetEllipseFillColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 109 */ virtual void SetEllipseOutlineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 110 */ virtual void SetEllipseOutlineThickness (int32_t id, int32_t thickness);

    // ---- Image and animation
    /* 111 */ virtual int32_t CreateImage (ModuleControlOwner* owner, int32_t animated);
    /* 112 */ virtual void SetImageByName (int32_t id, const char* name);
    /* 113 */ virtual void AddImageByName (int32_t id, const char* name);
    /* 114 */ virtual void AddImageFromMemory (int32_t id, const void* bytes, int32_t length);
    /* 115 */ virtual void ClearImage (int32_t id);
    /* 116 */ virtual int32_t GetImageFrameCount (int32_t id);
    /* 117 */ virtual void SetImageFrame (int32_t id, int32_t frame);
    /* 118 */ virtual int32_t GetImageFrame (int32_t id);
    /* 119 */ virtual void SetImageAnimationInterval (int32_t id, int32_t milliseconds, int32_t immediate);
    /* 120 */ virtual void RestartImageAnimation (int32_t id, int32_t loop);
    /* 121 */ virtual void SetImageAnimationMode (int32_t id, int32_t mode);
    /* 122 */ virtual void StartImageAnimation (int32_t id, int32_t mode, int32_t loop, int32_t milliseconds, int32_t startFrame);

    // ---- Keyboard
    /* 123 */ virtual int32_t CreateKeyboard (ModuleControlOwner* owner, int32_t orientation);
    /* 124 */ virtual void SetKeyboardColors (int32_t id, uint32_t white, uint32_t black, uint32_t separator, uint32_t mouseOver, uint32_t keyDown, uint32_t textLabel, uint32_t blackKeyText, uint32_t arrowBackground, uint32_t arrow, uint32_t shadow);
    /* 125 */ virtual void SetKeyboardKeyShape (int32_t id, float keyWidth, float blackKeyWidthProportion, float blackKeyLengthProportion);
    /* 126 */ virtual void SetKeyboardRange (int32_t id, int32_t lowestNote, int32_t highestNote);
    /* 127 */ virtual void SetKeyboardScrollButtonsVisible (int32_t id, bool visible);
    /* 128 */ virtual void SetKeyboardScrollButtonWidth (int32_t id, int32_t pixels);
    /* 129 */ virtual void SetKeyboardVelocity (int32_t id, float velocity, bool useMousePosition);
    /* 130 */ virtual void SetKeyboardChannel (int32_t id, int32_t channel);
    /* 131 */ virtual bool IsKeyboardNoteOn (int32_t id, int32_t channel, int32_t note);
    /* 132 */ virtual void KeyboardNoteOn (int32_t id, int32_t channel, int32_t note, float velocity);
    /* 133 */ virtual void KeyboardNoteOff (int32_t id, int32_t channel, int32_t note, float velocity);
    /* 134 */ virtual void KeyboardAllNotesOff (int32_t id, int32_t channel);
    /* 135 */ virtual void SetKeyboardNoteLabel (int32_t id, int32_t note, const char* text);
    /* 136 */ virtual void RemoveKeyboardNoteLabel (int32_t id, int32_t note);
    /* 137 */ virtual void ClearKeyboardNoteLabels (int32_t id);
    /* 138 */ virtual void SetKeyboardComputerKey (int32_t id, int32_t keyCode, int32_t noteOffset);
    /* 139 */ virtual void RemoveKeyboardComputerKey (int32_t id, int32_t noteOffset);
    /* 140 */ virtual void SetKeyboardQwertyOctave (int32_t id, int32_t octave);
    /* 141 */ virtual void SetKeyboardShowKeyLetters (int32_t id, bool show);
    /* 142 */ virtual void SetKeyboardMiddleCOctave (int32_t id, int32_t octave);
    /* 143 */ virtual int32_t GetKeyboardMiddleCOctave (int32_t id);

    // ---- Line
    /* 144 */ virtual int32_t CreateLine (ModuleControlOwner* owner);
    /* 145 */ virtual void SetLineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 146 */ virtual void SetLineThickness (int32_t id, float thickness);
    /* 147 */ virtual void SetLineStart (int32_t id, int32_t x, int32_t y);
    /* 148 */ virtual void SetLineEnd (int32_t id, int32_t x, int32_t y);
    /* 149 */ virtual void SetLineBounds (int32_t id, int32_t startX, int32_t startY, int32_t endX, int32_t endY);
    /* 150 */ virtual void SetLineArrow (int32_t id, int32_t value);
    /* 151 */ virtual void SetLineArrowheadWidth (int32_t id, float width);
    /* 152 */ virtual void SetLineArrowheadLength (int32_t id, float length);

    // ---- Rectangle
    /* 153 */ virtual int32_t CreateRectangle (ModuleControlOwner* owner);
    /* 154 */ virtual void SetRectangleFillColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 155 */ virtual void SetRectangleOutlineColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 156 */ virtual void SetRectangleOutlineThickness (int32_t id, int32_t thickness);
    /* 157 */ virtual void SetRectangleCornerRadius (int32_t id, int32_t radius);

    // ---- Scrollbar
    /* 158 */ virtual int32_t CreateScrollbar (ModuleControlOwner* owner, int32_t vertical, int32_t autoHide);
    /* 159 */ virtual void SetScrollbarRange (int32_t id, int32_t minimum, int32_t maximum);
    /* 160 */ virtual void SetScrollbarVisibleSize (int32_t id, int32_t size);
    /* 161 */ virtual void SetScrollbarStepSize (int32_t id, int32_t step);
    /* 162 */ virtual void SetScrollbarVisibleStart (int32_t id, int32_t start);
    /* 163 */ virtual void SetScrollbarThumbColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 164 */ virtual void SetScrollbarBackgroundColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 165 */ virtual void SetScrollbarCornerRadius (int32_t id, double radius);

    // ---- Sound
    /* 166 */ virtual int32_t CreateSound (ModuleControlOwner* owner);
    /* 167 */ virtual bool LoadSoundFromMemory (int32_t id, const void* bytes, int32_t length);
    /* 168 */ virtual bool LoadSoundFromFile (int32_t id, const char* path);
    /* 169 */ virtual bool LoadSoundFromResource (int32_t id, const char* name);
    /* 170 */ virtual bool LoadSoundFromBuffers (int32_t id, const float* left, const float* right, int32_t frames, int32_t rate);
    /* 171 */ virtual const char* GetSoundMetadata (int32_t id, const char* key);
    /* 172 */ virtual int32_t ReadSoundSamples (int32_t id, int32_t frames, float* left, float* right);
    /* 173 */ virtual int32_t GetSoundLength (int32_t id);
    /* 174 */ virtual double GetSoundSampleRate (int32_t id);
    /* 175 */ virtual void SetSoundFixedRate (int32_t id, int32_t flag);
    /* 176 */ virtual bool IsSoundStereo (int32_t id);
    /* 177 */ virtual int32_t GetSoundPosition (int32_t id);
    /* 178 */ virtual bool SetSoundPosition (int32_t id, int32_t position);
    /* 179 */ virtual bool IsSoundLooping (int32_t id);
    /* 180 */ virtual void SetSoundLooping (int32_t id, int32_t flag);
    /* 181 */ virtual bool IsSoundPlaying (int32_t id);
    /* 182 */ virtual void PlaySound (int32_t id, int32_t deleteWhenStopped);
    /* 183 */ virtual void StopSound (int32_t id);

    // ---- Sound view
    /* 184 */ virtual int32_t CreateSoundView (ModuleControlOwner* owner, int32_t interactive, int32_t msPerThumbnailPoint);
    /* 185 */ virtual void SetSoundViewColours (int32_t id, int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2, int32_t r3, int32_t g3, int32_t b3, int32_t r4, int32_t g4, int32_t b4);
    /* 186 */ virtual void SetSoundViewColour1 (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 187 */ virtual void SetSoundViewColour2 (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 188 */ virtual void SetSoundViewColour3 (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);
    /* 189 */ virtual void SetSoundViewColour4 (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a);

    // ---- Toggle
    /* 190 */ virtual int32_t CreateToggle (ModuleControlOwner* owner, int32_t initialState, int32_t radioGroupId);
    /* 191 */ virtual void SetToggleOverlayImage (int32_t id, const char* name, int32_t state);
    /* 192 */ virtual void SetToggleStateColour (int32_t id, int32_t r, int32_t g, int32_t b, int32_t a, int32_t state);

    // ---- Bar VU meter
    /* 193 */ virtual int32_t CreateVuMeter (ModuleControlOwner* owner);

    // ---- Canvas
    /* 194 */ virtual int32_t CreateCanvas (ModuleControlOwner* owner, int32_t width, int32_t height);
    /* 195 */ virtual void SetCanvasDoubleResolution (int32_t id, int32_t flag);
    /* 196 */ virtual void RepaintCanvas (int32_t id);
    /* 197 */ virtual void RepaintCanvasArea (int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);

    // ---- Jacks
    /* 198 */ virtual int32_t CreateJack (ModuleControlOwner* owner, int32_t kind);
    /* 199 */ virtual void AttachJackToMultiJack (int32_t jackId, int32_t multiJackId);
    /* 200 */ virtual int32_t CreateMultiJack (ModuleControlOwner* owner, int32_t kind);

    // ---- Keyboard (continued)
    /* 201 */ virtual void SetKeyboardOrientation (int32_t id, int32_t orientation);
    /* 202 */ virtual void ShowMidiOnKeyboard (int32_t id, const juce::MidiBuffer* buffer);

    // ---- Curve
    /* 203 */ virtual int32_t CreateCurve (ModuleControlOwner* owner);
    /* 204 */ virtual void SetCurveRange (int32_t id, float a, float b);
    /* 205 */ virtual void SetCurveStartLevel (int32_t id, float level);
    /* 206 */ virtual void SetCurveEndLevel (int32_t id, float level);
    /* 207 */ virtual void SetCurveControlPoint1 (int32_t id, float x, float y);
    /* 208 */ virtual void SetCurveControlPoint2 (int32_t id, float x, float y);
    /* 209 */ virtual void SetCurveThickness (int32_t id, float thickness);
    /* 210 */ virtual void SetCurveBorderThickness (int32_t id, float thickness);
    /* 211 */ virtual void SetCurveRoundedCorners (int32_t id, int32_t flag);
    /* 212 */ virtual void SetCurveInteractive (int32_t id, int32_t flag);
    /* 213 */ virtual void SetCurveHorizontal (int32_t id, int32_t flag);
    /* 214 */ virtual void SetCurveColour1 (int32_t id, int32_t argb, int32_t state);
    /* 215 */ virtual void SetCurveColour2 (int32_t id, int32_t argb, int32_t state);
    /* 216 */ virtual void SetCurveColour3 (int32_t id, int32_t argb, int32_t state);
    /* 217 */ virtual void SetCurveColour4 (int32_t id, int32_t argb, int32_t state);
    /* 218 */ virtual void SetCurveModeA (int32_t id, int32_t mode);
    /* 219 */ virtual void SetCurveModeB (int32_t id, int32_t mode);
    /* 220 */ virtual bool IsCurveInteractive (int32_t id);
    /* 221 */ virtual bool IsCurveInteractiveOrDefault (int32_t id);
    /* 222 */ virtual int32_t GetCurveModeB (int32_t id);
    /* 223 */ virtual int32_t GetCurveModeA (int32_t id);
    /* 224 */ virtual void GetCurveControlPointPixels (int32_t id, juce::Point<float>* p1, juce::Point<float>* p2);
    /* 225 */ virtual void GetCurveEndPointPixels (int32_t id, juce::Point<float>* start, juce::Point<float>* end);
    /* 226 */ virtual void GetCurveControlPoints (int32_t id, float* x1, float* y1, float* x2, float* y2);
    /* 227 */ virtual juce::Point<float> EvaluateCurve (int32_t id, float t);
    /* 228 */ virtual juce::Point<float> EvaluateCurveAlt (int32_t id, float t);

    // ---- Menus, MIDI output, oversampling and questions
    /* 229 */ virtual int32_t ShowPopupMenu (const char** items, int32_t count, int32_t tickedIndex, int32_t id);
    /* 230 */ virtual void AppendMidiOut (const juce::MidiMessage& message);
    /* 231 */ virtual void SetModuleOversampling (int32_t factor);
    /* 232 */ virtual void AskModuleQuestion (const char* tag, const char* title, const char* message);

    // ---- Per-module properties
    /* 233 */ virtual bool HasPluginProperty (const char* name);
    /* 234 */ virtual bool RemovePluginProperty (const char* name);
    /* 235 */ virtual juce::var GetPluginProperty (const char* name);
    /* 236 */ virtual int32_t GetPluginPropertySize (const char* name);
    /* 237 */ virtual bool GetPluginPropertyBlob (const char* name, uint8_t* destination);
    /* 238 */ virtual void SetPluginPropertyBlob (const char* name, const void* data, int32_t size);
    /* 239 */ virtual void SetPluginProperty (const char* name, const juce::var& value);

    // ---- Operations on any control by its control id (continued)
    /* 240 */ virtual void SetControlAlwaysForwardMouse (int32_t id, int32_t flag);

    //==============================================================================================================
    // The data block. Offsets are checked below.

    JYCore* core;                       // 8
    int64_t sampleCounter = 0;          // 16: +1 after every module call, 0 in prepareToPlay
    uint8_t toggle = 1;                 // 24: inverted after every module call, 1 in prepareToPlay
    uint8_t padding25[7] {};
    double tempo = 120.0;               // 32: beats per minute
    int32_t timeSigNumerator = 4;       // 40
    int32_t timeSigDenominator = 4;     // 44
    double moduleSampleRate = 48000.0;  // 48: host rate times the oversampling factor
    int32_t hostWordA = 0;              // 56: 0 after every CreateHost
    int32_t hostWordB = 0;              // 60: 1 after every CreateHost
    int32_t inputChannelTotal = 0;      // 64
    int32_t outputChannelTotal = 0;     // 68
    int32_t constantEight = 8;          // 72
    int32_t constantMinusOne = -1;      // 76
    double positionSeconds = 0.0;       // 80
    double positionQuarterNotes = 0.0;  // 88
    int64_t currentSampleIndex = 0;     // 96: index of the current sample in the block
    juce::MidiBuffer* midiOut;          // 104: owned; MIDI the module appends during a block
    uint8_t playing = 0;                // 112
    uint8_t busy = 0;                   // 113: set while a module loads or unloads
    uint8_t padding114[6] {};
    alignas (8) std::byte lockStorage[48];  // 120: holds the host lock
    juce::String pluginPath;            // 168: path of the running plug-in or program file

private:
    JYHost (const JYHost&) = delete;
    JYHost& operator= (const JYHost&) = delete;
};

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert (sizeof (void*) == 8, "the module interface is defined for 64-bit targets");
static_assert (sizeof (juce::String) == 8);
static_assert (sizeof (juce::CriticalSection) <= 48);
static_assert (alignof (juce::CriticalSection) <= 8);
static_assert (offsetof (JYHost, core) == 8);
static_assert (offsetof (JYHost, sampleCounter) == 16);
static_assert (offsetof (JYHost, toggle) == 24);
static_assert (offsetof (JYHost, tempo) == 32);
static_assert (offsetof (JYHost, timeSigNumerator) == 40);
static_assert (offsetof (JYHost, timeSigDenominator) == 44);
static_assert (offsetof (JYHost, moduleSampleRate) == 48);
static_assert (offsetof (JYHost, hostWordA) == 56);
static_assert (offsetof (JYHost, hostWordB) == 60);
static_assert (offsetof (JYHost, inputChannelTotal) == 64);
static_assert (offsetof (JYHost, outputChannelTotal) == 68);
static_assert (offsetof (JYHost, constantEight) == 72);
static_assert (offsetof (JYHost, constantMinusOne) == 76);
static_assert (offsetof (JYHost, positionSeconds) == 80);
static_assert (offsetof (JYHost, positionQuarterNotes) == 88);
static_assert (offsetof (JYHost, currentSampleIndex) == 96);
static_assert (offsetof (JYHost, midiOut) == 104);
static_assert (offsetof (JYHost, playing) == 112);
static_assert (offsetof (JYHost, busy) == 113);
static_assert (offsetof (JYHost, lockStorage) == 120);
static_assert (offsetof (JYHost, pluginPath) == 168);
static_assert (sizeof (JYHost) == 176);
#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
