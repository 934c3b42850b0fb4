#include "ui/SolveCommand.h"
