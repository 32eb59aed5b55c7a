/*
 * Owns one dlopen handle and closes it on destruction, so an address from FindSymbol must not be
 * used once the object is gone.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include "platform/TimeStampLogger.h"

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open (const juce::File& libraryFile)
{
    // Clears any older error, so that the text read after a failed dlopen belongs to this call.
    dlerror();
    void* handle = dlopen (libraryFile.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* reason = dlerror();
        TimeStampLogger::Write ("Cannot load library " + libraryFile.getFullPathName() + ": "
                                + juce::String::fromUTF8 (reason != nullptr ? reason : "unknown error"));
        return nullptr;
    }

    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<DynamicLibrary> (new DynamicLibrary (handle, libraryFile));
}

DynamicLibrary::DynamicLibrary (void* h, juce::File f) : handle (h), file (std::move (f)) {}

DynamicLibrary::~DynamicLibrary()
{
    if (handle != nullptr)
        dlclose (handle);
}

void* DynamicLibrary::FindSymbol (const char* name) const
{
    return handle != nullptr ? dlsym (handle, name) : nullptr;
}
