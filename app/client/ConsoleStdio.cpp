#include "app/client/ConsoleStdio.h"

#include <cstdio>
#include <iostream>

void AttachConsoleStdio()
{
    std::ios::sync_with_stdio(true);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}
