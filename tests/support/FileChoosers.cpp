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
    ModalFileChooser::SetChooser ([] (const juce::String&, const juce::String&) { return juce::File(); });
}

ScriptedFileChoosers::ScriptedFileChoosers (std::deque<juce::File> scripted) : answers (std::move (scripted))
{
    ModalFileChooser::SetChooser ([this] (const juce::String& title, const juce::String& filePatterns)
                                  {
                                      titles.add (title);
                                      patterns.add (filePatterns);
                                      if (answers.empty())
                                          return juce::File();
                                      auto answer = answers.front();
                                      answers.pop_front();
                                      return answer;
                                  });
}

ScriptedFileChoosers::~ScriptedFileChoosers()
{
    CancelEveryFileChooser();
}
} // namespace oxnel::test
