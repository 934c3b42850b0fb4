/*
 * Registers nothing: the call made during application start does no work here.
 */
#include "platform/qt/Fonts.h"

void RegisterFormFonts() {}
