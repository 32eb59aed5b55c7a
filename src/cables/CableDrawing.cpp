/*
 * Paints the cable, its plug ends and its signal dots, and tells the layer which areas to repaint.
 * RepaintArea remembers the area it asked for and Draw skips the cable when the clip misses that
 * area, so a changed curve needs a RepaintArea call before it draws reliably. Dots are added at
 * one end when the module's level is not zero, moved along the curve by StepSignalDots and dropped
 * once they pass the other end.
 */
#include "cables/Cable.h"

#include <cmath>
#include <cstring>

#include "cables/CableMgr.h"
#include "cables/JYJack.h"
#include "core/ModuleControlOwnerCalls.h"

namespace
{
constexpr float lengthTolerance = 0.6f;

// Limits the opacity first, because a value outside 0 to 1 would not fit the byte. The shadow's
// 0.15 becomes 38.
juce::uint8 OpacityByte (float opacity) noexcept
{
    if (opacity <= 0.0f)
        return 0;
    if (opacity >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (opacity * 255.0f);
}

/** Red, green and blue scaled by a factor (truncated), alpha as given. */
juce::Colour Scaled (juce::Colour colour, float factor, juce::uint8 alpha) noexcept
{
    // Factors must lie within 0 to 1 so that the result fits a byte: 200 at 0.7142857 gives 142.
    return juce::Colour ((juce::uint8) (int) ((float) colour.getRed() * factor),
                         (juce::uint8) (int) ((float) colour.getGreen() * factor),
                         (juce::uint8) (int) ((float) colour.getBlue() * factor), alpha);
}

juce::Rectangle<int> Rounded (juce::Rectangle<float> area) noexcept
{
    return area.toNearestInt();
}
} // namespace

//==================================================================================================================
// Areas

juce::Rectangle<int> Cable::GetDrawBounds() const
{
    // A stroke reaches only half the thickness to each side, so growing by all of it leaves a
    // margin for rounding.
    auto bounds = Rounded (curve.getBounds()).expanded ((int) thickness);
    if (! shadow.isEmpty())
        bounds = bounds.getUnion (Rounded (shadow.getBounds()));

    if (auto* image = layer.GetPlugImage (kind))
    {
        // The plug picture is centred on the cable's end, so half its size can stick out beyond
        // the curve.
        const auto size = image->getDrawableBounds();
        bounds = bounds.expanded ((int) size.getWidth() / 2, (int) size.getHeight() / 2);
    }
    return bounds;
}

void Cable::RepaintArea()
{
    auto area = Rounded (curve.getBounds()).expanded ((int) thickness);
    // Covers the shadow, which lies 7 pixels right of and below the curve. This must follow
    // shadowOffset in the curve code.
    if (! shadow.isEmpty())
        area = area.expanded (7);

    layer.RepaintCableArea (this, area);
    // Draw tests its clip against this area. Until the first call the member's huge starting value
    // lets the cable draw anywhere in the layer's positive coordinates.
    lastRepaintedArea = area;

    if (auto* image = layer.GetPlugImage (kind); image != nullptr && ! curve.isEmpty())
    {
        const auto size = image->getDrawableBounds();
        const int w = (int) size.getWidth() + 2, h = (int) size.getHeight() + 2;
        // The path's current position is its last point, the second end. The 2 spare pixels in
        // each box absorb the truncation of size and position.
        for (auto end : { curve.getPointAlongPath (0.0f), curve.getCurrentPosition() })
            layer.RepaintCableArea (this, juce::Rectangle<int> (w, h).withCentre (end.toInt()));
    }

    RepaintDots();
}

//==================================================================================================================
// Drawing

void Cable::Draw (juce::Graphics& g, float opacity) const
{
    const auto clip = g.getClipBounds();
    if (g.isClipEmpty() || clip.isEmpty() || lastRepaintedArea.isEmpty() || ! lastRepaintedArea.intersects (clip)
        || curve.isEmpty())
        return;

    const auto alpha = OpacityByte (opacity);
    const auto& settings = Settings();
    float bodyWidth = thickness;

    if (settings.cableShadows)
    {
        // The shadow has 15 % of the cable's opacity, so it fades along with it.
        g.setColour (juce::Colours::black.withAlpha (OpacityByte (opacity * 0.15f)));
        g.strokePath (shadow, juce::PathStrokeType (thickness));
    }

    if (settings.threeDCables)
    {
        // The rim is a darker stroke of full width with the body painted over it 5 pixels
        // narrower, leaving 2.5 pixels showing on each side. A thickness of 8 gives a body of 3;
        // at 5 or less there is no body and the rim alone is seen.
        g.setColour (Scaled (colour, 0.7142857f, alpha));
        g.strokePath (rim, juce::PathStrokeType (thickness));
        bodyWidth = thickness - 5.0f;
    }

    if (bodyWidth > 0.0f)
    {
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (curve, juce::PathStrokeType (bodyWidth));
    }
}

void Cable::DrawEnds (juce::Graphics& g, bool drawFirst, bool drawSecond, bool jackCoordinates)
{
    if (g.isClipEmpty() || curve.isEmpty())
        return;

    auto* image = layer.GetPlugImage (kind);
    if (image == nullptr)
        return;

    // Used only when neither end has a jack to take a size from.
    const float defaultSize = image->getDrawableBounds().getWidth() * 0.5f - 3.0f;
    auto* first = GetFirstEnd();
    auto* second = GetSecondEnd();

    const auto sizesOf = [defaultSize] (JYJack* jack, JYJack* other)
    {
        auto* source = jack != nullptr ? jack : other;
        if (source == nullptr)
            return std::make_pair (defaultSize, defaultSize * 0.3f);
        return std::make_pair ((float) source->getWidth(), (float) source->GetPlugRingDiameter());
    };

    const auto drawEnd = [&] (JYJack* jack, juce::Point<float> position, std::pair<float, float> sizes)
    {
        const auto [plugSize, ring] = sizes;
        // The picture is shrunk to fit the jack but not enlarged beyond its own size.
        image->drawWithin (g, juce::Rectangle<float> (plugSize, plugSize).withCentre (position),
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

        // A disc in the cable's colour covers the middle of the plug, with a darker outline that
        // grows to a quarter of the disc's diameter in 3D mode.
        const auto disc = juce::Rectangle<float> (ring, ring).withCentre (position);
        g.setColour (colour);
        g.fillEllipse (disc);
        g.setColour (Scaled (colour, 0.8333333f, colour.getAlpha()));
        g.drawEllipse (disc, Settings().threeDCables ? ring * 0.25f : 1.0f);
        juce::ignoreUnused (jack);
    };

    // Outside the jacks (a drag) the loose end is drawn too, with the sizes of the plugged end.
    if (drawFirst && (first != nullptr || ! jackCoordinates))
    {
        // The condition above lets a missing jack through only in layer coordinates, so first is
        // not null when its getLocalPoint is called.
        auto position = jackCoordinates ? first->getLocalPoint (&layer, firstEnd + juce::Point<float> (0.5f, 0.5f))
                                        : firstEnd;
        drawEnd (first, position, sizesOf (first, second));
    }

    if (drawSecond && (second != nullptr || ! jackCoordinates))
    {
        auto position = jackCoordinates ? second->getLocalPoint (&layer, secondEnd) : secondEnd;
        drawEnd (second, position, sizesOf (second, first));
    }
}

//==================================================================================================================
// Signal level and dots

double Cable::PolyLevel (const ModuleControlOwner& record) noexcept
{
    // The voice record is read by byte offset: the bank selector at 24 and the count at 72, copied
    // with memcpy so that alignment does not matter. These offsets must match the module's layout.
    const auto* voices = static_cast<const juce::uint8*> (record.polyVoiceRecord);
    if (voices == nullptr)
        return 0.0;

    const juce::uint8 selector = voices[24];
    int32_t count = 0;
    std::memcpy (&count, voices + 72, sizeof (count));
    // Limited before use, since the count bounds the loop over the bank; zero returns early and
    // avoids a division by zero.
    count = juce::jlimit (0, (int32_t) ModuleControlOwner::polyVoiceCount, count);
    if (count == 0)
        return 0.0;

    // Selector 0 reads bank B and any other value bank A. Four voices of 1, 0, 0 and 1 give a mean
    // of 0.5.
    const double* bank = selector == 0 ? record.kindData.polyCable.voiceBankB : record.kindData.polyCable.voiceBankA;
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sum += bank[i];
    return sum / count;
}

double Cable::GetSignalLevel() const
{
    auto* record = GetOwner();
    if (record == nullptr || kind == midi)
        return 0.0;

    if (kind == poly)
        return PolyLevel (*record);

    return OwnerCalls::GetCableLevel (*record);
}

bool Cable::DotsRun()
{
    return Settings().animationRunning && firstId != 0 && secondId != 0;
}

juce::Point<float> Cable::PointAlong (float distance) const
{
    return curve.getPointAlongPath (distance, juce::AffineTransform(), lengthTolerance);
}

void Cable::AddSignalDot()
{
    if (! DotsRun() || curve.isEmpty())
        return;

    // Only an exact zero stops the dot; a negative level still makes one.
    if ((float) GetSignalLevel() == 0.0f)
        return;

    Dot dot;
    // Dots start at the first end when the direction is positive, else at the far end.
    dot.distance = signalDirection > 0.0f ? 0.0f : curveLength;
    dot.position = PointAlong (dot.distance);
    dots.add (dot);
}

void Cable::StepSignalDots (bool move)
{
    if (! move || ! DotsRun())
        return;

    // The period is in milliseconds, so the speed counts pixels per second: 50 ms at a speed of
    // 100 moves a dot 5 pixels.
    const float step = (float) layer.GetDotStepPeriodMs() * Settings().dotSpeed / 1000.0f;
    RepaintDots();

    // Runs backwards so that removing a dot does not shift those still to be visited. A removed
    // dot's reference is not used again.
    for (int i = dots.size(); --i >= 0;)
    {
        auto& dot = dots.getReference (i);
        dot.distance += step * signalDirection;

        if ((signalDirection > 0.0f && dot.distance > curveLength) || (signalDirection < 0.0f && dot.distance < 0.0f))
            dots.remove (i);
        else
            dot.position = PointAlong (dot.distance);
    }

    RepaintDots();
}

void Cable::RepaintDots()
{
    // The box is a pixel larger than the dot on each side: thickness 8 gives radius 2 and a box of
    // 6 by 6. Keep the radius in step with DrawDots.
    const int r = juce::jmax (1, (int) (thickness * 0.25f));
    for (const auto& dot : dots)
        layer.RepaintSignalArea ({ (int) (dot.position.x - (float) r - 1.0f), (int) (dot.position.y - (float) r - 1.0f),
                                   2 * r + 2, 2 * r + 2 });
}

void Cable::ClearDots()
{
    // Must come before the clear, as the areas to repaint are taken from the dots themselves.
    RepaintDots();
    dots.clear();
}

void Cable::DrawDots (juce::Graphics& g) const
{
    const float r = juce::jmax (1.0f, thickness * 0.25f);
    auto& image = layer.GetSignalDotImage();
    for (const auto& dot : dots)
        image.Draw (g, JYImageSet::normal, false, 0.0f,
                    juce::Rectangle<int> (juce::roundToInt (dot.position.x - r), juce::roundToInt (dot.position.y - r),
                                          juce::roundToInt (2.0f * r), juce::roundToInt (2.0f * r)));
}
