#pragma once
// The responder's one stop event: set by the service's stop or by the Esc
// key of the test mode; its threads end when they see it.
#include "app/client/ThreadHelpers.h"

namespace ARVORESPONDER {

VWDCOMMON::Event& ResponderStopEvent();

} // namespace ARVORESPONDER
