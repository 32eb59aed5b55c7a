#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The compact combo box of the mapping and MPE tables' cells. It is its own look and feel: it draws nothing while
    the mouse is away (its label shows the selected text) and a white outline with a downward arrow while the mouse
    is over it; its popup opens inside a given parent component (the plug-in window), at least as wide as the box
    (less 2 pixels) and as its longest item text. Message thread. */
class MyComboBox : public juce::ComboBox,
                   private juce::LookAndFeel_V4
{
public:
    /** popupParent: where the popup opens (may be null: on the desktop). minimumColumns: the popup's minimum
        number of columns. The last number is accepted for callers that pass one and not used. */
    MyComboBox (const juce::String& name, juce::Component* popupParent, int minimumColumns, int unused = 0);
    ~MyComboBox() override;

    void SetMinimumColumns (int columns) noexcept { minimumColumns = columns; }
    int GetMinimumColumns() const noexcept { return minimumColumns; }

    bool IsHovered() const noexcept { return hovered; }

    /** The popup's options as the box opens it now. */
    juce::PopupMenu::Options GetPopupOptions();

    static constexpr int arrowZoneWidth = 7;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    // juce::LookAndFeel_V4
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& textLabel) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& textLabel) override;
    juce::Font getPopupMenuFont() override;
    void drawLabel (juce::Graphics& g, juce::Label& textLabel) override;

    juce::Component* popupParent = nullptr;
    int minimumColumns = 1;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyComboBox)
};
