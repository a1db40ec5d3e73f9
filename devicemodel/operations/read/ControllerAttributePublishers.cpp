// Placeholders: the cache, settings, power, subsystem, surface and encryption
// attributes are not read yet, so these publish nothing.
#include "devicemodel/operations/read/ControllerAttributePublishers.h"

namespace Operations {

void PublishCacheStatus(Core::DeviceOperation&, Schema::ArrayController&, const Answers::CacheConfigStatus&,
                        const Answers::Identify&, const Answers::SubsystemParameters&)
{
}

void PublishControllerSettings(Schema::ArrayController&, const Answers::Identify&,
                               const Answers::ControllerParameters&, const Answers::SubsystemParameters&,
                               const std::string&)
{
}

void PublishPowerModeAttributes(Core::DeviceOperation&, Schema::ArrayController&, const Answers::Identify&) {}

void PublishSubsystemInformation(Schema::ArrayController&, const Answers::SubsystemParameters&) {}

void PublishSurfaceAnalysis(Schema::ArrayController&, const Answers::Identify&, const Answers::SurfaceStatus&) {}

void PublishMNPDelay(Schema::ArrayController&, const Answers::Identify&, const Answers::MnpStatus&) {}

void PublishEncryptionStatus(Schema::ArrayController&, const Answers::Identify&) {}

} // namespace Operations
