#include "planning/PlanSearch.h"
