#pragma once
// The controller attributes that the controller information read publishes
// from the answers it has fetched: cache, settings, power mode, subsystem
// (serial, ports, temperatures), surface analysis, MNP delay and encryption
// status. None of them changes the read's result.

#include "common/CopyPtr.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

#include <string>

namespace Core {
class DeviceOperation;
}

namespace Operations {

namespace Answers {
using Identify = Schema::IdentifyControllerBuffer;
using CacheConfigStatus = Common::copy_ptr<Interface::SysMod::SenseControllerCacheConfigStatusTrait::Structure>;
// Empty (null) when SENSE SUBSYSTEM INFORMATION failed.
using SubsystemParameters = Common::copy_ptr<Interface::SysMod::SenseSubsystemInformationTrait::Structure>;
using ControllerParameters = Common::copy_ptr<Interface::SysMod::SenseControllerParametersTrait::Structure>;
using SurfaceStatus = Common::copy_ptr<Interface::SysMod::SenseSurfaceStatusTrait::Structure>;
using MnpStatus = Common::copy_ptr<Interface::SysMod::SenseMNPStatusTrait::Structure>;
} // namespace Answers

void PublishCacheStatus(Core::DeviceOperation& operation, Schema::ArrayController& controller,
                        const Answers::CacheConfigStatus& cacheStatus, const Answers::Identify& identify,
                        const Answers::SubsystemParameters& subsystem);

// `unused` is passed empty by the read and not looked at.
void PublishControllerSettings(Schema::ArrayController& controller, const Answers::Identify& identify,
                               const Answers::ControllerParameters& parameters,
                               const Answers::SubsystemParameters& subsystem, const std::string& unused);

// Sends its own power commands, each with a result of its own.
void PublishPowerModeAttributes(Core::DeviceOperation& operation, Schema::ArrayController& controller,
                                const Answers::Identify& identify);

void PublishSubsystemInformation(Schema::ArrayController& controller, const Answers::SubsystemParameters& subsystem);

void PublishSurfaceAnalysis(Schema::ArrayController& controller, const Answers::Identify& identify,
                            const Answers::SurfaceStatus& surface);

// Reads ATTR_NAME_VOD_SUPPORTED, which the feature attributes publish first.
void PublishMNPDelay(Schema::ArrayController& controller, const Answers::Identify& identify,
                     const Answers::MnpStatus& mnp);

// Called from the feature attributes; sends the encryption status senses.
void PublishEncryptionStatus(Schema::ArrayController& controller, const Answers::Identify& identify);

} // namespace Operations
