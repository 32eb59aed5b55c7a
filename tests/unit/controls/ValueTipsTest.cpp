// The value bubbles: hover after the preference's delay (through the tooltip window's lookup), the text of the
// value, editing a value in the bubble, and the rules that keep bubbles away. The mouse comes through the manager's
// seam; the timers are the real ones, or run directly where the wait does not matter. Following a drag on screen is
// tested with the standalone application's window (tests/standalone).

#include <gtest/gtest.h>

#include "controls/JYCurveControl.h"
#include "controls/JYKnob.h"
#include "controls/JYSimpleControl.h"
#include "controls/JYToolTip.h"
#include "controls/JYToolTipManager.h"
#include "controls/JYTooltipLabel.h"
#include "controls/ModifiedTooltipWindow.h"
#include "core/JYPrefs.h"
#include "support/LogCapture.h"
#include "support/ProbeControls.h"
#include "support/ScopedPref.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;
namespace op = hostabi::op;

namespace
{
probe::Config ModuleWithDisplayTexts()
{
    probe::Config config;
    config.displayValueText = 1;   // "v=" and the value the owner record last heard
    config.setValueOnEdit = 1;     // a value typed in a bubble comes back through SetControlValue
    return config;
}

/** A knob (owner 0, "Cutoff", 0 to 10, default 0.5) whose bubbles read the mouse from a position the test sets. */
struct TipInstance
{
    TipInstance() : probe (ModuleWithDisplayTexts())
    {
        id = probe.CreateKnob (0, "Cutoff", 0.0, 10.0, 0.5);
        knob = probe.FindAs<JYKnob> (id);
        knob->setBounds (40, 40, 60, 60);
        probe.CallIdInt (op::setControlInteractive, id, 1);
        probe.CallIdInt (op::setControlAutomationIndex, id, 0);
        Tips().SetMouse ({ [this] { return mousePosition; }, [this] { return mouseButtonDown; } });
    }

    JYToolTipManager& Tips() { return *probe.Gui().GetToolTipManager(); }
    JYToolTip* TipOf (JYComponent* control) { return Tips().FindTip (control); }

    ProbeControls probe;
    int id = 0;
    JYKnob* knob = nullptr;
    juce::Point<int> mousePosition { 500, 300 };
    bool mouseButtonDown = false;
};

} // namespace

TEST (ValueTips, TheHoverBubbleAppearsAfterThePreferencesDelay)
{
    TipInstance instance;
    ScopedPref<int> delay (&JYPrefs::Values::tooltipDelayMils, 60);
    JYPrefs::GetInstance()->BroadcastPrefsChanged();
    PumpMessages (20);
    ASSERT_EQ (instance.Tips().GetHoverDelay(), 60);

    // Resting on the knob: the tooltip window shows no text tip of its own and arms the bubble instead.
    ModifiedTooltipWindow window;
    EXPECT_EQ (window.getTipFor (*instance.knob), "");
    EXPECT_EQ (instance.Tips().GetArmedControl(), instance.knob);
    EXPECT_TRUE (instance.Tips().isTimerRunning (JYToolTipManager::hoverTimerId));
    EXPECT_EQ (instance.Tips().getTimerInterval (JYToolTipManager::hoverTimerId), 60);
    EXPECT_EQ (instance.TipOf (instance.knob), nullptr) << "not before the delay";

    EXPECT_TRUE (PumpMessagesUntil ([&] { return instance.TipOf (instance.knob) != nullptr; }, 3000));
    auto* tip = instance.TipOf (instance.knob);
    ASSERT_NE (tip, nullptr);
    EXPECT_TRUE (tip->IsShown());
    EXPECT_TRUE (tip->IsHover());
    EXPECT_FALSE (tip->IsAdjusting());
    EXPECT_EQ (tip->getParentComponent(), &instance.probe.Gui());

    // The update timer fetches the module's text for the value, under the display name.
    tip->timerCallback (JYToolTip::updateTimerId);
    EXPECT_EQ (tip->GetText(), "v=0");
    instance.knob->SetValue (2.0, true, true, false);
    tip->timerCallback (JYToolTip::updateTimerId);
    EXPECT_EQ (tip->GetText(), "v=2");
}

