#pragma once
// Faces for the stored layouts. Layouts name "MS Sans Serif", which Linux
// does not have; RegisterFormFonts() makes that name resolve to a face whose
// widths fit the stored pixel widths, on every machine alike. The application
// calls it once, before the first form is created.

void RegisterFormFonts();
