// Starting GTK 3 for the setup dialog and the message boxes.
#pragma once

// Opens GTK's connection to the display once; false when there is no display. The program
// keeps the "C" locale, so that numbers it formats or parses never take a decimal comma.
bool platformInitToolkit();