TEST (ValueTips, ArmingFollowsTheMouseByTwoPixels)
{
    TipInstance instance;
    auto& tips = instance.Tips();

    // A 1-pixel move leaves the armed position; the hover bubble shows.
    tips.ArmTip (instance.knob);
    instance.mousePosition += { 1, 0 };
    tips.ArmTip (instance.knob);
    tips.timerCallback (JYToolTipManager::hoverTimerId);
    ASSERT_NE (instance.TipOf (instance.knob), nullptr);
    instance.TipOf (instance.knob)->Hide();

    // A move of 2 pixels before the delay ends shows nothing.
    tips.ArmTip (instance.knob);
    instance.mousePosition += { 2, 0 };
    tips.timerCallback (JYToolTipManager::hoverTimerId);
    EXPECT_FALSE (instance.TipOf (instance.knob)->IsShown());
    EXPECT_EQ (tips.GetArmedControl(), nullptr);

    // Re-arming at the new place restarts the wait from there.
    tips.ArmTip (instance.knob);
    tips.timerCallback (JYToolTipManager::hoverTimerId);
    EXPECT_TRUE (instance.TipOf (instance.knob)->IsShown());
}

TEST (ValueTips, ControlsWithoutTipsAreNotArmedOrShown)
{
    TipInstance instance;
    auto& tips = instance.Tips();

    // Neither a value tip nor automatable: not armed.
    JYSimpleControl plain (instance.probe.Core());
    tips.ArmTip (&plain);
    EXPECT_EQ (tips.GetArmedControl(), nullptr);

    // Automatable without a value tip: armed, but no bubble shows.
    struct Automatable : JYSimpleControl
    {
        explicit Automatable (JYCore& core) : JYSimpleControl (core) { automatable = true; }
    } automatableControl (instance.probe.Core());
    tips.ArmTip (&automatableControl);
    EXPECT_EQ (tips.GetArmedControl(), &automatableControl);
    tips.timerCallback (JYToolTipManager::hoverTimerId);
    EXPECT_EQ (tips.GetNumTips(), 0);

    // While one bubble is edited no other shows; after shut-down none does.
    auto* second = instance.probe.FindAs<JYKnob> (instance.probe.CreateKnob (1, "Resonance", 0.0, 1.0, 0.0));
    tips.EditValue (instance.knob);
    tips.ShowValueTip (second, false, true);
    EXPECT_EQ (instance.TipOf (second), nullptr);

    tips.CloseAll();
    EXPECT_FALSE (tips.IsEditing());
    tips.SetShutDown (true);
    tips.ShowValueTip (second, false, true);
    EXPECT_EQ (tips.GetNumTips(), 0);
}

TEST (ValueTips, TypingOneCommaFiveHandsOnePointFiveToTheModuleAsOneUndoStep)
{
    TipInstance instance;
    instance.Tips().EditValue (instance.knob);
    auto* tip = instance.TipOf (instance.knob);
    ASSERT_NE (tip, nullptr);
    ASSERT_TRUE (tip->IsEditing());
    EXPECT_TRUE (instance.Tips().IsEditing());

    auto* label = tip->GetEditorLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "Edit Value");
    EXPECT_EQ (label->getText(), "v=0");
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    editor->setText ("1,5");
    label->textEditorReturnKeyPressed (*editor);

    const auto& record = instance.probe.Record();
    EXPECT_EQ (record.valueChangedCalls, 1);
    EXPECT_EQ (record.lastValueChanged, 1.5);
    EXPECT_STREQ (record.lastValueChangedText, "1.5");
    EXPECT_EQ (instance.knob->getValue(), 1.5) << "the module set the knob";
    EXPECT_FALSE (tip->IsEditing());
    EXPECT_FALSE (instance.Tips().IsEditing());
    EXPECT_TRUE (tip->IsShown()) << "shown again as a hover bubble";
    EXPECT_TRUE (tip->IsHover());

    auto& undo = instance.probe.Gui().GetUndoManager();
    EXPECT_EQ (undo.getUndoDescription(), "Edit Cutoff");
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (instance.knob->getValue(), 0.5);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (instance.knob->getValue(), 1.5);
}

