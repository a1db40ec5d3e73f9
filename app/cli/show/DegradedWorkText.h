#pragma once
// The words of a logical drive's transformation beside its status, shared by
// "show" and "show status": a degraded volume's work, whose figure the
// controller answers only as the blocks it has left.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCML_PRIVATE {

// The name of a transformation's work: an encode says so.
std::string TransformationLead(const Core::DevicePtr& drive);

// ", N.NN% complete" of work the volume answers by its blocks left alone;
// empty when it answers none.
std::string BlocksLeftFigureText(const Core::DevicePtr& drive);

// What follows a degraded volume's status while its transformation or
// encode runs: the work with its figure from the blocks left, or its wait
// behind another volume's turn; empty when no such work runs.
std::string DegradedWorkText(const Core::DevicePtr& drive);

} // namespace VWDCML_PRIVATE
