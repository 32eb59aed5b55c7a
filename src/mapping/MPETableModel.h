#pragma once
#include <map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/MPEAssignment.h"

class JYCore;
class MPEManager;

/** The MPE tab's table: a table list box that knows its instance. */
class MPETableListBox : public juce::TableListBox
{
public:
    MPETableListBox (JYCore& instanceCore, const juce::String& name);

    JYCore& core;
};

/** The model of the MPE table: one row per assignment of MPEManager, in its list order. Cells: 1 the activity bar
    and the control's display name (painted), 2 the dimension (combo box), 3 absolute mode (toggle), 4 bipolar
    (toggle, relative rows only), 5 "Min" and "Max" (absolute) or "Amount" (relative) knobs, 6 the curve knob.

    Every edit goes through MPEManager and is undoable; each editor names its row's control (property "name"), and
    an edit whose control or assignment cannot be found does nothing. A knob drag leaves one "Change MPE" step from
    the state at the start of the drag; refilling a knob cell makes no step and no live update (the model marks the
    knob's own change to be ignored). The 20 ms timer repaints the rows whose activity bar changed. Message thread. */
class MPETableModel : public juce::TableListBoxModel,
                      public juce::Button::Listener,
                      public juce::Slider::Listener,
                      public juce::ComboBox::Listener,
                      public juce::ChangeListener,
                      private juce::Timer
{
public:
    MPETableModel (JYCore& instanceCore, juce::TableListBox& table);
    ~MPETableModel() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected,
                                              juce::Component* existing) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void sortOrderChanged (int columnId, bool forwards) override;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** "Remove" and "Remove All" for a row's assignment, at a screen point. */
    void ShowRowMenu (juce::Point<int> screenPoint, const MPEAssignment& assignment);

    /** The activity bar lengths as last drawn, one per row. */
    const std::vector<int>& GetActivity() const noexcept { return activity; }

    /** The bar length of a modulation: 17 (bipolar) or 35 times it, towards zero; a value that is no finite number
        counts as 0 and the modulation is taken into -1..1. */
    static int BarLength (double modulation, int polarity) noexcept;

    /** One timer step now. */
    void UpdateActivity() { timerCallback(); }

private:
    void timerCallback() override;

    /** The control an editor's row names and its stored assignment; false when either is missing. */
    bool FindEdited (const juce::Component& editor, JYComponent*& control, MPEAssignment& assignment) const;

    MPEManager* Manager() const;
    void RepaintRow (int row);

    JYCore& core;
    juce::TableListBox& table;
    std::vector<int> activity;
    MPEAssignment dragSnapshot;
    std::map<juce::String, bool> ignoreFlags;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPETableModel)
};
