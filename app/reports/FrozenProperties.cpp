// Freezing of report subtrees: a finished section's content is kept as one
// string of encoded nodes and made into nodes again only while a writer
// walks it, so that a report of thousands of drives holds texts, not trees.
//
// Encoding, node by node in pre-order: the name, the attribute count, each
// attribute's name and value, the child count, then the children. Node and
// attribute names come from a small fixed vocabulary and are kept once, by
// number; values are kept whole. Numbers are written in 7-bit groups.
#include "app/reports/ReportProperty.h"

#include "app/reports/FrozenReader.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace VWDRPL_PRIVATE {

namespace {

// The names of nodes and attributes, each kept once for the process.
class NameTable {
public:
    std::uint32_t Number(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = numbers_.find(name);
        if (found != numbers_.end())
            return found->second;
        const auto number = static_cast<std::uint32_t>(names_.size());
        names_.push_back(name);
        numbers_.emplace(name, number);
        return number;
    }

    // Names are never dropped, so the reference stays good.
    const std::string& Name(std::uint32_t number)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return number < names_.size() ? names_[number] : empty_;
    }

private:
    std::mutex mutex_;
    std::deque<std::string> names_;
    std::unordered_map<std::string, std::uint32_t> numbers_;
    const std::string empty_;
};

NameTable& Names()
{
    static NameTable table;
    return table;
}

// The numbers of the names a thread has encoded, looked up before the
// table's lock and hash: a report has some ten names and a million uses.
std::uint32_t NameNumber(const std::string& name)
{
    struct Known {
        std::string name;
        std::uint32_t number;
    };
    thread_local std::vector<Known> known;
    for (const Known& entry : known) {
        if (entry.name == name)
            return entry.number;
    }
    const std::uint32_t number = Names().Number(name);
    // A few dozen at most; any further names go to the table each time.
    if (known.size() < 64)
        known.push_back(Known{name, number});
    return number;
}

void PutNumber(std::string& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void PutText(std::string& out, const std::string& text)
{
    PutNumber(out, text.size());
    out += text;
}

void Encode(std::string& out, Property& node)
{
    PutNumber(out, NameNumber(node.GetName()));
    PutNumber(out, node.Attributes().Size());
    for (const auto& attribute : node.Attributes()) {
        PutNumber(out, NameNumber(attribute.first));
        PutText(out, attribute.second);
    }
    std::size_t count = 0;
    for (PropertyIterator child = node.ChildrenBegin(); child != node.ChildrenEnd(); ++child)
        ++count;
    PutNumber(out, count);
    for (PropertyIterator child = node.ChildrenBegin(); child != node.ChildrenEnd(); ++child)
        Encode(out, **child);
}

PropertyPtr DecodeNode(FrozenReader& reader, std::vector<FrozenReader::Attribute>& attributes)
{
    const Common::shared_ptr<PropertyComposite> node = Common::MakeShared<PropertyComposite>(reader.Head(attributes));
    for (const FrozenReader::Attribute& attribute : attributes)
        node->SetAttribute(*attribute.name, std::string(attribute.value));
    for (std::uint64_t count = reader.Count(); count > 0; --count)
        node->AddChild(DecodeNode(reader, attributes));
    return node;
}

// Where a thread puts the bytes of the sections it freezes: one after
// another in blocks that grow up to a limit: an allocation per section went
// through a heap full of the small nodes that the sections leave behind. A
// block lives while any section in it does.
class FrozenBlocks {
public:
    std::string_view Keep(const std::string& bytes, std::shared_ptr<char[]>& block)
    {
        if (bytes.size() > size_ - used_) {
            size_ = std::max(nextSize_, bytes.size());
            nextSize_ = std::min(nextSize_ * 2, kLargestBlock);
            block_.reset(new char[size_]);
            used_ = 0;
        }
        char* at = block_.get() + used_;
        std::copy(bytes.begin(), bytes.end(), at);
        used_ += bytes.size();
        block = block_;
        return {at, bytes.size()};
    }

private:
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

    std::shared_ptr<char[]> block_;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
    std::size_t nextSize_ = std::size_t{64} << 10;
};

// The one frozen node whose children are made now. Renderings run one at a
// time (the generator holds its lock), and so do the builds that freeze.
PropertyComposite*& ThawedNode()
{
    static PropertyComposite* node = nullptr;
    return node;
}

} // namespace

std::uint64_t FrozenReader::LongNumber()
{
    std::uint64_t value = 0;
    for (unsigned shift = 0; at_ < bytes_.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes_[at_++]);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    return value;
}