TEST (ValueTips, ATypedNumberThatIsNotFiniteReachesNeitherTheModuleNorTheUndoHistory)
{
    TipInstance instance;
    LogCapture log;
    for (const char* typed : { "nan", "inf", "-1e999" })
    {
        SCOPED_TRACE (typed);
        instance.Tips().EditValue (instance.knob);
        auto* tip = instance.TipOf (instance.knob);
        ASSERT_NE (tip, nullptr);
        auto* label = tip->GetEditorLabel();
        ASSERT_NE (label, nullptr);
        auto* editor = label->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);

        editor->setText (typed);
        label->textEditorReturnKeyPressed (*editor);
        EXPECT_EQ (instance.probe.Record().valueChangedCalls, 0);
        EXPECT_EQ (instance.knob->getValue(), 0.5);
        EXPECT_NE (instance.probe.Gui().GetUndoManager().getUndoDescription(), "Edit Cutoff");
        EXPECT_FALSE (tip->IsEditing());
    }
    EXPECT_EQ (log.CountLinesContaining ("Control 'Cutoff': a number from a typed value that is NaN or infinite"), 1);
}

TEST (ValueTips, AnUnchangedTextHandsNothingOnAndAClickInsideTheEditorKeepsEditing)
{
    TipInstance instance;
    instance.knob->SetValue (3.0, true, true, false);   // the owner record hears 3: the module's text is "v=3"
    instance.Tips().EditValue (instance.knob);
    auto* tip = instance.TipOf (instance.knob);
    auto* label = tip->GetEditorLabel();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (label->getText(), "v=3");

    // A click inside the editor reaches the label as a return key: editing goes on.
    instance.mouseButtonDown = true;
    instance.mousePosition = editor->getScreenBounds().getCentre();
    label->textEditorReturnKeyPressed (*editor);
    EXPECT_TRUE (tip->IsEditing());
    EXPECT_NE (label->getCurrentTextEditor(), nullptr);

    // Confirming the text unchanged (',' read as '.'): nothing reaches the module, no step, the bubble stays hidden.
    instance.mouseButtonDown = false;
    editor->setText ("v=3");
    label->textEditorReturnKeyPressed (*editor);
    EXPECT_EQ (instance.probe.Record().valueChangedCalls, 0);
    EXPECT_NE (instance.probe.Gui().GetUndoManager().getUndoDescription(), "Edit Cutoff");
    EXPECT_FALSE (tip->IsEditing());
    EXPECT_FALSE (tip->IsShown());
    EXPECT_EQ (tip->GetText(), "v=3") << "the hidden bubble keeps its text";
}

TEST (ValueTips, ABubbleWhoseControlIsGoneHidesAndGoesAtThePrune)
{
    TipInstance instance;
    instance.Tips().ShowValueTip (instance.knob, false, true);
    ASSERT_EQ (instance.Tips().GetNumTips(), 1);

    instance.probe.CallId (op::deleteControl, instance.id);
    instance.Tips().timerCallback (JYToolTipManager::pruneTimerId);
    EXPECT_EQ (instance.Tips().GetNumTips(), 0);
}

TEST (ValueTips, ACurvesDoubleClickEditsItsValueOrResetsAndShowsIt)
{
    TipInstance instance;
    auto* curve = instance.probe.FindAs<JYCurveControl> (instance.probe.Create (hostabi::op::createCurve, 1, "Shape"));
    ASSERT_NE (curve, nullptr);
    curve->setSize (100, 100);
    SyntheticMouse mouse (*curve);

    mouse.DoubleClick ({ 50.0f, 50.0f });
    ASSERT_NE (instance.TipOf (curve), nullptr);
    EXPECT_TRUE (instance.TipOf (curve)->IsEditing());
    instance.Tips().CloseAll();

    ScopedPref<bool> noEdit (&JYPrefs::Values::DoubleClickToEdit, false);
    mouse.DoubleClick ({ 50.0f, 50.0f });
    EXPECT_EQ (instance.TipOf (curve), nullptr) << "tips while adjusting are off";

    ScopedPref<bool> adjustingTips (&JYPrefs::Values::bShowTooltipsWhenAdjustingAControl, true);
    mouse.DoubleClick ({ 50.0f, 50.0f });
    ASSERT_NE (instance.TipOf (curve), nullptr);
    EXPECT_TRUE (instance.TipOf (curve)->IsShown());
    EXPECT_FALSE (instance.TipOf (curve)->IsEditing());
}
