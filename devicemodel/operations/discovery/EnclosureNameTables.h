#pragma once
// What an enclosure's or enclosure processor's SCSI product id tells: the
// model group it belongs to (several product ids name one family) and the
// marketing name the tree shows. The rows are in common/ProductData.
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace Operations {

// The model-group key of the device's "ATTR_NAME_PRODUCT_ID": the group of a
// listed product id, the internal or external variant key for a prefixed id
// below a controller of the TVX_KESTLE family, else the product id itself;
// empty when the device has no product id. Safe to call from any thread.
std::string EnclosureNameTable(Common::shared_ptr<Core::Device> device);

// Sets "ATTR_NAME_MARKETING_NAME": the name listed for the product id, else
// the one listed for its model group, else "Storage Enclosure".
void PublishEnclosureMarketingName(const Common::shared_ptr<Core::Device>& enclosure);

// Sets "ATTR_NAME_MARKETING_NAME": the name listed for the product id, else
// "SEP". Model groups are not consulted.
void PublishSepMarketingName(const Common::shared_ptr<Core::Device>& sep);

} // namespace Operations
