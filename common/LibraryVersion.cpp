#include "common/LibraryVersion.h"

unsigned char GetLibraryVersionMajor()
{
    return 8;
}

unsigned char GetLibraryVersionMinor()
{
    return 4;
}

unsigned char GetLibraryVersionBuild()
{
    return 13;
}
