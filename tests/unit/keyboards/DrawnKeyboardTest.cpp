// The drawn keyboard: its geometry and scrolling, what pointers and computer keys play, and what it paints.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "keyboards/MyMidiKeyboardComponent.h"
#include "support/KeyboardEvents.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;

namespace
{
/** A keyboard whose computer keys and modifier keys are the test's, and whose pointer sources the test drives. */
class TestKeyboard final : public MyMidiKeyboardComponent
{
public:
    using MyMidiKeyboardComponent::MyMidiKeyboardComponent;
    using MyMidiKeyboardComponent::updateNoteUnderMouse;

    // Codes are compared exactly, without folding case, so the tests must use the codes of the
    // mapping itself, such as a lower-case 'a'.
    bool isKeyCodeDown (int keyCode) const override { return keysDown.count (keyCode) != 0; }
    juce::ModifierKeys getCurrentModifiers() const override { return modifiers; }

    std::set<int> keysDown;
    juce::ModifierKeys modifiers;
};

/** A horizontal keyboard 300 by 60 pixels on the default range 0..127, which does not fit, listened to. */
struct DrawnKeyboard
{
    // The tests build a new one for each case, so no held note, scroll position or mapping carries
    // over to the next.
    explicit DrawnKeyboard (int orientation = MyMidiKeyboardComponent::horizontalKeyboard,
                            juce::Rectangle<int> bounds = { 0, 0, 300, 60 })
        : keyboard (state, orientation)
    {
        state.addListener (&events);
        keyboard.setBounds (bounds);
        keyboard.setVisible (true);
    }

    // The events object is destroyed before the state, so it must be taken off the state's list
    // while both still exist.
    ~DrawnKeyboard() { state.removeListener (&events); }

    /** The centre of a key, a little above its far end (towards the player). */
    juce::Point<float> NearFarEnd (int note) const
    {
        // Four pixels from the bottom lies below the black keys, so the point hits the white key
        // itself. The bottom is the far end in the horizontal orientation alone.
        const auto r = keyboard.getRectangleForKey (note);
        return { r.getCentreX(), r.getBottom() - 4.0f };
    }

