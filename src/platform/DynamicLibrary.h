#pragma once
#include <memory>

#include <juce_core/juce_core.h>

/** A shared library loaded at run time (dlopen with RTLD_NOW | RTLD_LOCAL), released when the object goes.
    Failures are logged with the loader's own message. */
class DynamicLibrary
{
public:
    /** Loads the library at the full path; null (and a log line) when it cannot be loaded. */
    static std::unique_ptr<DynamicLibrary> Open (const juce::File& file);

    ~DynamicLibrary();

    /** The address of an exported symbol, or null when the library does not export it. */
    void* FindSymbol (const char* name) const;

    template <typename FunctionType>
    FunctionType FindFunction (const char* name) const
    {
        return reinterpret_cast<FunctionType> (FindSymbol (name));
    }

    const juce::File& GetFile() const noexcept { return file; }

private:
    DynamicLibrary (void* handle, juce::File file);

    void* handle;
    juce::File file;

    JUCE_DECLARE_NON_COPYABLE (DynamicLibrary)
};
