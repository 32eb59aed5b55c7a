#pragma once
// File choosers in the tests: nothing ever waits for a player. A test program that links FileChoosers.cpp starts
// with choosers that answer as a cancel; a test that wants to see them scripts their answers.
#include <deque>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxnel::test
{
/** From now on every chooser counts as cancelled at once and notices show nothing (already so when the program
    starts). */
void CancelEveryFileChooser();

/** While it lives, choosers are recorded and answered from a list (a cancel once the list is used up), and the
    notices shown before them are recorded ("title: text"). */
class ScriptedFileChoosers
{
public:
    explicit ScriptedFileChoosers (std::deque<juce::File> answers = {});
    ~ScriptedFileChoosers();

    juce::StringArray titles;
    juce::StringArray patterns;
    juce::StringArray starts;  // the folder each chooser started in ("" for none)
    juce::StringArray notices;
    std::deque<juce::File> answers;
};
} // namespace oxnel::test
