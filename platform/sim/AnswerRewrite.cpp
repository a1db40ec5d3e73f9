/*
 * Collects edits to one answer through chained setters and plays them out in Apply, in a fixed
 * order whatever the order of the calls. Replace and Length keep only their last call, while field
 * and byte edits are lists that run in the order added, so a later edit overwrites an earlier one
 * at the same place. Fault::Rewrite wraps the finished set into a fault.
 */
#include "platform/sim/AnswerRewrite.h"

#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/StructureLayout.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/FaultInjector.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Sim {

AnswerRewrite::AnswerRewrite(std::string structure) : structure_(std::move(structure)) {}

AnswerRewrite& AnswerRewrite::Replace(std::vector<std::uint8_t> data)
{
    // The separate flag lets an empty vector count as a replacement; the flag in Length does the
    // same for a length of 0.
    replace_ = true;
    replacement_ = std::move(data);
    return *this;
}

AnswerRewrite& AnswerRewrite::Length(std::size_t bytes)
{
    lengthen_ = true;
    length_ = bytes;
    return *this;
}

AnswerRewrite& AnswerRewrite::Field(std::string path, std::uint64_t value)
{
    fields_.push_back({std::move(path), value, {}, false});
    return *this;
}

AnswerRewrite& AnswerRewrite::FieldBytes(std::string path, std::vector<std::uint8_t> bytes)
{
    fields_.push_back({std::move(path), 0, std::move(bytes), true});
    return *this;
}

AnswerRewrite& AnswerRewrite::Bytes(std::size_t offset, std::vector<std::uint8_t> bytes)
{
    bytes_.push_back({offset, std::move(bytes)});
    return *this;
}

void AnswerRewrite::ApplyLength(std::vector<std::uint8_t>& data) const
{
    data.resize(length_, 0);
    // Without a structure name or a total length field, only the size changes.
    if (structure_.empty() || !Structures::LocateField(structure_, "dwTotalStructureLength")) {
        return;
    }
    // A cut answer that no longer holds the field states nothing.
    Structures::WriteField(structure_, "dwTotalStructureLength", data, length_);
}

void AnswerRewrite::ApplyField(std::vector<std::uint8_t>& data, const FieldEdit& edit) const
{
    const auto location = Structures::LocateField(structure_, edit.path);
    if (!location) {
        throw std::logic_error("answer rewrite: no field " + structure_ + "." + edit.path);
    }
    // A field of 4 bytes at offset 8 needs 12 bytes, so a 10-byte answer gains two zeros first.
    // This runs after ApplyLength, so growth here leaves the total length written there as it was.
    if (data.size() < location->offset + location->size) {
        data.resize(location->offset + location->size, 0);
    }
    const bool written = edit.asBytes ? Structures::WriteFieldBytes(structure_, edit.path, data, edit.bytes)
                                      : Structures::WriteField(structure_, edit.path, data, edit.value);
    if (!written) {
        throw std::logic_error("answer rewrite: cannot write " + structure_ + "." + edit.path);
    }
}

void AnswerRewrite::Apply(ControllerReply& reply) const
{
    if (replace_) {
        reply = ControllerReply::Data(replacement_);
    }
    if (lengthen_) {
        ApplyLength(reply.data);
    }
    for (const FieldEdit& edit : fields_) {
        ApplyField(reply.data, edit);
    }
    for (const ByteEdit& edit : bytes_) {
        // An edit inside the answer overwrites bytes without changing its size; only one that
        // reaches past the end makes it grow, with zeros filling any gap.
        if (reply.data.size() < edit.offset + edit.bytes.size()) {
            reply.data.resize(edit.offset + edit.bytes.size(), 0);
        }
        std::copy(edit.bytes.begin(), edit.bytes.end(), reply.data.begin() + static_cast<std::ptrdiff_t>(edit.offset));
    }
}

std::string AnswerRewrite::Describe() const
{
    std::string text = "answer rewritten";
    if (replace_) {
        text += ", replaced by " + std::to_string(replacement_.size()) + " bytes";
    }
    if (lengthen_) {
        text += ", " + std::to_string(length_) + " bytes long";
    }
    for (const FieldEdit& edit : fields_) {
        text += ", " + edit.path + " set";
    }
    if (!bytes_.empty()) {
        text += ", " + std::to_string(bytes_.size()) + " byte edits";
    }
    return text;
}

Fault Fault::Rewrite(AnswerRewrite rewrite, int times)
{
    Fault fault;
    fault.type = Type::Rewrite;
    // Copies of the fault share this one rewrite, which is const and so stays the same for each of
    // them.
    fault.rewrite = std::make_shared<const AnswerRewrite>(std::move(rewrite));
    fault.times = times;
    return fault;
}

} // namespace Sim
