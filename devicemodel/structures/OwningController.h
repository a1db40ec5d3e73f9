#pragma once
// The controller a device belongs to, for operations that treat a host bus
// adapter as a controller too. Compare Core::FindOwningController, which
// knows array controllers and failed array controllers only.
#include "devicemodel/core/Device.h"

// The device itself or its nearest ancestor that is an array controller;
// else the same for a host bus adapter; else for a failed array controller;
// else empty. The upward walk stops at the first device that is not present.
Core::DevicePtr GetOwningControllerOrHba(Core::DevicePtr device);
