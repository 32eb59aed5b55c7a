// GuiManager's message and question dialogs and its about box.

#include "editor/GuiManager.h"

#include "core/TimeStampLogger.h"
#include "editor/AboutBox.h"

namespace
{
constexpr int answerOk = 1;
constexpr int answerNo = 2;
constexpr int answerYes = 3;

juce::MessageBoxIconType IconOf (int iconKind)
{
    switch (iconKind)
    {
        case 1:  return juce::MessageBoxIconType::QuestionIcon;
        case 2:  return juce::MessageBoxIconType::WarningIcon;
        case 3:  return juce::MessageBoxIconType::InfoIcon;
        default: return juce::MessageBoxIconType::NoIcon;
    }
}
} // namespace

void GuiManager::ShowMsgDialog (const juce::String& dialogId, const juce::String& title, const juce::String& message,
                                int iconKind, bool question, const juce::var& userData)
{
    TimeStampLogger::WriteMessageBox (title, message);

    auto options = juce::MessageBoxOptions()
                       .withIconType (question ? juce::MessageBoxIconType::QuestionIcon : IconOf (iconKind))
                       .withTitle (title)
                       .withMessage (message)
                       .withAssociatedComponent (this);
    options = question ? options.withButton ("Yes").withButton ("No") : options.withButton ("OK");

    // The answer comes later; the manager may be gone by then.
    juce::Component::SafePointer<GuiManager> manager (this);
    auto answer = [manager, dialogId, question, userData] (int buttonResult)
    {
        if (manager == nullptr)
            return;

        // The framework answers 1 for the first button and 0 for the last of two.
        manager->OnDialogResult (dialogId, ! question ? answerOk : (buttonResult == 1 ? answerYes : answerNo), userData);
    };

    if (dialogPresenter != nullptr)
        dialogPresenter (options, std::move (answer));
    else
        juce::AlertWindow::showAsync (options, std::move (answer));
}

void GuiManager::ShowAboutBox()
{
    if (aboutBox == nullptr)
    {
        aboutBox = std::make_unique<AboutBox>();
        addChildComponent (*aboutBox);
    }

    aboutBox->setCentrePosition (getLocalBounds().getCentre());
    aboutBox->setVisible (true);
    aboutBox->toFront (false);
}
