// JYContainer: the host parameters of the automatable controls, and the placeholders of an instance that started
// without its module.

#include "controls/JYContainer.h"

#include <algorithm>

#include "controls/AutoParameter.h"

namespace
{
// addParameter takes ownership of what it is given, so callers release() the pointer straight into
// it.
std::unique_ptr<AutoParameter> UnnamedParameter()
{
    return std::make_unique<AutoParameter> (juce::String(), juce::String(), nullptr);
}
} // namespace

// Takes one of two paths: without placeholders it adds parameters in index order; with
// placeholders it binds controls to the parameters the host already has and adds none.
void JYContainer::PublishHostParameters (juce::AudioProcessor& processor)
{
    // Parameters without placeholders mean an earlier call finished the job; going on would add
    // the whole list a second time.
    if (! processor.getParameters().isEmpty() && placeholderParameters.isEmpty())
        return;

    std::vector<JYComponent*> hostControls;
    for (auto* control : registry)
        if (control->GetAutomationIndex() >= 0)
            hostControls.push_back (control);

    // A parameter's position follows from the order of the addParameter calls, so the controls
    // must come in ascending index order.
    std::stable_sort (hostControls.begin(), hostControls.end(), [] (const JYComponent* a, const JYComponent* b)
                      { return a->GetAutomationIndex() < b->GetAutomationIndex(); });

    if (placeholderParameters.isEmpty())
    {
        int nextIndex = 0;
        for (auto* control : hostControls)
        {
            // Gaps are filled with unnamed parameters: for indices 0 and 3, positions 1 and 2 get
            // one each before the second control is added.
            const int index = control->GetAutomationIndex();
            for (; nextIndex < index; ++nextIndex)
                processor.addParameter (UnnamedParameter().release());

            // A control without a parameter of its own still holds its index, so later indices stay in place.
            auto* own = control->PublishHostParameter();
            processor.addParameter (own != nullptr ? own : UnnamedParameter().release());
            nextIndex = index + 1;
        }
        return;
    }

    for (auto* control : hostControls)
    {
        const int index = control->GetAutomationIndex();
        // Controls beyond the placeholder range stay unbound; this test and the filter for
        // negative indices make getUnchecked valid below.
        if (index >= placeholderParameters.size())
            continue;

        auto* placeholder = placeholderParameters.getUnchecked (index);
        if (const auto* own = control->GetHostParameter(); own != nullptr && own != placeholder)
        {
            placeholder->SetName (own->GetName());
            placeholder->SetDisplayName (own->GetDisplayName());
        }
        else if (own == nullptr)
        {
            placeholder->SetName (control->GetDisplayName());
            placeholder->SetDisplayName (control->GetDisplayName());
        }

        placeholder->BindControl (control);
        control->UseHostParameter (placeholder);
    }

    // Sent after the loop, so a host that rereads the parameters finds the final names.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails()
                                     .withParameterInfoChanged (true)
                                     .withLatencyChanged (true)
                                     .withProgramChanged (true));
    // With the list empty, the guard at the top turns later calls away.
    placeholderParameters.clear();
}

void JYContainer::CreatePlaceholderParameters (juce::AudioProcessor& processor)
{
    if (! placeholderParameters.isEmpty())
        return;

    placeholderParameters.ensureStorageAllocated (numPlaceholderParameters);
    for (int i = 0; i < numPlaceholderParameters; ++i)
    {
        auto* placeholder = UnnamedParameter().release();
        placeholderParameters.add (placeholder);
        processor.addParameter (placeholder);
    }
}
