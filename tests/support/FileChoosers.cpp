/*
 * Fills the process-wide chooser and notice handlers of ModalFileChooser. A cancelling pair goes
 * in during static initialisation, and a ScriptedFileChoosers object puts a recording pair in its
 * place until it is destroyed.
 */
#include "support/FileChoosers.h"

#include "platform/ModalFileChooser.h"

namespace oxnel::test
{
namespace
{
// Every program that links this file starts with choosers that cancel, before any test or instance runs.
const bool choosersCancelled = (CancelEveryFileChooser(), true);
} // namespace

void CancelEveryFileChooser()
{
    ModalFileChooser::SetChooser ([] (const juce::String&, const juce::String&, const juce::File&) { return juce::File(); });
    ModalFileChooser::SetNotice ([] (const juce::String&, const juce::String&) {});
}

ScriptedFileChoosers::ScriptedFileChoosers (std::deque<juce::File> scripted) : answers (std::move (scripted))
{
    // Both handlers capture this object's address, so it has to stay where it is until the
    // destructor replaces them.
    ModalFileChooser::SetNotice ([this] (const juce::String& title, const juce::String& text)
                                 { notices.add (title + ": " + text); });
    ModalFileChooser::SetChooser ([this] (const juce::String& title, const juce::String& filePatterns,
                                          const juce::File& start)
                                  {
                                      titles.add (title);
                                      patterns.add (filePatterns);
                                      starts.add (start.getFullPathName());
                                      // Calling front() on an empty deque is undefined, hence the
                                      // check first. With two scripted answers, a third chooser is
                                      // still recorded but gets an empty file.
                                      if (answers.empty())
                                          return juce::File();
                                      auto answer = answers.front();
                                      answers.pop_front();
                                      return answer;
                                  });
}

ScriptedFileChoosers::~ScriptedFileChoosers()
{
    // Installs the cancelling pair, not the handlers found at construction, so an outer scripted
    // object would not get its recording back.
    CancelEveryFileChooser();
}
} // namespace oxnel::test
