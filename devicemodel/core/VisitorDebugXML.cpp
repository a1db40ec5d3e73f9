/*
 * Writes a device and everything below it as nested XML, piece by piece, to the output. Each
 * device element holds its attributes, operations with their capability trees, unavailable
 * operations and associations, followed by its children through the same visit. Attribute values
 * pass through XmlAttributeWriter, which masks secrets, while capability nodes also inherit a
 * secrecy flag from their parent node.
 */
#include "devicemodel/core/VisitorDebugXML.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceLock.h"
#include "devicemodel/core/SecretAttributes.h"
#include "devicemodel/core/XmlText.h"

#include <set>

namespace Core {

namespace {

// The attributes of one element: names made valid and kept unique, values
// escaped and secrets masked.
class XmlAttributeWriter {
public:
    // One writer serves one element, as XML forbids repeated attribute names. If two names both
    // become "A", the second is written as "A_" and a third as "A__". Masking by name looks at the
    // original name, not the altered one.
    std::string Attribute(const std::string& name, const std::string& value, bool secret = false)
    {
        std::string xmlName = XmlName(name);
        while (!used_.insert(xmlName).second)
            xmlName += '_';
        std::string text = secret ? std::string(kMaskedSecret) : DisplayableValue(name, value);
        return xmlName + "=\"" + XmlEscape(text) + "\"";
    }

private:
    std::set<std::string> used_;
};

} // namespace

void VisitorDebugXML::Write(const std::string& text)
{
    // Without an output the whole walk still runs, but its text is dropped.
    if (output_ && !text.empty())
        output_->Write(text.data(), text.size());
}

OperationReturn VisitorDebugXML::visit(Device& device)
{
    // The dump after a reenumeration of a private copy reads the live tree,
    // which other threads change under its lock.
    DeviceLock lock(device);
    // Read once and reused for the closing tag, so both tags match.
    std::string element = XmlName(device.GetValueFor("ATTR_NAME_TYPE"));
    Write("<" + element + ">");

    for (auto it = device.AttributesBegin(); it != device.AttributesEnd(); ++it) {
        // A fresh writer each time, because every attribute becomes an element of its own and
        // needs no unique name.
        XmlAttributeWriter attribute;
        Write("<Attribute " + attribute.Attribute(it->first, it->second.ToString()) + " />");
    }

    DevicePtr self = device.GetSharedThis();
    for (auto it = device.OperationsBegin(); it != device.OperationsEnd(); ++it) {
        Common::shared_ptr<Capability> tree = (*it)->GetCapability(self);
        Write("<Operation Name=\"" + XmlEscape((*it)->GetName()) + "\">");
        // A tree whose root has no sub-capabilities is left out, leaving an empty Operation
        // element.
        if (tree && tree->SubCapabilitiesBegin() != tree->SubCapabilitiesEnd())
            WriteCapability(*tree);
        Write("</Operation>");
    }

    for (auto it = device.OperationStatusBegin(); it != device.OperationStatusEnd(); ++it) {
        // Shared by the whole loop below, since these attributes all land on one element.
        XmlAttributeWriter attributes;
        std::string text = "<UnavailableOperation ";
        for (auto attribute = (*it)->AttributesBegin(); attribute != (*it)->AttributesEnd(); ++attribute) {
            // Two appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
            text += ' ';
            text += attributes.Attribute(attribute->first, attribute->second.ToString());
        }
        Write(text + "/>");
    }

    for (auto it = device.AssociationsBegin(); it != device.AssociationsEnd(); ++it) {
        Write("<Association name=\"" + XmlEscape((*it)->GetName()) + "\">");
        // Linked devices are named by their id and not visited, so associations that point back at
        // each other cannot make the dump loop.
        for (auto linked = (*it)->DevicesBegin(); linked != (*it)->DevicesEnd(); ++linked)
            Write("<device ATTR_NAME_UNIQUE_ID=\"" + XmlEscape((*linked)->GetValueFor("ATTR_NAME_UNIQUE_ID")) + "\" />");
        Write("</Association>");
    }

    // Runs before the closing tag, so children nest inside their parent, and while this call's
    // DeviceLock is still held.
    for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
        visit(**it);

    Write("</" + element + ">");
    return OperationReturn();
}

void VisitorDebugXML::WriteCapability(const Capability& node)
{
    WriteCapabilityNode(node, false);
}

// The flag comes from the parent, since a node cannot tell by itself that its values belong to a
// password parameter.
void VisitorDebugXML::WriteCapabilityNode(const Capability& node, bool valueIsSecret)
{
    std::string element = XmlName(node.GetName());
    XmlAttributeWriter attributes;
    std::string text = "<" + element;
    for (auto it = node.AttributesBegin(); it != node.AttributesEnd(); ++it) {
        // These two escape the parent's flag but not the check by name. Under a password
        // parameter, a child with ATTR_NAME_DEFAULT_VALUE "true" and another attribute "abc" shows
        // "true" and "****".
        bool marker = it->first == "ATTR_NAME_CURRENT_VALUE" || it->first == "ATTR_NAME_DEFAULT_VALUE";
        // Two appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
        text += ' ';
        text += attributes.Attribute(it->first, it->second.ToString(), valueIsSecret && !marker);
    }
    Write(text + ">");

    // The allowed values of a password parameter are secrets.
    bool passwordParameter = node.GetName() == "ATTR_NAME_CAPABILITY_CLASS" &&
                             node.HasAttributeWithValue("ATTR_NAME_INSTANCE_TYPE", "ATTR_VALUE_INSTANCE_TYPE_PASSWORD");
    // The flag is worked out anew for each level from this node alone; valueIsSecret is not passed
    // further down.
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it)
        WriteCapabilityNode(**it, passwordParameter);

    Write("</" + element + ">");
}

} // namespace Core
