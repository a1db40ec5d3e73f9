#pragma once
// Reads the bytes of a frozen report subtree in place, node by node, for a
// writer that needs no nodes made (and for the thawing that makes them).
// The layout: the count of top nodes, then each node in pre-order: its name,
// its attributes in name order, the count of its children, the children.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VWDRPL_PRIVATE {

class FrozenReader {
public:
    struct Attribute {
        const std::string* name;
        std::string_view value;
    };

    explicit FrozenReader(std::string_view bytes) : bytes_(bytes) {}

    // The count that comes next: of the top nodes, or of a node's children
    // right after its head.
    std::uint64_t Count() { return Number(); }
    // The next node's name; its attributes replace those in `attributes`.
    const std::string& Head(std::vector<Attribute>& attributes);
    // Passes over the next node and its subtree.
    void SkipNode();
    bool AtEnd() const { return at_ >= bytes_.size(); }
    // Where the reader stands, to come back to with Seek.
    std::size_t Position() const { return at_; }
    void Seek(std::size_t position) { at_ = position < bytes_.size() ? position : bytes_.size(); }

private:
    // Inline: a page walk reads some ten of these per node.
    std::uint64_t Number()
    {
        // Most numbers (name numbers, counts, short lengths) fit in one byte.
        if (at_ < bytes_.size() && (static_cast<unsigned char>(bytes_[at_]) & 0x80) == 0)
            return static_cast<unsigned char>(bytes_[at_++]);
        return LongNumber();
    }
    std::uint64_t LongNumber();
    const std::string& Name(std::uint64_t number)
    {
        if (number < names_.size() && names_[number] != nullptr)
            return *names_[number];
        return LookUpName(number);
    }
    const std::string& LookUpName(std::uint64_t number);
    std::string_view Text()
    {
        const std::uint64_t length = Number();
        const std::size_t start = at_;
        at_ = length < bytes_.size() - at_ ? at_ + static_cast<std::size_t>(length) : bytes_.size();
        return bytes_.substr(start, at_ - start);
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    // The name table's entries, looked up once per walk rather than under
    // its lock for every node and attribute.
    std::vector<const std::string*> names_;
};

} // namespace VWDRPL_PRIVATE
