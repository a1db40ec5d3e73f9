/*
 * Formats four fixed version numbers into dotted text.
 */
#include "app/startup/LibraryVersionText.h"

#include <cstdio>

std::string GetLibraryVersionText()
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", 2, 40, 13, 0);
    return text;
}
