/*
 * Draws a layered loading scene and animates its stars. StartLoadingAnimation loads the pictures
 * and starts the timer; each tick works out the phase, opacity and stretch of the stars and asks
 * for a repaint, and paint only reads those values. Layers are painted from back to front: sky,
 * floor, stars, floor lines, centre picture.
 */
#include "controls/EightiesAnimation.h"

#include <cmath>

#include "OxnelBinaryData.h"

namespace
{
std::unique_ptr<juce::Drawable> MakeDrawable (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}

/** The width of a picture in its own coordinates: an SVG's view box, else its bounds. */
float PictureWidth (const juce::Drawable& drawable)
{
    if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        return composite->getContentArea().getWidth();

    return drawable.getDrawableBounds().getWidth();
}
} // namespace

EightiesAnimation::EightiesAnimation()
{
    setInterceptsMouseClicks (false, false);
}

EightiesAnimation::~EightiesAnimation()
{
    stopTimer (timerId);
}

bool EightiesAnimation::LoadDrawables()
{
    using namespace OxnelBinaryData;
    sky = MakeDrawable (eighties_sky_svg, eighties_sky_svgSize);
    floor = MakeDrawable (eighties_floor_svg, eighties_floor_svgSize);
    stars = MakeDrawable (eighties_stars_svg, eighties_stars_svgSize);
    centrePicture = MakeDrawable (eighties_centre_svg, eighties_centre_svgSize);
    drawablesLoaded = sky != nullptr && floor != nullptr && stars != nullptr && centrePicture != nullptr;
    return drawablesLoaded;
}

void EightiesAnimation::StartLoadingAnimation()
{
    loadingFlag = true;

    // The flag is set before loading, so a failed attempt is not repeated by later calls.
    if (! drawablesTried)
    {
        drawablesTried = true;
        LoadDrawables();
    }

    if (drawablesLoaded)
        startTimer (timerId, timerIntervalMs);
}

void EightiesAnimation::timerCallback (int id)
{
    if (id != timerId)
        return;

    if (loadingFlag)
        starPhase += 0.03f;

    // Worked out anew on each tick, so the star layer follows a change of the component's width
    // within one interval. Only the width is stretched; the height keeps the picture's own scale.
    starTransform = {};

    if (stars != nullptr)
        if (const float width = PictureWidth (*stars); width > 0.0f)
            starTransform = juce::AffineTransform::scale ((float) getWidth() / width, 1.0f);

    // The first tick gives sin(0.03), about 0.03, which is raised to 0.2; until then the opacity
    // is 1.
    if (loadingFlag)
        starOpacity = juce::jlimit (0.2f, 1.0f, std::abs (std::sin (starPhase)));

    repaint();
}

void EightiesAnimation::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const auto stretch = juce::RectanglePlacement::stretchToFit;

    if (sky != nullptr)
        sky->drawWithin (g, { 0.0f, 0.0f, w, h }, stretch, 1.0f);

    if (floor != nullptr)
        floor->drawWithin (g, { 0.0f, h * 0.5f, w, h * 0.5f }, stretch, 1.0f);

    if (stars != nullptr)
    {
        // Keeps the stars above the horizon; the old clip area returns at the end of this block,
        // before the floor lines are drawn.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, 0.0f, w, h * 0.5f).toNearestInt());
        stars->draw (g, starOpacity, starTransform);
    }

    // Floor lines: from the horizon down, each gap 1.5 pixels wider than the one above, darker red at the horizon.
    if (getWidth() > 0)
    {
        const juce::Colour nearHorizon (0xff8b0000), nearViewer (0xffff0000);
        const float horizon = h * 0.5f;
        float y = horizon;
        float gap = 0.0f;

        // The growing gap makes the loop end. For a height of 20 the lines lie at 10, 11.5, 14.5,
        // 19 and 25, cut to whole pixels; the last one falls below the edge and ends the loop.
        for (;;)
        {
            const float proportion = horizon > 0.0f ? (y - horizon) / horizon : 0.0f;
            g.setColour (nearHorizon.interpolatedWith (nearViewer, proportion));
            g.fillRect (0, (int) y, getWidth(), 1);

            if (y >= h)
                break;

            gap += 1.5f;
            y += gap;
        }
    }

    // The top lies 187 pixels above mid-height and the picture is 207 high, so its foot reaches 20
    // pixels below the horizon.
    if (centrePicture != nullptr)
        centrePicture->drawWithin (g, { w * 0.5f - 144.0f, h * 0.5f - 187.0f, 288.0f, 207.0f }, stretch, 1.0f);
}
