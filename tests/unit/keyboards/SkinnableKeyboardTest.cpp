// The skinnable keyboard: forwarding of sounding keys with the sustain, what a skin changes, and what it paints.

#include <gtest/gtest.h>

#include "core/ComponentSkin.h"
#include "keyboards/MyKeyboardComponent.h"
#include "support/KeyboardEvents.h"
#include "support/SyntheticMouse.h"
#include "support/TestSkins.h"

using namespace oxnel::test;

namespace
{
/** Writes down what the keyboard forwards, as "on <state?> <channel> <note> <velocity>". */
struct Forwarded final : KolvaneKeyboardListener
{
    // The text also records whether a state came along, because a release caused by switching off
    // the sustain arrives with a null state, while one coming from a key carries its state.
    void KeyboardNoteOn (MyMidiKeyboardState* s, int channel, int note, float velocity) override
    {
        calls.push_back (KeyboardEvents::Text (s != nullptr ? "on" : "on(no state)", channel, note, velocity));
    }

    void KeyboardNoteOff (MyMidiKeyboardState* s, int channel, int note, float velocity) override
    {
        calls.push_back (KeyboardEvents::Text (s != nullptr ? "off" : "off(no state)", channel, note, velocity));
    }

    std::vector<std::string> calls;
};

// Connects the chain under test: a note set in the state reaches the keyboard as its listener,
// which forwards it to the recorder. The state is declared before the keyboard because the
// keyboard is constructed from it.
struct SkinnableKeyboard
{
    SkinnableKeyboard() : keyboard (state, MyMidiKeyboardComponent::horizontalKeyboard)
    {
        // Without this registration a call such as state.noteOn would not get to the keyboard, and
        // nothing would be forwarded.
        state.addListener (&keyboard);
        keyboard.setKeyboardListener (&forwarded);
        keyboard.setBounds (0, 0, 300, 60);
        keyboard.setVisible (true);
    }

    juce::Image Paint()
    {
        // The last argument clears the image, so a pixel the keyboard leaves unpainted stays
        // transparent black.
        juce::Image image (juce::Image::ARGB, keyboard.getWidth(), keyboard.getHeight(), true);
        juce::Graphics g (image);
        keyboard.paintEntireComponent (g, false);
        return image;
    }

    void Apply (const TestSkin& testSkin)
    {
        // The keyboard reads a ComponentSkin, not the test's tree, so the tree has to be loaded
        // before the skin is applied.
        skin.LoadFromTree (testSkin.Tree());
        keyboard.applySkin (skin);
    }

    MyMidiKeyboardState state;
    Forwarded forwarded;
    MyKeyboardComponent keyboard;
    ComponentSkin skin;
};

/** Gives a skin a picture for every key section and "topC", each in its own colour, except those left out. */
void AddKeyPictures (TestSkin& skin, std::initializer_list<const char*> leftOut = {})
{
    // The position in this list determines the colour, so reordering it changes the values the
    // paint test expects.
    static const char* const names[] = { "C", "C-sharp", "D", "D-sharp", "E", "F", "F-sharp", "G", "G-sharp", "A",
                                          "A-sharp", "B", "topC" };
    // Names are compared as text through juce::String, since comparing two char pointers would
    // compare addresses. The colour is (10 i, 200, 250 - 10 i): "D" at i = 2 gives (20, 200, 230)
    // and "topC" at i = 12 gives (120, 200, 130).
    for (int i = 0; i < 13; ++i)
        if (std::find_if (leftOut.begin(), leftOut.end(), [&] (const char* n) { return juce::String (n) == names[i]; })
            == leftOut.end())
            skin.Section (names[i], juce::Colour ((juce::uint8) (10 * i), 200, (juce::uint8) (250 - 10 * i)));
}
} // namespace

