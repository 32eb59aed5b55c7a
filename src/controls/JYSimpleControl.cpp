/*
 * Both constructors start the control deaf to mouse clicks, and DeleteControl ends it: it must
 * come from new, and nothing may touch it afterwards.
 */
#include "controls/JYSimpleControl.h"

JYSimpleControl::JYSimpleControl (JYCore& instanceCore)
    : JYComponent (&instanceCore, this)
{
    setInterceptsMouseClicks (false, false);
}

JYSimpleControl::JYSimpleControl (JYCore& instanceCore, JYComponent::WithoutId withoutId)
    : JYComponent (&instanceCore, this, withoutId)
{
    setInterceptsMouseClicks (false, false);
}

JYSimpleControl::~JYSimpleControl() = default;

void JYSimpleControl::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}
