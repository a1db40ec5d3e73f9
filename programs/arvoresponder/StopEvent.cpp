#include "programs/arvoresponder/StopEvent.h"

namespace ARVORESPONDER {

VWDCOMMON::Event& ResponderStopEvent()
{
    static VWDCOMMON::Event stopEvent;
    return stopEvent;
}

} // namespace ARVORESPONDER
