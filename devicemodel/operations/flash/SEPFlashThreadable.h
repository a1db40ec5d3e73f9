#pragma once
// One enclosure processor (SEP) of a SEP firmware flash: the worker carries
// the SEP, its product key, the image (the operation's, read only) and its
// own result. It runs on the operation's thread, or on a thread of its own
// in the parallel flow. Three variants, one per download method of the
// product: mode 07h (activates by itself), mode 0Eh (keeps the image), and
// the deferred download followed by a reset and a search for the SEP.
#include "common/SharedPtr.h"
#include "common/Thread.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/core/Publishers.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Schema {
class SEP;
}

namespace Operations {

class SEPFlashThreadable : public Common::Synchronization::Threadable, public Core::AttributePublisher {
public:
    SEPFlashThreadable(const Core::DevicePtr& sep, const std::string& productKey, const std::uint8_t* image,
                       std::int32_t imageSize, bool behindArrayController);
    ~SEPFlashThreadable() override = default;

    // The thread body: the flash.
    void operator()() override;
    void OnThreadExit() override {}
    // Behind a host bus adapter the SEP's own background activity is paused
    // over CSMI; behind an array controller the operation pauses the
    // controller instead. The outcome is not examined.
    virtual void PauseBackgroundActivity();
    virtual void Flash() = 0;
    virtual void Reset() {}
    virtual void Rediscover() {}
    virtual void ResumeBackgroundActivity();

    Core::OperationReturn GetResult() const { return result_; }
    bool IsBehindArrayController() const { return behindArrayController_; }

protected:
    void PublishUniqueId();
    // A chunked download of the image in one mode; Mode 7 and Mode E. A
    // failed one adds to the result what the SEP now holds and runs, with
    // `before` the revision it ran before.
    void Download(std::uint32_t mode, std::uint32_t chunkSize, const std::optional<std::string>& before);

    Core::OperationReturn result_;
    Core::DevicePtr sep_;
    std::string productKey_;
    const std::uint8_t* image_;
    std::int32_t imageSize_;
    bool behindArrayController_;
};

class Mode7SEPFlashThreadable : public SEPFlashThreadable {
public:
    using SEPFlashThreadable::SEPFlashThreadable;
    void Flash() override;
};

class ModeESEPFlashThreadable : public SEPFlashThreadable {
public:
    ModeESEPFlashThreadable(const Core::DevicePtr& sep, const std::string& productKey, const std::uint8_t* image,
                            std::int32_t imageSize, std::int32_t chunkSize, bool behindArrayController);
    void Flash() override;

private:
    std::int32_t chunkSize_;
};

// Downloads with mode 0Eh, activates with 0Fh as a separate step, then looks
// for the SEP among the controller's devices: by SAS address, by product
// for products whose address changes, by the shifted address for the
// address-shift product, or by product and place.
class ModeEFSEPFlashThreadable : public SEPFlashThreadable {
public:
    // Behind an array controller reads the SEP's identity and place from the
    // controller (one IDENTIFY PHYSICAL DRIVE); behind an adapter from the
    // SEP's attributes.
    ModeEFSEPFlashThreadable(const Core::DevicePtr& sep, const std::string& productKey, const std::uint8_t* image,
                             std::int32_t imageSize, bool behindArrayController);
    void operator()() override;
    void Flash() override;
    // Both only while the result is a success or a device flash error.
    void Reset() override;
    void Rediscover() override;

    // Port and box, "1I:2"; the alternate ones where those are unknown.
    std::string GetLocation() const;
    const std::string& GetSasAddress() const { return sasAddress_; }

    // Whether a SEP found after the reset is this one; the stored identity
    // is passed so that the rule can be tested alone.
    struct Identity {
        std::string sasAddress;
        std::string productId;
        std::string port;
        std::uint8_t box = 0;
        std::string alternatePort;
        std::uint8_t alternateBox = 0;
        // The active path's port and box when the path is present.
        bool activePathPresent = false;
        std::string activePathPort;
        std::uint8_t activePathBox = 0;
    };
    static bool IsSameSEP(const std::string& productKey, const Identity& stored, float firmwareVersion,
                          const Identity& found);

private:
    bool CanContinue() const;
    Identity Stored() const;

    Schema::SEP* sepObject_;
    std::string sasAddress_;
    float firmwareVersion_ = 0;
    std::string port_;
    std::string alternatePort_;
    std::uint8_t box_ = 0;
    std::uint8_t alternateBox_ = 0;
};

} // namespace Operations
