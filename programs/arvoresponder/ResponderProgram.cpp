// The responder program: service, administration commands and test mode.
#include "programs/arvoresponder/ResponderMain.h"

int main(int argc, char** argv)
{
    return ARVORESPONDER::ResponderMain(argc, argv);
}
