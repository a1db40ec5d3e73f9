// The requestor program: one browser request relayed per run.
#include "programs/arvorequestor/RequestorRelay.h"

int main(int argc, char** argv)
{
    return ArvoRequestor::RequestorMain(argc, argv);
}