const std::string& FrozenReader::LookUpName(std::uint64_t number)
{
    if (number >= names_.size())
        names_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(number + 1, 1u << 16)), nullptr);
    if (number >= names_.size())
        return Names().Name(static_cast<std::uint32_t>(number));
    const std::string*& name = names_[static_cast<std::size_t>(number)];
    if (name == nullptr)
        name = &Names().Name(static_cast<std::uint32_t>(number));
    return *name;
}

const std::string& FrozenReader::Head(std::vector<Attribute>& attributes)
{
    const std::string& name = Name(Number());
    attributes.clear();
    for (std::uint64_t count = Number(); count > 0 && !AtEnd(); --count) {
        const std::string& attributeName = Name(Number());
        attributes.push_back(Attribute{&attributeName, Text()});
    }
    return name;
}

void FrozenReader::SkipNode()
{
    Number();
    for (std::uint64_t count = Number(); count > 0 && !AtEnd(); --count) {
        Number();
        Text();
    }
    for (std::uint64_t count = Number(); count > 0 && !AtEnd(); --count)
        SkipNode();
}

void PropertyComposite::VisitChildren(PropertyChildVisitor& visitor)
{
    if (frozen_.empty() || thawed_) {
        for (PropertyIterator child = ChildrenBegin(); child != ChildrenEnd(); ++child)
            visitor.Node(*child);
        return;
    }
    FrozenReader reader(frozen_);
    std::vector<FrozenReader::Attribute> attributes;
    for (std::uint64_t count = reader.Count(); count > 0 && !reader.AtEnd(); --count) {
        const std::size_t start = reader.Position();
        if (reader.Head(attributes) == "MetaProperty") {
            PropertyRow row;
            for (const FrozenReader::Attribute& attribute : attributes) {
                if (*attribute.name == "id")
                    row.id = attribute.value;
                else if (*attribute.name == "value")
                    row.value = attribute.value;
                else if (*attribute.name == "metaValue")
                    row.metaValue = attribute.value;
            }
            // A row's children are not shown.
            for (std::uint64_t children = reader.Count(); children > 0 && !reader.AtEnd(); --children)
                reader.SkipNode();
            visitor.Row(row);
            continue;
        }
        reader.Seek(start);
        const PropertyPtr child = DecodeNode(reader, attributes);
        child->parent_ = this;
        visitor.Node(child);
        // Made for the visit: it must not outlive it pointing here.
        if (child->parent_ == this)
            child->parent_ = nullptr;
    }
}

void PropertyComposite::FreezeChildren()
{
    if (!frozen_.empty() || children_.IsEmpty())
        return;
    // Encoded into one buffer the thread keeps, then copied once into the
    // thread's blocks: grown step by step, the string would take ever larger
    // blocks from a heap full of the small ones that a section's nodes leave.
    thread_local std::string bytes;
    thread_local FrozenBlocks blocks;
    bytes.clear();
    std::size_t count = 0;
    for (PropertyPtr& child : children_) {
        if (child)
            ++count;
    }
    PutNumber(bytes, count);
    for (PropertyPtr& child : children_) {
        if (child)
            Encode(bytes, *child);
    }
    frozen_ = blocks.Keep(bytes, frozenBlock_);
    thawed_ = true;
    DropThawed();
}

void PropertyComposite::Thaw()
{
    if (frozen_.empty() || thawed_)
        return;
    PropertyComposite*& current = ThawedNode();
    if (current != nullptr && current != this)
        current->DropThawed();
    FrozenReader reader(frozen_);
    std::vector<FrozenReader::Attribute> attributes;
    for (std::uint64_t count = reader.Count(); count > 0 && !reader.AtEnd(); --count) {
        const PropertyPtr child = DecodeNode(reader, attributes);
        children_.PushBack(child);
        child->parent_ = this;
    }
    thawed_ = true;
    current = this;
}

void PropertyComposite::DropThawed()
{
    if (!thawed_)
        return;
    // A child still held elsewhere forgets this node, as on destruction.
    for (PropertyPtr& child : children_) {
        if (child && child->parent_ == this)
            child->parent_ = nullptr;
    }
    children_.Clear();
    thawed_ = false;
    if (ThawedNode() == this)
        ThawedNode() = nullptr;
}

void PropertyComposite::Unfreeze()
{
    if (frozen_.empty())
        return;
    Thaw();
    if (ThawedNode() == this)
        ThawedNode() = nullptr;
    frozen_ = {};
    frozenBlock_.reset();
    thawed_ = false;
}

void DropThawedChildren()
{
    if (PropertyComposite* node = ThawedNode())
        node->DropThawed();
}

PropertyIterator PropertyComposite::ChildrenBegin()
{
    Thaw();
    return children_.Begin();
}

PropertyIterator PropertyComposite::ChildrenEnd()
{
    Thaw();
    return children_.End();
}

} // namespace VWDRPL_PRIVATE
