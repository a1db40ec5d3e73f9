#pragma once
// Controller commands whose 32-bit parameter and index byte (CDB bytes 2-5
// and 9) the caller composes: downloads addressed to a drive's carrier, a
// backplane or a drive's deferred-update store.
#include "devicemodel/sysmod/ControllerCommand.h"

#include <cstdint>
#include <span>

namespace Operations {

template <class Trait>
class IndexedSetCommand : public Interface::SysMod::SetControllerCommand<Trait> {
    using Base = Interface::SysMod::SetControllerCommand<Trait>;

public:
    // Carries a copy of `data`, whatever the trait's size.
    IndexedSetCommand(std::uint32_t parameter, std::uint8_t index, std::span<const std::uint8_t> data,
                      std::uint32_t blockCount = 0)
        : Base(typename Base::Structure{}, parameter, index, blockCount)
    {
        this->Data() = Common::copy_ptr<typename Base::Structure>::FromBytes(data.data(), data.size());
    }
};

template <class Trait>
class IndexedSenseCommand : public Interface::SysMod::SenseControllerCommand<Trait> {
    using Base = Interface::SysMod::SenseControllerCommand<Trait>;

public:
    IndexedSenseCommand(std::uint32_t parameter, std::uint8_t index, std::uint32_t blockCount = 0)
        : Base(parameter, index, blockCount)
    {
    }
};

} // namespace Operations
