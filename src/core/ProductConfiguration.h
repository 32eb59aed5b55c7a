#pragma once

class JYPrefs;

/** Hands this product's fixed configuration to the preferences: product name and folder "Oxnel", version
    "1.4.0", preset extension "oxnelpreset", the catalogue ids on the maker's web service, the product switches
    and whether the process runs the standalone application. Each instance's start-up calls it (the values
    are the same every time). Message thread only. */
void ApplyProductConfiguration (JYPrefs& prefs, bool runsStandalone);

/** Whether the cables test build is running: the build made with the CMake option OXNEL_CABLES_TEST_BUILD, whose
    deliverables have the cables switch on. The shipped deliverables have it off. */
bool IsCablesTestBuild() noexcept;

/** Tests only: the product configuration of the cables test build (the cables switch on) for every instance that
    starts while it is set, so that the one build of the tests also tests the cable layer. Message thread. */
void UseCablesTestConfiguration (bool on) noexcept;
