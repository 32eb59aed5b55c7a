// The keyboard state: which listeners hear what, in which order, and what the masks answer afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "keyboards/MyMidiKeyboardState.h"
#include "support/KeyboardEvents.h"

using namespace oxnel::test;

namespace
{
// One row of the table: what is done to a fresh state, every event both listeners must have
// written in order, and a last look at the state itself.
struct StateCase
{
    const char* name;
    std::function<void (MyMidiKeyboardState&)> actions;
    std::vector<std::string> heard;                        // by listener "A" (added first), then "B"
    std::function<void (const MyMidiKeyboardState&)> check;
};
} // namespace

TEST (KeyboardState, ListenersHearPressesAndReleasesAsTheyHappen)
{
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();

    // Every event appears as B before A although A was added first: listeners are told from the
    // newest to the oldest. Both write into one list, so their order can be compared.
    const StateCase cases[] = {
        { "a double press is heard twice, the first release once, the second not at all",
          [] (auto& s) { s.noteOn (1, 60, 0.5f); s.noteOn (1, 60, 0.75f); s.noteOff (1, 60, 0.25f); s.noteOff (1, 60, 0.0f); },
          { "B on 1 60 0.50", "A on 1 60 0.50", "B on 1 60 0.75", "A on 1 60 0.75", "B off 1 60 0.25", "A off 1 60 0.25" },
          [] (const auto& s) { EXPECT_FALSE (s.isNoteOn (1, 60)); } },
        { "a note down on two channels stays on for the full mask until both release",
          [] (auto& s) { s.noteOn (1, 64, 1.0f); s.noteOn (2, 64, 1.0f); s.noteOff (1, 64, 0.0f); },
          { "B on 1 64 1.00", "A on 1 64 1.00", "B on 2 64 1.00", "A on 2 64 1.00", "B off 1 64 0.00", "A off 1 64 0.00" },
          [] (const auto& s)
          {
              // Each channel has one bit in the mask, channel 1 the lowest. After its release
              // 0x0001 finds nothing, while 0x0002 and the full mask still find channel 2.
              EXPECT_TRUE (s.isNoteOnForChannels (0xFFFF, 64));
              EXPECT_FALSE (s.isNoteOnForChannels (0x0001, 64));
              EXPECT_TRUE (s.isNoteOnForChannels (0x0002, 64));
          } },
        { "a release of a note that is not down tells nobody",
          [] (auto& s) { s.noteOff (1, 61, 1.0f); s.noteOn (3, 61, 1.0f); s.noteOff (4, 61, 1.0f); },
          { "B on 3 61 1.00", "A on 3 61 1.00" },
          [] (const auto& s) { EXPECT_TRUE (s.isNoteOn (3, 61)); } },
        { "all notes off releases channel by channel, lowest note first, with velocity 0",
          [] (auto& s)
          {
              // The presses are deliberately out of order, so the sorted releases must come from
              // the walk over channels and notes and not from the order of playing. The first and
              // the last channel are both included.
              s.noteOn (3, 70, 1.0f); s.noteOn (1, 72, 1.0f); s.noteOn (1, 40, 1.0f); s.noteOn (16, 0, 1.0f);
              // Channel 0 stands for all sixteen channels here, while in noteOn it is refused.
              s.allNotesOff (0);
          },
          { "B on 3 70 1.00", "A on 3 70 1.00", "B on 1 72 1.00", "A on 1 72 1.00", "B on 1 40 1.00",
            "A on 1 40 1.00", "B on 16 0 1.00", "A on 16 0 1.00",
            "B off 1 40 0.00", "A off 1 40 0.00", "B off 1 72 0.00", "A off 1 72 0.00", "B off 3 70 0.00",
            "A off 3 70 0.00", "B off 16 0 0.00", "A off 16 0 0.00" },
          [] (const auto& s)
          {
              for (int note = 0; note < 128; ++note)
                  ASSERT_FALSE (s.isNoteOnForChannels (0xFFFF, note)) << note;
          } },
        { "all notes off on one channel leaves the others",
          [] (auto& s) { s.noteOn (1, 50, 1.0f); s.noteOn (2, 50, 1.0f); s.allNotesOff (2); },
          { "B on 1 50 1.00", "A on 1 50 1.00", "B on 2 50 1.00", "A on 2 50 1.00", "B off 2 50 0.00", "A off 2 50 0.00" },
          [] (const auto& s) { EXPECT_TRUE (s.isNoteOn (1, 50)); EXPECT_FALSE (s.isNoteOn (2, 50)); } },
        { "notes 128 and -1 change nothing and tell nobody",
          [] (auto& s) { s.noteOn (1, 128, 1.0f); s.noteOn (1, -1, 1.0f); s.noteOff (1, 128, 1.0f); },
          {},
          [] (const auto& s) { EXPECT_FALSE (s.isNoteOn (1, 128)); EXPECT_FALSE (s.isNoteOnForChannels (0xFFFF, -1)); } },
        { "channels outside 1 to 16 change nothing and tell nobody",
          [] (auto& s) { s.noteOn (0, 60, 1.0f); s.noteOn (17, 60, 1.0f); s.noteOn (-3, 60, 1.0f); s.noteOn (40, 60, 1.0f); },
          {},
          [] (const auto& s)
          {
              // The full mask would also reveal a bit set on a wrong channel, for example if 17
              // had wrapped round to 1.
              EXPECT_FALSE (s.isNoteOnForChannels (0xFFFF, 60));
              EXPECT_FALSE (s.isNoteOn (0, 60));
              EXPECT_FALSE (s.isNoteOn (17, 60));
          } },
        { "a velocity that is no finite number is passed on as 0",
          [=] (auto& s) { s.noteOn (1, 60, notANumber); s.noteOn (1, 61, infinity); s.noteOff (1, 60, -infinity); },
          { "B on 1 60 0.00", "A on 1 60 0.00", "B on 1 61 0.00", "A on 1 61 0.00", "B off 1 60 0.00", "A off 1 60 0.00" },
          [] (const auto& s) { EXPECT_TRUE (s.isNoteOn (1, 61)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Declared before the listeners that write into it, and the state comes last, so the state
        // is gone before the listeners it points to.
        std::vector<std::string> heard;
        KeyboardEvents a (heard, "A "), b (heard, "B ");
        MyMidiKeyboardState state;
        state.addListener (&a);
        state.addListener (&b);
        // If the second add counted, every A line would appear twice, or A would move in front of
        // B.
        state.addListener (&a);  // already there: the order stays A, B

        c.actions (state);
        EXPECT_EQ (heard, c.heard);
        c.check (state);
    }
}

TEST (KeyboardState, AListenerMayLeaveWhileItIsTold)
{
    struct Leaving final : MyMidiKeyboardStateListener
    {
        // Leaves the list from inside the very call that is walking through it, which is where a
        // plain index or iterator over the listeners could skip an entry or run past the end.
        void handleNoteOn (MyMidiKeyboardState* s, int, int, float) override { ++calls; s->removeListener (this); }
        void handleNoteOff (MyMidiKeyboardState*, int, int, float) override {}
        int calls = 0;
    };

    std::vector<std::string> heard;
    KeyboardEvents first (heard, "first ");
    Leaving leaving;
    MyMidiKeyboardState state;
    state.addListener (&first);
    // Added last and therefore told first, so its removal happens while the other listener is
    // still waiting for the same note.
    state.addListener (&leaving);

    state.noteOn (1, 60, 1.0f);
    // By now the leaving listener must be out of the list, so its count stays at 1 while the other
    // one hears both notes.
    state.noteOn (1, 62, 1.0f);

    EXPECT_EQ (leaving.calls, 1);
    EXPECT_EQ (heard, (std::vector<std::string> { "first on 1 60 1.00", "first on 1 62 1.00" }));
}
