#pragma once
// A test's rewrite of one answer, armed as a fault (Fault::Rewrite): what the
// device answered is changed before it goes back to the host. The steps run
// in this order: the replacement, the length, named fields, bytes at
// offsets. Tests build the examples and hostile answers of the dumps so.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

struct ControllerReply;

class AnswerRewrite {
public:
    // `structure` names the layout of the answer (a dictionary structure such
    // as "SENSE_BUS_PARAMETERS"), for named fields and the total length.
    explicit AnswerRewrite(std::string structure = {});

    // The whole answer: a controller command's structure, a SCSI command's
    // data-in. The answer becomes a good one (no CHECK CONDITION).
    AnswerRewrite& Replace(std::vector<std::uint8_t> data);
    // The answer cut, or lengthened with zeros, to `bytes`; its
    // dwTotalStructureLength, where the structure has one, then states it.
    AnswerRewrite& Length(std::size_t bytes);
    // An integer field of the structure by its path ("dwBoardID",
    // "pwPairedDrive[3]"); the answer grows to hold the field.
    AnswerRewrite& Field(std::string path, std::uint64_t value);
    // Any field's bytes (the rest of the field zero-filled).
    AnswerRewrite& FieldBytes(std::string path, std::vector<std::uint8_t> bytes);
    // Bytes at an offset; the answer grows to hold them.
    AnswerRewrite& Bytes(std::size_t offset, std::vector<std::uint8_t> bytes);

    // A field the structure does not have, or a value too wide for it, is a
    // fault of the test and throws std::logic_error.
    void Apply(ControllerReply& reply) const;
    std::string Describe() const;

private:
    struct FieldEdit {
        std::string path;
        std::uint64_t value = 0;
        std::vector<std::uint8_t> bytes;
        bool asBytes = false;
    };
    struct ByteEdit {
        std::size_t offset = 0;
        std::vector<std::uint8_t> bytes;
    };

    void ApplyLength(std::vector<std::uint8_t>& data) const;
    void ApplyField(std::vector<std::uint8_t>& data, const FieldEdit& edit) const;

    std::string structure_;
    bool replace_ = false;
    std::vector<std::uint8_t> replacement_;
    bool lengthen_ = false;
    std::size_t length_ = 0;
    std::vector<FieldEdit> fields_;
    std::vector<ByteEdit> bytes_;
};

} // namespace Sim