    // The order of these members matters: the events write into the list and the keyboard works on
    // the state, so each must be built after, and destroyed before, what it refers to.
    std::vector<std::string> heard;
    MyMidiKeyboardState state;
    KeyboardEvents events { heard };
    TestKeyboard keyboard;
};

void PumpMessages (int milliseconds)
{
    // Runs the message loop for the given time, so that posted clicks and change messages are
    // delivered before a test looks at their result.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST (DrawnKeyboard, LaysOutAndScrollsThroughItsRange)
{
    {
        SCOPED_TRACE ("a range that does not fit starts at note 48, at x = 0, under the left arrow");
        DrawnKeyboard k;
        EXPECT_EQ (k.keyboard.getLowestVisibleKeyFloat(), 48.0f);
        EXPECT_EQ (k.keyboard.getKeyStartPosition (48), 0.0f);
        EXPECT_TRUE (k.keyboard.getScrollDownButton().isVisible());
        EXPECT_TRUE (k.keyboard.getScrollUpButton().isVisible());
        // The arrows lie over the keys instead of moving them: key 48 starts at x = 0 as well, and
        // its first 12 pixels belong to the arrow. The right arrow starts at 300 - 12 = 288.
        EXPECT_EQ (k.keyboard.getScrollDownButton().getBounds(), juce::Rectangle<int> (0, 0, 12, 60));
        EXPECT_EQ (k.keyboard.getScrollUpButton().getBounds(), juce::Rectangle<int> (288, 0, 12, 60));

        float velocity = 1.0f;
        EXPECT_EQ (k.keyboard.getNoteAndVelocityAtPosition ({ 5.0f, 50.0f }, velocity), -1) << "the arrow is on top";
        SyntheticMouse (k.keyboard).Click ({ 5.0f, 50.0f });
        EXPECT_TRUE (k.heard.empty()) << "a press on an arrow plays nothing";
    }
    {
        SCOPED_TRACE ("a range that fits snaps to its start and hides both arrows");
        DrawnKeyboard k;
        // Twelve notes have seven white keys, which fit into 300 pixels, so there is nothing to
        // scroll and no arrow to cover the first key.
        k.keyboard.setAvailableRange (60, 71);
        EXPECT_EQ (k.keyboard.getLowestVisibleKeyFloat(), 60.0f);
        EXPECT_FALSE (k.keyboard.getScrollDownButton().isVisible());
        EXPECT_FALSE (k.keyboard.getScrollUpButton().isVisible());
        EXPECT_EQ (k.keyboard.getKeyStartPosition (60), 0.0f);
    }

    struct ArrowCase
    {
        const char* name;
        float start;
        bool up;
        float expected;
    };
    // An arrow goes to the nearest C strictly beyond the current position. 48 is itself a C (4 *
    // 12), so down leads to 36; 50.5 lies past it, so down leads to 48. Note 0 has no C below it
    // and stays.
    const ArrowCase arrows[] = {
        { "down from 48 goes to 36", 48.0f, false, 36.0f },
        { "up from 48 goes to 60", 48.0f, true, 60.0f },
        { "down from 50.5 goes to 48", 50.5f, false, 48.0f },
        { "down from 0 stays at 0", 0.0f, false, 0.0f },
    };
    for (const auto& c : arrows)
    {
        SCOPED_TRACE (c.name);
        DrawnKeyboard k;
        k.keyboard.setLowestVisibleKeyFloat (c.start);
        // Shows that a fractional position is kept as given, without which the 50.5 case would not
        // test anything of its own.
        ASSERT_EQ (k.keyboard.getLowestVisibleKeyFloat(), c.start);
        (c.up ? k.keyboard.getScrollUpButton() : k.keyboard.getScrollDownButton()).triggerClick();
        // triggerClick() posts the click, so the keyboard has not moved yet when it returns.
        PumpMessages (30);
        EXPECT_EQ (k.keyboard.getLowestVisibleKeyFloat(), c.expected);
    }
}

TEST (DrawnKeyboard, ReportsAChangeOnlyWhenTheLowestWholeKeyMoves)
{
    struct Counter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        int changes = 0;
    };

    DrawnKeyboard k;
    Counter counter;
    k.keyboard.addChangeListener (&counter);

    // Moves the view by half a key, but the whole part stays 48, so listeners must hear nothing.
    k.keyboard.setLowestVisibleKeyFloat (48.5f);
    PumpMessages (30);
    EXPECT_EQ (counter.changes, 0);

    // 48.5 + 16 = 64.5, whose whole part is 64: one change for the entire jump, not one for every
    // note passed.
    SyntheticMouse (k.keyboard).Wheel ({ 150.0f, 30.0f }, 1.0f);  // 16 notes up
    PumpMessages (30);
    EXPECT_EQ (k.keyboard.getLowestVisibleKey(), 64);
    EXPECT_EQ (counter.changes, 1);
    // The counter is destroyed before the keyboard, so it has to leave the keyboard's list first.
    k.keyboard.removeChangeListener (&counter);
}

TEST (DrawnKeyboard, PointersPlayTheKeysUnderThem)
{
    {
        SCOPED_TRACE ("a drag from key to key releases the first before pressing the second");
        DrawnKeyboard k;
        // With false as the second argument the velocity is the same wherever the key is hit, so
        // the expected texts do not depend on the exact points.
        k.keyboard.setVelocity (1.0f, false);
        SyntheticMouse mouse (k.keyboard);
        mouse.DragThrough (k.NearFarEnd (50), { k.NearFarEnd (52) });
        // The last release comes from letting go at the end of the drag. A pointer's release
        // carries the playing velocity, whereas computer keys release with 0.
        EXPECT_EQ (k.heard, (std::vector<std::string> { "on 1 50 1.00", "off 1 50 1.00", "on 1 52 1.00",
                                                         "off 1 52 1.00" }));
    }
    {
        SCOPED_TRACE ("two pointers on one key press it once and release it when the last leaves");
        DrawnKeyboard k;
        k.keyboard.setVelocity (0.5f, false);
        // The last argument is the index of the pointer. The keyboard has to know which pointers
        // are on a key, because the first to leave must not silence a note that another still
        // holds.
        k.keyboard.updateNoteUnderMouse (k.NearFarEnd (52), true, 0);
        k.keyboard.updateNoteUnderMouse (k.NearFarEnd (52), true, 1);
        k.keyboard.updateNoteUnderMouse (k.NearFarEnd (52), false, 0);
        EXPECT_TRUE (k.state.isNoteOn (1, 52)) << "the second pointer still holds it";
        k.keyboard.updateNoteUnderMouse (k.NearFarEnd (52), false, 1);
        // A press by pointer 40 is ignored without an error: the expected list ends with the
        // release before it.
        k.keyboard.updateNoteUnderMouse (k.NearFarEnd (52), true, 40);
        EXPECT_EQ (k.heard, (std::vector<std::string> { "on 1 52 0.50", "off 1 52 0.50" }));
    }
    {
        SCOPED_TRACE ("with the position velocity, the back edge plays 0 and the far end the full velocity");
        DrawnKeyboard k;
        k.keyboard.setVelocity (0.8f, true);
        const auto e = k.keyboard.getRectangleForKey (52);  // E: no black key over its middle
        SyntheticMouse mouse (k.keyboard);
        mouse.Click ({ e.getCentreX(), 0.0f });
        // The bottom edge itself is no longer part of the key, hence the small step back. At 59.99
        // of 60 pixels the velocity is 0.7999, which is written as 0.80.
        mouse.Click ({ e.getCentreX(), e.getBottom() - 0.01f });
        // Guards the indexes below: entries 0 and 2 are the two presses, 1 and 3 their releases.
        ASSERT_EQ (k.heard.size(), 4u);
        EXPECT_EQ (k.heard[0], "on 1 52 0.00");
        EXPECT_EQ (k.heard[2], "on 1 52 0.80");
    }
    {
        SCOPED_TRACE ("a black key wins over the white key beneath it near the back edge");
        DrawnKeyboard k;
        const auto cSharp = k.keyboard.getRectangleForKey (49);
        float velocity = 0.0f;
        EXPECT_EQ (k.keyboard.getNoteAndVelocityAtPosition (cSharp.getCentre(), velocity), 49);
        // The velocity is measured along the key that was hit. The centre is halfway down the
        // shorter black key and gives about 0.5, although it is less than halfway down the whole
        // keyboard.
        EXPECT_NEAR (velocity, 0.5f, 0.02f);
        // The same x further down, past the end of the black key, belongs to the white key on its
        // left.
        EXPECT_EQ (k.keyboard.getNoteAndVelocityAtPosition ({ cSharp.getCentreX(), 55.0f }, velocity), 48);
    }
}

TEST (DrawnKeyboard, NotesUnderAPointFollowTheOrientation)
{
    struct Case
    {
        const char* name;
        int orientation;
        juce::Rectangle<int> bounds;
        juce::Point<float> point;
        int expected;
    };
    // A range of one octave that fits: C4 at the start of the keyboard's length.
    const Case cases[] = {
        { "horizontal: x runs up the notes", MyMidiKeyboardComponent::horizontalKeyboard, { 0, 0, 200, 60 }, { 20.0f, 55.0f }, 62 },
        { "facing left: y runs up, the keys' back at the right", MyMidiKeyboardComponent::verticalKeyboardFacingLeft, { 0, 0, 60, 200 }, { 5.0f, 20.0f }, 62 },
        { "facing left: the black key near the right edge", MyMidiKeyboardComponent::verticalKeyboardFacingLeft, { 0, 0, 60, 200 }, { 55.0f, 14.0f }, 61 },
        { "facing right: y runs down the notes from the bottom", MyMidiKeyboardComponent::verticalKeyboardFacingRight, { 0, 0, 60, 200 }, { 55.0f, 180.0f }, 62 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DrawnKeyboard k (c.orientation, c.bounds);
        k.keyboard.setAvailableRange (60, 71);
        float velocity = 0.0f;
        EXPECT_EQ (k.keyboard.getNoteAndVelocityAtPosition (c.point, velocity), c.expected);
    }
}

TEST (DrawnKeyboard, ComputerKeysPlayWithTheirExactModifiers)
{
    DrawnKeyboard k;
    // The true turns on the position velocity for pointers, so the 0.60 heard below proves that
    // computer keys use the plain value.
    k.keyboard.setVelocity (0.6f, true);  // computer keys ignore the position

    k.keyboard.modifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    k.keyboard.keysDown = { 'a' };
    EXPECT_FALSE (k.keyboard.keyStateChanged (true)) << "Shift+a plays nothing with the default mapping";
    EXPECT_TRUE (k.heard.empty());

    // The key never went up; taking Shift away is enough to make the held 'a' match its mapping,
    // and the note starts.
    k.keyboard.modifiers = {};
    EXPECT_TRUE (k.keyboard.keyStateChanged (true));
    // The base octave is 6 until a test changes it, so offset 0 is 12 * 6 = 72.
    EXPECT_EQ (k.heard, (std::vector<std::string> { "on 1 72 0.60" })) << "'a' is offset 0 of octave 6";

    k.keyboard.modifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (k.keyboard.keyStateChanged (true)) << "Shift pressed while 'a' is held releases it";
    EXPECT_EQ (k.heard.back(), "off 1 72 0.00");

    // The return value tells whether the key belongs to the mapping: 'k' does, and 'z' does not
    // until it is mapped further down.
    EXPECT_TRUE (k.keyboard.keyPressed (juce::KeyPress ('k', 0, 0)));
    EXPECT_FALSE (k.keyboard.keyPressed (juce::KeyPress ('z', 0, 0)));

    k.heard.clear();
    k.keyboard.modifiers = {};
    // With base octave 4, offset 16 is 12 * 4 + 16 = 64.
    k.keyboard.setKeyPressBaseOctave (4);
    k.keyboard.keysDown = { ';' };
    k.keyboard.keyStateChanged (true);
    // The mapping changes while ';' is still down and note 64 sounds. The note must be released
    // once all the same, although its key no longer leads to it; otherwise it would hang.
    k.keyboard.setKeyPressForNote (juce::KeyPress ('z', 0, 0), 16);  // ';' no longer plays offset 16
    k.keyboard.keysDown = {};
    k.keyboard.keyStateChanged (false);
    k.keyboard.keysDown = { 'z' };
    k.keyboard.keyStateChanged (true);
    EXPECT_EQ (k.heard, (std::vector<std::string> { "on 1 64 0.60", "off 1 64 0.00", "on 1 64 0.60" }));

    // Without the focus the keyboard may not hear that a key went up, so it lets go of everything
    // at once.
    k.keyboard.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (k.heard.back(), "off 1 64 0.00") << "losing the focus releases the keys";
}

TEST (DrawnKeyboard, AChannelChangeReleasesWhatTheKeyboardHolds)
{
    struct Case
    {
        const char* name;
        int channel;
        int stored;
        std::vector<std::string> heard;
    };
    // Channels are limited to 1 to 16, but the comparison uses the value as given: 0 is stored as
    // 1, the channel already set, and still releases the notes. The releases go out on the old
    // channel, computer keys before pointers, and all with velocity 0.
    const Case cases[] = {
        { "20 releases the held notes and stores 16", 20, 16, { "on 1 50 1.00", "on 1 72 1.00", "off 1 72 0.00", "off 1 50 0.00" } },
        { "0 stores 1 after releasing", 0, 1, { "on 1 50 1.00", "on 1 72 1.00", "off 1 72 0.00", "off 1 50 0.00" } },
        { "the same channel releases nothing", 1, 1, { "on 1 50 1.00", "on 1 72 1.00" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DrawnKeyboard k;
        k.keyboard.setVelocity (1.0f, false);
        // The mouse object is gone after this line, but the button was never let go, so the
        // keyboard still holds note 50 when the channel changes.
        SyntheticMouse (k.keyboard).Down (k.NearFarEnd (50));
        k.keyboard.keysDown = { 'a' };
        k.keyboard.keyStateChanged (true);

        k.keyboard.setMidiChannel (c.channel);
        EXPECT_EQ (k.keyboard.getMidiChannel(), c.stored);
        EXPECT_EQ (k.heard, c.heard);
    }
}

TEST (DrawnKeyboard, NamesTheCsByTheMiddleCOctave)
{
    DrawnKeyboard k;
    EXPECT_EQ (k.keyboard.getWhiteNoteText (60), "C3");
    // The number is the note divided by 12, moved so that note 60 gets the chosen octave: 60 / 12
    // = 5 becomes 3, so 0 becomes -2.
    EXPECT_EQ (k.keyboard.getWhiteNoteText (0), "C-2");
    EXPECT_EQ (k.keyboard.getWhiteNoteText (61), "");
    EXPECT_EQ (k.keyboard.getWhiteNoteText (62), "");
    k.keyboard.setOctaveForMiddleC (4);
    EXPECT_EQ (k.keyboard.getWhiteNoteText (60), "C4");
}

TEST (DrawnKeyboard, PaintsTheKeysThatAreDown)
{
    DrawnKeyboard k;
    // One octave fits, so no scroll arrow is painted over the pixels that are examined.
    k.keyboard.setAvailableRange (60, 71);
    k.keyboard.setColour (MyMidiKeyboardComponent::whiteNoteColourId, juce::Colours::white);
    k.keyboard.setColour (MyMidiKeyboardComponent::blackNoteColourId, juce::Colours::black);
    k.keyboard.setColour (MyMidiKeyboardComponent::keyDownOverlayColourId, juce::Colours::red);
    // The shadow and the mouse-over colour are made invisible, because anything blended over a key
    // would spoil the exact colour comparisons.
    k.keyboard.setColour (MyMidiKeyboardComponent::shadowColourId, juce::Colours::transparentBlack);
    k.keyboard.setColour (MyMidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colours::transparentBlack);
    EXPECT_TRUE (k.keyboard.isOpaque());

    k.state.noteOn (1, 64, 1.0f);   // E, white
    // On a different channel from the first note: the keyboard paints a key as down for both.
    k.state.noteOn (2, 66, 1.0f);   // F-sharp, black

    juce::Image image (juce::Image::ARGB, 300, 60, true);
    {
        juce::Graphics g (image);
        k.keyboard.paintEntireComponent (g, false);
    }

    const auto at = [&] (juce::Point<float> p) { return image.getPixelAt ((int) p.x, (int) p.y); };
    const auto e = k.keyboard.getRectangleForKey (64);
    const auto d = k.keyboard.getRectangleForKey (62);
    const auto fSharp = k.keyboard.getRectangleForKey (66);
    const auto gSharp = k.keyboard.getRectangleForKey (68);

    EXPECT_EQ (at ({ e.getCentreX(), 55.0f }), juce::Colours::red) << "a white key down";
    EXPECT_EQ (at ({ d.getCentreX(), 55.0f }), juce::Colours::white) << "a white key up";
    // Two pixels above the lower end the sample is below the highlight that an upper black key
    // has, so the plain key colour can be expected.
    EXPECT_EQ (at ({ fSharp.getCentreX(), fSharp.getBottom() - 2.0f }), juce::Colours::red) << "a black key down";
    EXPECT_EQ (at ({ gSharp.getCentreX(), gSharp.getBottom() - 2.0f }), juce::Colours::black) << "a black key up";
    // 255 / 1.4 is 182.1, which leaves 72.9; cut to a whole number this is 72, or 48 in hex.
    EXPECT_EQ (at ({ gSharp.getCentreX(), gSharp.getY() + 4.0f }), juce::Colour (0xff484848))
        << "the highlight over an upper black key: 255 - 255 / 1.4";

    // A white with half its alpha lets what lies behind show through, so the keyboard must stop
    // claiming to be opaque as soon as the colour changes.
    k.keyboard.setColour (MyMidiKeyboardComponent::whiteNoteColourId, juce::Colour (0x80ffffff));
    EXPECT_FALSE (k.keyboard.isOpaque());
}
