#include "instance/host/JYHost.h"

// Host operations whose control kinds or services are not part of this build yet. Each one keeps its position in
// the table and answers as for an unknown control id: nothing happens and the result is 0, false or null.

