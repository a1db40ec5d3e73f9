/*
 * Renders a property tree as indented XML, depth first, with one element per node. Live nodes and
 * frozen ones, whose children lie packed in text and are walked by a FrozenReader, take separate
 * routes but fill the same attribute list and share the tag writers, so both come out in one form.
 * A start tag is left open at first; once the caller knows whether children follow, it adds either
 * "/>" or ">" with a later end tag. The text gathers in a buffer that is passed to the stream when
 * a new tag finds it full, so a last flush must follow the root node.
 */
#include "app/reports/XmlReportWriter.h"

#include "app/reports/FrozenReader.h"
#include "common/OutputStream.h"
#include "devicemodel/core/XmlText.h"

#include <string_view>
#include <vector>

namespace VWDRPL_PRIVATE {

namespace {

using XmlAttributes = std::vector<FrozenReader::Attribute>;

// The page is gathered in pieces of this size before it goes to the stream:
// a tag is a dozen small writes.
constexpr std::size_t kFlushSize = 64 * 1024;

class XmlPage {
public:
    // The extra 4096 bytes leave room for a tag begun just below the flush size; a longer one
    // merely makes the string grow.
    explicit XmlPage(Common::OutputStream& stream) : stream_(stream) { text_.reserve(kFlushSize + 4096); }
    XmlPage(const XmlPage&) = delete;
    XmlPage& operator=(const XmlPage&) = delete;

    void Node(Property& node, unsigned depth);
    // Passes on what is gathered; call after the last node.
    void Flush();

private:
    void FrozenNode(FrozenReader& reader, unsigned depth);
    void StartTag(const std::string& name, const XmlAttributes& attributes, unsigned depth);
    void EndTag(const std::string& name, unsigned depth);
    void Indent(unsigned depth) { text_.append(3 * static_cast<std::size_t>(depth), ' '); }

    Common::OutputStream& stream_;
    std::string text_;
    // Reused for every node: most have four attributes.
    XmlAttributes attributes_;
};

void XmlPage::Flush()
{
    if (!text_.empty())
        stream_.Write(text_.data(), text_.size());
    text_.clear();
}

void XmlPage::StartTag(const std::string& name, const XmlAttributes& attributes, unsigned depth)
{
    if (text_.size() >= kFlushSize)
        Flush();
    Indent(depth);
    text_ += '<';
    text_ += name;
    const bool structure = name == "MetaStructure";
    std::string_view variation;
    if (structure) {
        // The variation is looked up ahead of the writing loop because "id" sorts before
        // "variation" and needs it first: id "Port" with variation "A" is written as id="Port
        // (A)".
        for (const FrozenReader::Attribute& attribute : attributes) {
            if (*attribute.name == "variation")
                variation = attribute.value;
        }
    }
    for (const FrozenReader::Attribute& attribute : attributes) {
        // A structure's variation is part of its title.
        if (structure && *attribute.name == "variation")
            continue;
        text_ += ' ';
        text_ += *attribute.name;
        text_ += "=\"";
        if (structure && !variation.empty() && *attribute.name == "id") {
            std::string title(attribute.value);
            title += " (";
            title += variation;
            title += ')';
            Core::AppendXmlEscaped(text_, title);
        } else {
            Core::AppendXmlEscaped(text_, attribute.value);
        }
        text_ += '"';
    }
}

void XmlPage::EndTag(const std::string& name, unsigned depth)
{
    Indent(depth);
    text_ += "</";
    text_ += name;
    text_ += ">\r\n";
}

void XmlPage::Node(Property& node, unsigned depth)
{
    // The list points at names held by the node, and StartTag must use it up before the children
    // refill it.
    attributes_.clear();
    for (const auto& attribute : node.Attributes())
        attributes_.push_back(FrozenReader::Attribute{&attribute.first, attribute.second});
    StartTag(node.GetName(), attributes_, depth);
    // Frozen children are read where they lie rather than made into nodes.
    if (const std::string_view frozen = node.FrozenChildren(); !frozen.empty()) {
        FrozenReader reader(frozen);
        std::uint64_t count = reader.Count();
        if (count == 0 || reader.AtEnd()) {
            text_ += "/>\r\n";
            return;
        }
        text_ += ">\r\n";
        for (; count > 0 && !reader.AtEnd(); --count)
            FrozenNode(reader, depth + 1);
        EndTag(node.GetName(), depth);
        return;
    }
    if (node.ChildrenBegin() == node.ChildrenEnd()) {
        text_ += "/>\r\n";
        return;
    }
    text_ += ">\r\n";
    for (PropertyIterator child = node.ChildrenBegin(); child != node.ChildrenEnd(); ++child) {
        // Null children are skipped, but the node keeps its separate end tag even if nothing was
        // written between.
        if (*child)
            Node(**child, depth + 1);
    }
    EndTag(node.GetName(), depth);
}

void XmlPage::FrozenNode(FrozenReader& reader, unsigned depth)
{
    // The name is used again for the end tag, so the reference must stay valid while the reader
    // moves on through the children.
    const std::string& name = reader.Head(attributes_);
    StartTag(name, attributes_, depth);
    std::uint64_t count = reader.Count();
    if (count == 0) {
        text_ += "/>\r\n";
        return;
    }
    text_ += ">\r\n";
    for (; count > 0; --count)
        FrozenNode(reader, depth + 1);
    EndTag(name, depth);
}

} // namespace

void WriteXml(Common::OutputStream& stream, Property& node, int, bool, unsigned depth)
{
    XmlPage page(stream);
    page.Node(node, depth);
    // The page does not flush when destroyed; without this call the text still gathered would be
    // lost.
    page.Flush();
}

} // namespace VWDRPL_PRIVATE
