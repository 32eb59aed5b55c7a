# Our own sources build without warnings: with OXNEL_WARNINGS_AS_ERRORS on, a warning in any of them fails the
# build. JUCE's module sources, which JUCE's targets compile into the same libraries and programs, keep their
# flags: only the files below the project's source folder (and outside the build folder) are marked.

option(OXNEL_WARNINGS_AS_ERRORS "Fail the build on a compiler warning in the project's own sources" ON)

# Marks the project's own source files of one target with -Werror.
function(oxnel_own_sources_warnings_are_errors target)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
        return()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)

    set(own)
    foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder}" NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE inProject)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE inBuild)
        if(inProject AND NOT inBuild)
            list(APPEND own "${path}")
        endif()
    endforeach()

    if(own)
        set_property(SOURCE ${own} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
    endif()
endfunction()

# Every compiled target defined in a folder of the project and its subfolders.
function(oxnel_own_warnings_are_errors_below folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            oxnel_own_sources_warnings_are_errors(${target})
        endif()
    endforeach()

    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        oxnel_own_warnings_are_errors_below("${subfolder}")
    endforeach()
endfunction()
