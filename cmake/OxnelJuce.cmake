# Settings shared by every target that compiles JUCE code.

# Preprocessor configuration of the JUCE modules for the whole product.
add_library(oxnel_juce_config INTERFACE)
target_compile_definitions(oxnel_juce_config INTERFACE
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_JACK=0)

# The JUCE modules the product's shared code is built with: the deliverables' shared code (src/) and the sanitizer
# build of it among the tests.
set(OXNEL_PRODUCT_JUCE_MODULES
    juce::juce_audio_utils
    juce::juce_audio_formats
    juce::juce_audio_devices
    juce::juce_audio_processors
    juce::juce_gui_extra
    juce::juce_opengl
    juce::juce_cryptography)

# The product's own sources into out_var: every subsystem folder of src/ (core, controls, cables, editor, ...) is
# part of the shared code.
function(oxnel_product_sources out_var)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/src/*.cpp"
        "${PROJECT_SOURCE_DIR}/src/*.h")
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# Header-only view of a set of JUCE modules: include paths and definitions, but
# not the module sources. Lets tests and tools compile against JUCE while the
# module code itself is compiled once, inside the library they link.
function(oxnel_add_juce_headers target)
    add_library(${target} INTERFACE)
    foreach(module IN LISTS ARGN)
        target_include_directories(${target} INTERFACE
            $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} INTERFACE
            $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
endfunction()

juce_set_vst2_sdk_path(/usr/include)
