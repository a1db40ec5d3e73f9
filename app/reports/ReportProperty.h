#pragma once
// The tree both reports are built as before they are rendered: named nodes
// ("Device", "MetaProperty", ...) with text attributes, owned by their
// parents. Builders create nodes detached, fill them, then attach them; the
// writers only read the tree. One thread at a time builds or renders a tree.
#include "common/List.h"
#include "common/Map.h"
#include "common/SharedPtr.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Common {
class OutputStream;
}

namespace VWDRPL_PRIVATE {

// A node's attributes in ascending byte order of their names, one value per
// name. Nodes are made by the hundred thousand: one block for all of a
// node's attributes, where a map took one per attribute and one more.
class PropertyAttributes {
public:
    using Entry = std::pair<std::string, std::string>;

    // Null when absent.
    const std::string* Find(const std::string& name) const;
    bool Contains(const std::string& name) const { return Find(name) != nullptr; }
    // One value per name; setting a name again replaces its value.
    void Set(const std::string& name, std::string value);
    std::size_t Size() const { return entries_.size(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

class Property;
using PropertyPtr = Common::shared_ptr<Property>;
using PropertyList = Common::list<PropertyPtr>;
using PropertyIterator = PropertyList::iterator;

// What the page writers show of a "MetaProperty" node: views of its "id",
// "value" and "metaValue" texts (empty when absent).
struct PropertyRow {
    std::string_view id;
    std::string_view value;
    std::string_view metaValue;
};

// Receives the children of a node in order: see VisitChildren.
class PropertyChildVisitor {
public:
    virtual ~PropertyChildVisitor() = default;
    virtual void Row(const PropertyRow& row) = 0;
    virtual void Node(const PropertyPtr& node) = 0;
};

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
    void SetAttribute(const std::string& name, std::string value);
    // In ascending byte order of the names.
    const PropertyAttributes& Attributes() const { return attributes_; }

    // Renders the node and its subtree in one format; a format the report
    // kind has no rendering for writes nothing.
    virtual void Write(Common::OutputStream& stream, int format, bool ssdReport, unsigned depth) = 0;

    virtual PropertyIterator ChildrenBegin() = 0;
    virtual PropertyIterator ChildrenEnd() = 0;
    // A plain node keeps no children: false, nothing stored.
    virtual bool AddChild(const PropertyPtr& child);
    // Keeps the subtree below this node as compact bytes until a writer walks
    // it again (a plain node has none to keep).
    virtual void FreezeChildren() {}
    // The children's bytes while the node is frozen (empty otherwise), for
    // a writer that reads them in place instead of having nodes made.
    virtual std::string_view FrozenChildren() const { return {}; }
    // The children in order, each as a node; but a frozen node's
    // "MetaProperty" children, most of a report, come as their rows alone,
    // read in place, and its other children are made for the visit only,
    // with this node as their parent.
    virtual void VisitChildren(PropertyChildVisitor&) {}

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
    PropertyAttributes attributes_;
};

class PropertyComposite : public Property {
public:
    using Property::Property;
    // Children still held elsewhere forget this node as their parent, so
    // they never reach freed memory through it.
    ~PropertyComposite() override;

    void Write(Common::OutputStream& stream, int format, bool ssdReport, unsigned depth) override;
    // A frozen node's children are made again from its bytes when asked for,
    // and dropped again when another frozen node's are made: one frozen
    // subtree at a time is whole. Walks of a tree must therefore finish one
    // frozen node's children before they ask for another's.
    PropertyIterator ChildrenBegin() override;
    PropertyIterator ChildrenEnd() override;
    // Appends the child, also when it stands in the list already, and makes
    // this node its parent. A frozen node is thawed for good first.
    bool AddChild(const PropertyPtr& child) override;
    // A report's finished sections keep their content this way: a drive's
    // tree of nodes costs some twenty times the bytes of its texts.
    void FreezeChildren() override;
    std::string_view FrozenChildren() const override { return frozen_; }
    void VisitChildren(PropertyChildVisitor& visitor) override;

    // The plain-text renderings (TextReportWriter.cpp): one node of the
    // diagnostic report or of the SSD wear report with its subtree, and one
    // value starting at `column` of the current line, wrapped at column 160
    // with `lineEnd` between pieces and none after the last.
    static void WriteText(Common::OutputStream& stream, const PropertyPtr& node, unsigned depth);
    static void WriteSSDText(Common::OutputStream& stream, const PropertyPtr& node, unsigned depth);
    static void WriteTextItem(Common::OutputStream& stream, const std::string& value, const std::string& lineEnd,
                              std::size_t column);

private:
    friend void DropThawedChildren();
    void Thaw();
    // Drops the children made from the bytes; the bytes stay.
    void DropThawed();
    // Makes the children for good and forgets the bytes.
    void Unfreeze();

    PropertyList children_;
    // The subtree below, encoded; empty when the node is not frozen. The
    // bytes lie in a block that sections frozen after this one share.
    std::shared_ptr<char[]> frozenBlock_;
    std::string_view frozen_;
    bool thawed_ = false;
};

// The current report root. A non-empty name always makes a new root of that
// name, releasing the previous tree; an empty name returns the current root,
// making an empty-named one when there is none.
Common::shared_ptr<PropertyComposite> GetReportRoot(const std::string& name);
// Drops the children made for a walk of a frozen node, the bytes staying:
// after a rendering, nothing but the bytes is kept.
void DropThawedChildren();
// Tests: drop the current root.
void ResetReportRootForTests();

// The value as the HTML and text writers show it: "empty" without a
// "value"; with a "metaValue", that text and the value in parentheses.
std::string DisplayValue(const PropertyPtr& node);
std::string DisplayValue(const PropertyRow& row);
// The value's parts as shown: the text is `first`, then `second` in
// parentheses when it is not empty. Lets a writer escape or append the
// shown text without making it.
struct DisplayParts {
    std::string_view first;
    std::string_view second;
};
DisplayParts DisplayValueParts(const PropertyRow& row);
// The row of a "MetaProperty" node; its views live as long as the node's
// attributes are left as they are.
PropertyRow RowOf(const Property& node);

// Every occurrence replaced, searching on after the inserted text (so "&"
// by "&amp;" escapes an "&amp;" already there a second time).
std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement);

} // namespace VWDRPL_PRIVATE
