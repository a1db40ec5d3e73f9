#pragma once
// Manufacturing and service records of an enclosure processor: the serial
// and part numbers and last diagnostic record of the enclosure's I/O module
// and first backplane, or the expander chip's revision of the expander card.
// They become attributes of the processor.
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Operations {

extern const OperationRow kReadSEPInfo;

class ReadSEPInfo : public Schema::VisitorSEP, public CatalogueOperation<kReadSEPInfo> {
public:
    // A processor whose memories cannot be read keeps its attributes and
    // the result stays a success; the expander card's revision read reports
    // its failure.
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using CatalogueOperation<kReadSEPInfo>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered on the expander card and the enclosures whose records it knows.
class ReadSEPInfoFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The attribute names one subcomponent's records are published under, in
// the order of the resource items' fields.
struct SEPRecordNames {
    const char* logServiceInformation;
    const char* logPostInformation;
    const char* logRuntimeInformation;
    const char* logDiagnosticFailureCode;
    const char* logDiagnosticFailureDescription;
    const char* boardSerialNumber;
    const char* serialNumber;
    const char* partNumber;
    const char* systemSku;
    const char* sparePartNumber;
};

// Publishes the resource items of `buffer` from `start` on into `device`,
// never reading past the buffer. Returns the position a continuation item
// points to, or the buffer's size when there is none.
std::size_t ParseSEPResourceItems(std::span<const std::uint8_t> buffer, std::size_t start,
                                  Core::AttributeSubscriber& device, const SEPRecordNames& names);

} // namespace Operations
