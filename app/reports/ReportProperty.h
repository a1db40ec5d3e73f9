#pragma once
// The tree both reports are built as before they are rendered: named nodes
// ("Device", "MetaProperty", ...) with text attributes, owned by their
// parents. Builders create nodes detached, fill them, then attach them; the
// writers only read the tree. One thread at a time builds or renders a tree.
#include "common/List.h"
#include "common/Map.h"
#include "common/SharedPtr.h"

#include <string>

namespace Common {
class OutputStream;
}

namespace VWDRPL_PRIVATE {

class Property;
using PropertyPtr = Common::shared_ptr<Property>;
using PropertyList = Common::list<PropertyPtr>;
using PropertyIterator = PropertyList::iterator;

// Report formats of Write.
inline constexpr int kFormatHtml = 0;
inline constexpr int kFormatScriptObject = 1;
inline constexpr int kFormatXml = 2;
inline constexpr int kFormatText = 3;

class Property {
public:
    explicit Property(std::string name) : name_(std::move(name)) {}
    virtual ~Property() = default;
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const std::string& GetName() const { return name_; }

    // An absent attribute reads as the empty text, like one set to it.
    std::string GetAttribute(const std::string& name) const;
    // One value per name; setting a name again replaces its value.
    void SetAttribute(const std::string& name, const std::string& value);
    // In ascending byte order of the names.
    const Common::map<std::string, std::string>& Attributes() const { return attributes_; }

    // Renders the node and its subtree in one format; a format the report
    // kind has no rendering for writes nothing.
    virtual void Write(Common::OutputStream& stream, int format, bool ssdReport, unsigned depth) = 0;

    virtual PropertyIterator ChildrenBegin() = 0;
    virtual PropertyIterator ChildrenEnd() = 0;
    // A plain node keeps no children: false, nothing stored.
    virtual bool AddChild(const PropertyPtr& child);

    bool HasParent() const { return parent_ != nullptr; }
    // The parent's GetSelf; empty without a parent. A parent that is itself
    // detached answers with the current report root, not with itself.
    PropertyPtr GetParent();
    // The parent's own pointer to this node (empty when the parent does not
    // list it); for a detached node, the current report root, which is this
    // node only when it is that root.
    PropertyPtr GetSelf();
    // The parent without the GetSelf lookup; null for a detached node.
    Property* ParentNode() const { return parent_; }

protected:
    friend class PropertyComposite;
    Property* parent_ = nullptr;

private:
    std::string name_;
    Common::map<std::string, std::string> attributes_;
};

class PropertyComposite : public Property {
public:
    using Property::Property;
    // Children still held elsewhere forget this node as their parent, so
    // they never reach freed memory through it.
    ~PropertyComposite() override;

    void Write(Common::OutputStream& stream, int format, bool ssdReport, unsigned depth) override;
    PropertyIterator ChildrenBegin() override { return children_.Begin(); }
    PropertyIterator ChildrenEnd() override { return children_.End(); }
    // Appends the child, also when it stands in the list already, and makes
    // this node its parent.
    bool AddChild(const PropertyPtr& child) override;

    // The plain-text renderings (TextReportWriter.cpp): one node of the
    // diagnostic report or of the SSD wear report with its subtree, and one
    // value starting at `column` of the current line, wrapped at column 160
    // with `lineEnd` between pieces and none after the last.
    static void WriteText(Common::OutputStream& stream, const PropertyPtr& node, unsigned depth);
    static void WriteSSDText(Common::OutputStream& stream, const PropertyPtr& node, unsigned depth);
    static void WriteTextItem(Common::OutputStream& stream, const std::string& value, const std::string& lineEnd,
                              std::size_t column);

private:
    PropertyList children_;
};

// The current report root. A non-empty name always makes a new root of that
// name, releasing the previous tree; an empty name returns the current root,
// making an empty-named one when there is none.
Common::shared_ptr<PropertyComposite> GetReportRoot(const std::string& name);
// Tests: drop the current root.
void ResetReportRootForTests();

// The value as the HTML and text writers show it: "empty" without a
// "value"; with a "metaValue", that text and the value in parentheses.
std::string DisplayValue(const PropertyPtr& node);

// Every occurrence replaced, searching on after the inserted text (so "&"
// by "&amp;" escapes an "&amp;" already there a second time).
std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement);

} // namespace VWDRPL_PRIVATE
