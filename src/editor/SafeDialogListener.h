#pragma once
// The dialog owner's interface lives beside the controls, so that the keyboards' floating tab can implement it.
#include "controls/SafeDialogListener.h"
