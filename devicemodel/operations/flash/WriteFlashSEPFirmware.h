#pragma once
// Updates the firmware of enclosure processors (SEPs). On an array
// controller or host bus adapter it flashes the SEPs chosen by product or by
// unique identifier, one after the other or several at a time on worker
// threads, with the controller's background activity paused; products that
// defer activation are reset and looked for again afterwards. On a single
// SEP it flashes that SEP on the caller's thread.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/operations/flash/SEPFlashProductRules.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Operations {

class SEPFlashThreadable;

extern const OperationRow kWriteFlashSEPFirmware;

class WriteFlashSEPFirmware : public Schema::VisitorArrayController,
                              public Schema::VisitorSEP,
                              public Schema::VisitorHostBusAdapter,
                              public CatalogueOperation<kWriteFlashSEPFirmware>,
                              public Core::CapabilityPublisher {
public:
    // WRITE BUFFER offsets and lengths are 24-bit.
    static constexpr std::size_t kMaxImageLength = 0xFFFFFF;
    static constexpr std::uint32_t kSingleSEPWaitMilliseconds = 135000;
    static constexpr std::uint32_t kLongResetPauseMilliseconds = 2000;
    static constexpr std::uint16_t kLongResetParallelLimit = 8;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    // The image from memory ("ATTR_NAME_BUFFER_ADDRESS" and
    // "ATTR_NAME_BUFFER_SIZE", see ImageBuffer.h) when both are given, else
    // from "ATTR_NAME_FIRMWARE_FILE_NAME".
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using CatalogueOperation<kWriteFlashSEPFirmware>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    using Workers = std::vector<std::unique_ptr<SEPFlashThreadable>>;

    struct Run {
        Core::DevicePtr device;
        Core::DevicePtr controller;  // the array controller; empty for an adapter run
        bool adapterRun = false;
        bool reset = true;
        bool parallel = false;
        bool noScan = false;
        std::uint16_t parallelLimit = 0;
        std::string productKey = "UNKNOWN";
        FlashProductInfo settings;
        Common::list<Core::DevicePtr> seps;
    };

    Core::OperationReturn FlashSEPs(const Core::DevicePtr& device);
    void SelectSEPs(Run& run, Core::OperationReturn& result);
    void ReadRunOptions(Run& run, Core::OperationReturn& result);
    Workers MakeWorkers(const Run& run, std::span<const std::uint8_t> image);
    void FlashSEPsSerially(const Run& run, Workers& workers, Core::OperationReturn& result);
    void FlashSEPsInParallel(const Run& run, Workers& workers, Core::OperationReturn& result);
    void WaitAndScan(const Run& run);
    void FlashOneSEP(Schema::SEP& sep, std::span<const std::uint8_t> image, bool behindAdapter,
                     Core::OperationReturn& result);
    bool ResetWanted() const;
};

class WriteFlashSEPFirmwareFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