TEST (SkinnableKeyboard, ForwardsSoundingKeysOnceAndHoldsReleasesWithTheSustain)
{
    {
        SCOPED_TRACE ("a key pressed, then the same note again on the same channel: one note-on, one note-off");
        SkinnableKeyboard k;
        k.state.noteOn (1, 60, 0.5f);
        // The note already sounds, so this second press is swallowed, and its velocity 0.9 appears
        // nowhere in the forwarded calls.
        k.state.noteOn (1, 60, 0.9f);
        EXPECT_TRUE (k.keyboard.isNoteSounding (60));
        k.state.noteOff (1, 60, 0.25f);
        EXPECT_FALSE (k.keyboard.isNoteSounding (60));
        EXPECT_EQ (k.forwarded.calls, (std::vector<std::string> { "on 1 60 0.50", "off 1 60 0.25" }));
    }
    {
        SCOPED_TRACE ("with the sustain, releases wait; switching it off releases the newest first");
        SkinnableKeyboard k;
        // Has to be on before the releases come in: from here a note-off is held back and the note
        // goes on sounding.
        k.keyboard.setSustain (true);
        k.state.noteOn (1, 60, 1.0f);
        k.state.noteOff (1, 60, 1.0f);
        k.state.noteOn (1, 64, 1.0f);
        k.state.noteOff (1, 64, 1.0f);
        // Pressing 60 again does not make it the newest note either: the releases below still
        // begin with 64.
        k.state.noteOn (1, 60, 1.0f);  // still sounding: nothing
        EXPECT_TRUE (k.keyboard.isNoteSounding (60));
        EXPECT_TRUE (k.keyboard.isNoteSounding (64));
        EXPECT_EQ (k.forwarded.calls, (std::vector<std::string> { "on 1 60 1.00", "on 1 64 1.00" }));

        // Sends the held releases in reverse order of the first presses, 64 and then 60. No single
        // key event caused them, so they come with a null state and velocity 0.
        k.keyboard.setSustain (false);
        EXPECT_EQ (k.forwarded.calls, (std::vector<std::string> { "on 1 60 1.00", "on 1 64 1.00",
                                                                  "off(no state) 1 64 0.00", "off(no state) 1 60 0.00" }));
        EXPECT_FALSE (k.keyboard.isNoteSounding (60));
        EXPECT_FALSE (k.keyboard.isNoteSounding (64));
    }
    {
        SCOPED_TRACE ("a release of a note that never sounded forwards nothing");
        SkinnableKeyboard k;
        // Calls the handler directly, so the case does not depend on whether the state reports the
        // release of a note it never held.
        k.keyboard.handleNoteOff (&k.state, 1, 70, 1.0f);
        EXPECT_TRUE (k.forwarded.calls.empty());
    }
    {
        SCOPED_TRACE ("without a listener and without the sustain nothing is held");
        SkinnableKeyboard k;
        // With nobody to forward to, the keyboard must not enter the note as sounding, even though
        // the state has it pressed.
        k.keyboard.setKeyboardListener (nullptr);
        k.state.noteOn (1, 60, 1.0f);
        EXPECT_FALSE (k.keyboard.isNoteSounding (60));
    }
}

