// The keyboard tab's layout: the side panel or its strip, the keyboard frame, the scrolled keyboard view.

#include <cmath>

#include "keyboards/JYKeyboard.h"
#include "keyboards/MTK.h"

// Works from the left: the side panel's state gives the frame's x, the frame gives the view's
// width, and the view gives the scroll bar its range. SetExpanded calls this directly, because
// showing or hiding the panel changes no bounds of this component.
void MTK::resized()
{
    if (keyboardHolder == nullptr)
        return;   // still being built

    const bool collapsed = collapsedStrip.isVisible();
    const int separatorX = collapsed ? expandTabButton.getRight() : sidePanelWidth;
    const int frameX = collapsed ? 18 : 163;
    separator.setBounds (separatorX, 0, 1, sidePanel.getHeight());

    auto frame = keyboardFrame.getBounds().withX (frameX);
    frame.setWidth (std::max (0, getWidth() - frameX - 10));
    keyboardFrame.setBounds (frame);
    rightEndCap.setTopLeftPosition (frame.getWidth() - endCapWidth, 0);

    // The view keeps its relative scroll position.
    const int keyboardWidth = keyboardHolder->getWidth();
    // Position and width must be read before setBounds replaces them. With a 1000-wide keyboard
    // and a 400-wide view at 300, r is 0.5; a view grown to 600 then goes to 200. When the whole
    // keyboard fitted, r is 0 and the division is skipped.
    const int oldViewX = keyboardView.getViewPositionX();
    const int oldViewWidth = keyboardView.getWidth();
    const double r = keyboardWidth > oldViewWidth ? (double) oldViewX / (keyboardWidth - oldViewWidth) : 0.0;
    keyboardView.setBounds (endCapWidth, 0, std::max (0, frame.getWidth() - 2 * endCapWidth), frameHeight);
    SetViewX (std::max (0, (int) std::round ((keyboardWidth - keyboardView.getWidth()) * r)));

    scrollBar.setBounds (frame.getX() + endCapWidth, frame.getBottom() + 2,
                         std::max (0, frame.getWidth() - 2 * endCapWidth), 10);
    scrollBar.setCurrentRange (keyboardView.getViewPositionX(), keyboardView.getWidth(), juce::dontSendNotification);
}

void MTK::UpdateKeyboardSize()
{
    auto& drawn = GetKeyboard();
    if (drawn.getRangeStart() != 0 || drawn.getRangeEnd() != 127)
        keyboard->SetAvailableRange (0, 127);

    // Seven white keys an octave times 128 / 12 octaves: a key width of 20 gives 1493.
    const int width = (int) (drawn.getKeyWidth() * 7.0f * 10.666667f);
    keyboard->setBounds (keyboard->getX(), rulerHeight, width, frameHeight - rulerHeight);
    keyboardHolder->setSize (width, frameHeight);
    scrollBar.setRangeLimits (0.0, (double) width, juce::dontSendNotification);
    scrollBar.setCurrentRange (keyboardView.getViewPositionX(), keyboardView.getWidth(), juce::dontSendNotification);
}

void MTK::SetViewX (int x)
{
    // The limit stays at 0 when the view is wider than the keyboard, since jlimit needs its bounds
    // in order.
    const int limit = std::max (0, keyboardHolder->getWidth() - keyboardView.getWidth());
    keyboardView.setViewPosition (juce::jlimit (0, limit, x), 0);
    scrollBar.setCurrentRange (keyboardView.getViewPositionX(), keyboardView.getWidth(), juce::dontSendNotification);
}

void MTK::ScrollToMappedKeys()
{
    auto& drawn = GetKeyboard();
    const int lowest = drawn.getLowestKeyLetterOffset(), highest = drawn.getHighestKeyLetterOffset();
    if (lowest > highest)
        return;

    const int base = 12 * octave;
    const auto first = drawn.getKeyPos (juce::jlimit (0, 127, base + lowest));
    const auto last = drawn.getKeyPos (juce::jlimit (0, 127, base + highest));
    const int spanStart = keyboard->getX() + (int) first.getStart();
    const int spanEnd = keyboard->getX() + (int) last.getEnd();
    const int spanWidth = spanEnd - spanStart;

    // A span that is off to either side is centred: for a 400-wide view at 300, keys at 200 to 360
    // give 200 - (200 - 80) = 80. Keys already in sight leave the view alone.
    const int viewX = keyboardView.getViewPositionX(), viewWidth = keyboardView.getWidth();
    if (spanStart < viewX)
        SetViewX (std::max (0, spanStart - (viewWidth / 2 - spanWidth / 2)));
    else if (spanEnd <= viewX + viewWidth)
        return;
    else
        SetViewX (std::min (keyboardHolder->getWidth() - viewWidth, spanEnd + viewWidth / 2 - spanWidth / 2 - viewWidth));
}

void MTK::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Only the sign of deltaY counts; each event moves by one white key.
    const int step = (int) GetKeyboard().getKeyWidth();
    SetViewX (keyboardView.getViewPositionX() + (wheel.deltaY < 0.0f ? step : -step));
}

void MTK::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    // Sets the view directly, as the bar already holds the new range.
    keyboardView.setViewPosition ((int) newRangeStart, 0);
}
