#pragma once
// A preference value changed for the length of a scope (declare it after the instance that keeps the preferences
// alive, so that it is restored first).
#include "core/JYPrefs.h"

namespace oxnel::test
{
template <typename T>
class ScopedPref
{
public:
    ScopedPref (T JYPrefs::Values::*field, T value) : member (field), saved (JYPrefs::GetInstance()->values.*field)
    {
        JYPrefs::GetInstance()->values.*member = value;
    }

    ~ScopedPref() { JYPrefs::GetInstance()->values.*member = saved; }

private:
    T JYPrefs::Values::*member;
    T saved;
};
} // namespace oxnel::test
