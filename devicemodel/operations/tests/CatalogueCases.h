#pragma once
// What every operation class must be, as an independent table.
#include "devicemodel/operations/RegistrationRow.h"

#include <ostream>
#include <span>

namespace Operations::Test {

// Bases beside the visitor interfaces and Core::DeviceOperation.
enum CatalogueBases : unsigned {
    kCapabilityPublisher = 1,
    kAttributeCompositePublisher = 2,
    kUndoable = 4,   // ConfigMod::Command
    kAssociation = 8 // Core::DeviceAssociationOperation
};

struct CatalogueCase {
    const char* className;
    CreatorFactory newCreator;
    const char* name;
    int kind;
    int flags;
    // Served device classes, ", "-separated; empty for none.
    const char* serves;
    // Overrides the visit of a Core::Device: runs on any device.
    bool ownVisit;
    unsigned bases;
    // Empty for Core::NullFilter.
    const char* filter;
};

std::span<const CatalogueCase> CatalogueCases();

inline void PrintTo(const CatalogueCase& row, std::ostream* stream)
{
    *stream << row.className;
}

} // namespace Operations::Test