TEST (SkinnableKeyboard, TakesShapesAndColoursFromItsSkin)
{
    // entries fills an empty skin and check reads the keyboard after that skin was applied. The
    // cases do not build on each other.
    struct Case
    {
        const char* name;
        std::function<void (TestSkin&)> entries;
        std::function<void (const MyKeyboardComponent&)> check;
    };

    const Case cases[] = {
        { "\"showab\" \"yes\" shows the arrows",
          [] (auto& s) { s.Property ("Shapes", "showArrowButtons", "showab", "yes"); },
          [] (const auto& k) { EXPECT_TRUE (k.areScrollButtonsVisible()); } },
        { "\"showab\" \"Yes\" hides them (the text compares case-sensitively)",
          [] (auto& s) { s.Property ("Shapes", "showArrowButtons", "showab", "Yes"); },
          [] (const auto& k) { EXPECT_FALSE (k.areScrollButtonsVisible()); } },
        { "shapes above 0 apply, others are kept",
          [] (auto& s)
          {
              // Values may be text or numbers. 22.5 and 20 are above 0 and apply, while 0 and -1
              // are not, so both black-key proportions keep their 0.7.
              s.Property ("Shapes", "whiteKeyWidth", "wkwidth", "22.5")
                  .Property ("Shapes", "blackKeyWidthRatio", "bkwr", 0)
                  .Property ("Shapes", "blackKeyLengthRatio", "bklr", "-1")
                  .Property ("Shapes", "scrollbuttonWidth", "sbw", 20);
          },
          [] (const auto& k)
          {
              EXPECT_EQ (k.getKeyWidth(), 22.5f);
              EXPECT_EQ (k.getBlackNoteWidthProportion(), 0.7f);
              EXPECT_EQ (k.getBlackNoteLengthProportion(), 0.7f);
              EXPECT_EQ (k.getScrollButtonWidth(), 20);
          } },
        { "a shape that is no finite number is ignored",
          [] (auto& s) { s.Property ("Shapes", "whiteKeyWidth", "wkwidth", "inf"); },
          [] (const auto& k) { EXPECT_EQ (k.getKeyWidth(), 16.0f); } },
        { "colours are read from their hexadecimal digits",
          [] (auto& s)
          {
              // Characters that are not hexadecimal digits are skipped: "#40 00ff00" leaves
              // 4000ff00, which is alpha 0x40 and full green.
              s.Property ("ColorsUsedWithSkinOrColorMode", "playOverlayColor", "playcolor", "#40 00ff00")
                  .Property ("ColorsOnlyUsedInColorOnlyMode", "whiteNotecolor", "wncolor", "fff0f0f0")
                  .Property ("ColorsUsedWithSkinOrColorMode", "upDownButtonArrowBorder", "arrowborder", "ff123456");
          },
          [] (const auto& k)
          {
              EXPECT_EQ (k.getPlayOverlayColour(), juce::Colour (0x4000ff00));
              EXPECT_EQ (k.findColour (MyMidiKeyboardComponent::whiteNoteColourId), juce::Colour (0xfff0f0f0));
              EXPECT_EQ (k.getArrowBorderColour(), juce::Colour (0xff123456));
              EXPECT_TRUE (k.isOpaque());
          } },
        { "no \"playcolor\" makes the play overlay invisible, a missing colour is transparent black",
          [] (auto& s) { s.Property ("Shapes", "showArrowButtons", "showab", "yes"); },
          [] (const auto& k)
          {
              // The skin needs at least one entry for this, here the arrow setting. One without
              // sections would leave the default overlay in place, as the end of this test shows.
              EXPECT_EQ (k.getPlayOverlayColour(), juce::Colour (0x00000000));
              EXPECT_EQ (k.findColour (MyMidiKeyboardComponent::keySeparatorLineColourId), juce::Colour (0x00000000));
              EXPECT_FALSE (k.isOpaque());
          } },
        { "pictures for every white key and the top C give image mode",
          [] (auto& s) { AddKeyPictures (s); },
          [] (const auto& k) { EXPECT_TRUE (k.usesKeyImages()); } },
        { "a missing \"F-sharp\" keeps image mode",
          [] (auto& s) { AddKeyPictures (s, { "F-sharp" }); },
          [] (const auto& k) { EXPECT_TRUE (k.usesKeyImages()); } },
        { "a missing \"D\" gives colour mode",
          [] (auto& s) { AddKeyPictures (s, { "D" }); },
          [] (const auto& k) { EXPECT_FALSE (k.usesKeyImages()); } },
        { "a missing \"topC\" gives colour mode",
          [] (auto& s) { AddKeyPictures (s, { "topC" }); },
          [] (const auto& k) { EXPECT_FALSE (k.usesKeyImages()); } },
        { "\"transb\" \"yes\" with pictures: no background, not opaque",
          [] (auto& s)
          {
              AddKeyPictures (s);
              // The white-note colour is fully opaque, which rules out a see-through key colour as
              // the reason for the keyboard not being opaque.
              s.Property ("ColorsUsedWithSkinOrColorMode", "transparentBackground", "transb", "yes")
                  .Property ("ColorsOnlyUsedInColorOnlyMode", "whiteNotecolor", "wncolor", "ffffffff");
          },
          [] (const auto& k) { EXPECT_TRUE (k.hasTransparentBackground()); EXPECT_FALSE (k.isOpaque()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new keyboard and skin per case, so values described as kept are the keyboard's initial
        // ones and not left over from another case.
        SkinnableKeyboard k;
        TestSkin skin;
        c.entries (skin);
        k.Apply (skin);
        c.check (k.keyboard);
    }

    SCOPED_TRACE ("a skin without sections changes nothing");
    SkinnableKeyboard k;
    // A bare root without children. The arrows stay visible and the overlay stays at its default,
    // whereas a skin with some section but no "playcolor" turns the overlay transparent.
    k.skin.LoadFromTree (juce::ValueTree ("skin"));
    k.keyboard.applySkin (k.skin);
    EXPECT_TRUE (k.keyboard.areScrollButtonsVisible());
    EXPECT_EQ (k.keyboard.getPlayOverlayColour(), juce::Colour (MyKeyboardComponent::defaultPlayOverlayColour));
}

TEST (SkinnableKeyboard, PaintsPicturesOverlaysAndLabels)
{
    SkinnableKeyboard k;
    TestSkin skin;
    AddKeyPictures (skin);
    // Alpha ff makes the overlay cover the picture completely, so the pixel of a sounding key is
    // exactly this blue and not a blend.
    skin.Property ("ColorsUsedWithSkinOrColorMode", "playOverlayColor", "playcolor", "ff0000ff");
    k.Apply (skin);
    // Includes two Cs, so the "C" and "topC" pictures can be told apart. The range has eight white
    // keys of 16 pixels, 128 in all, which fit into the width of 300.
    k.keyboard.setAvailableRange (60, 72);
    // Stops here if the skin did not give image mode, since the pixel checks below compare picture
    // colours.
    ASSERT_TRUE (k.keyboard.usesKeyImages());

    k.state.noteOn (1, 64, 1.0f);  // E sounds under the (opaque) play overlay

    // Painted once, after the note-on, and shared by the checks below. A change to the keyboard
    // after this point would not be seen by them.
    const auto image = k.Paint();
    const auto centreOf = [&] (int note)
    {
        const auto centre = k.keyboard.getRectangleForKey (note).getCentre();
        return image.getPixelAt ((int) centre.x, (int) centre.y);
    };

    EXPECT_EQ (centreOf (62), juce::Colour (20, 200, 230)) << "D's picture";
    EXPECT_EQ (centreOf (64), juce::Colour (0xff0000ff)) << "the sounding E under the play overlay";
    // "F-sharp" is entry 6 of the list: (60, 200, 250 - 60 = 190).
    EXPECT_EQ (centreOf (66), juce::Colour (60, 200, 190)) << "F-sharp's picture";
    EXPECT_EQ (centreOf (72), juce::Colour (120, 200, 130)) << "the top C takes the \"topC\" picture";
    EXPECT_EQ (centreOf (60), juce::Colour (0, 200, 250)) << "a lower C takes the \"C\" picture";
}

TEST (SkinnableKeyboard, ShowsLabelsAndKeyLettersWhereAsked)
{
    SkinnableKeyboard k;
    // With no keys mapped the lowest offset lies above the highest, so an empty map cannot be
    // mistaken for one with a key at offset 0.
    EXPECT_EQ (k.keyboard.getLowestKeyLetterOffset(), 128);
    EXPECT_EQ (k.keyboard.getHighestKeyLetterOffset(), 0);

    // Maps 'a' to offset 0, 'b' to 1 and so on up to 'q' at 16, a little more than one octave.
    for (int offset = 0; offset <= 16; ++offset)
        k.keyboard.addKeyLetter (juce::KeyPress ('a' + offset, 0, 0), offset);
    EXPECT_EQ (k.keyboard.getLowestKeyLetterOffset(), 0);
    EXPECT_EQ (k.keyboard.getHighestKeyLetterOffset(), 16);

    // White keys with black text make dark pixels mean text. Separator lines and shadows are made
    // invisible because they would be counted too.
    k.keyboard.setColour (MyMidiKeyboardComponent::whiteNoteColourId, juce::Colours::white);
    k.keyboard.setColour (MyMidiKeyboardComponent::textLabelColourId, juce::Colours::black);
    k.keyboard.setColour (MyMidiKeyboardComponent::keySeparatorLineColourId, juce::Colours::transparentBlack);
    k.keyboard.setColour (MyMidiKeyboardComponent::shadowColourId, juce::Colours::transparentBlack);
    k.keyboard.setAvailableRange (60, 71);
    k.keyboard.setShowKeyLetters (true);

    // Measures text without knowing its shape: it paints the keyboard afresh and counts the dark
    // pixels in the lower part of one key. Zero means that nothing is written there.
    const auto darkPixelsIn = [&] (int note)
    {
        const auto image = k.Paint();
        // Cutting 44 of the 60 rows leaves the bottom 16. Black keys reach down to 0.7 x 60 = 42,
        // so they stay out of the count.
        const auto r = k.keyboard.getRectangleForKey (note).toNearestInt().withTrimmedTop (44);
        int dark = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                dark += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
        return dark;
    };

    EXPECT_EQ (darkPixelsIn (62), 0) << "octave 6 starts at 72: a keyboard ending at 71 shows no letters";
    // Octave 5 begins at 5 x 12 = 60, the first note of the visible range.
    k.keyboard.setKeyLetterOctave (5);
    EXPECT_GT (darkPixelsIn (62), 0) << "offset 2 of octave 5 is note 62";
    // Takes away only the letter for offset 2, so note 62 is blank again while the other offsets
    // keep theirs.
    k.keyboard.removeKeyLetter (2);
    EXPECT_EQ (darkPixelsIn (62), 0);

    k.keyboard.setNoteLabel (64, "mi");
    EXPECT_GT (darkPixelsIn (64), 0);
    k.keyboard.clearNoteLabels();
    // Read back as text, because note 64 is also offset 4 of octave 5 and can carry a key letter
    // of its own.
    EXPECT_EQ (k.keyboard.getNoteLabel (64), "");
}

TEST (SkinnableKeyboard, HandsTheWheelToItsTarget)
{
    // Adds up the vertical wheel movement it is handed, so a movement delivered twice would show
    // as a doubled sum.
    struct Target final : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override { received += wheel.deltaY; }
        float received = 0.0f;
    };

    SkinnableKeyboard k;
    // Without a target the keyboard does not scroll by itself either: the lowest visible key stays
    // at 48.
    SyntheticMouse (k.keyboard).Wheel ({ 150.0f, 30.0f }, 1.0f);
    EXPECT_EQ (k.keyboard.getLowestVisibleKeyFloat(), 48.0f) << "no target: the wheel does nothing";

    Target target;
    k.keyboard.setWheelTarget (&target);
    // The same spot as before, now with a target set: the movement of 0.5 must arrive there
    // unscaled, and the keyboard must still not scroll.
    SyntheticMouse (k.keyboard).Wheel ({ 150.0f, 30.0f }, 0.5f);
    EXPECT_EQ (target.received, 0.5f);
    EXPECT_EQ (k.keyboard.getLowestVisibleKeyFloat(), 48.0f);
}
