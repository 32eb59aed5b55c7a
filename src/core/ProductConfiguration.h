#pragma once

class JYPrefs;

/** Hands this product's fixed configuration to the preferences: product name and folder "Oxnel", version
    "1.4.0", preset extension "oxnelpreset", the catalogue ids on the maker's web service, the product switches
    and whether the process runs the standalone application. Each instance's start-up calls it (the values
    are the same every time). Message thread only. */
void ApplyProductConfiguration (JYPrefs& prefs, bool runsStandalone);
