#pragma once
#include "planning/TransportTask.h"
