#include "mapping/MPEManager.h"

MPEManager::MPEManager (JYCore& c) : core (c) {}

MPEManager::~MPEManager() = default;

void MPEManager::ApplyExpression (int, int, double, double, int) {}
