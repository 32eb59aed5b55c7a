#include "mapping/MPEManager.h"

MPEManager::MPEManager (JYCore& c) : core (c) {}

MPEManager::~MPEManager() = default;
