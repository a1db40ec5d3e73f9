#include "app/reports/XmlReportWriter.h"

#include "common/OutputStream.h"
#include "devicemodel/core/XmlText.h"

namespace VWDRPL_PRIVATE {

void WriteXml(Common::OutputStream& stream, Property& node, int format, bool ssdReport, unsigned depth)
{
    const std::string indent(3 * static_cast<std::size_t>(depth), ' ');
    stream << indent << "<" << node.GetName();
    const bool structure = node.GetName() == "MetaStructure";
    for (const auto& attribute : node.Attributes()) {
        const std::string& name = attribute.first;
        if (structure && name == "variation")
            continue;
        // A structure's variation is part of its title; other values are
        // written as they stand, without a copy.
        const std::string* variation = structure && name == "id" ? node.Attributes().Find("variation") : nullptr;
        if (variation != nullptr && !variation->empty()) {
            stream << " " << name << "=\"" << Core::XmlEscape(attribute.second + " (" + *variation + ")") << "\"";
            continue;
        }
        stream << " " << name << "=\"" << Core::XmlEscape(attribute.second) << "\"";
    }
    if (node.ChildrenBegin() == node.ChildrenEnd()) {
        stream << "/>" << "\r\n";
        return;
    }
    stream << ">" << "\r\n";
    for (PropertyIterator child = node.ChildrenBegin(); child != node.ChildrenEnd(); ++child)
        (*child)->Write(stream, format, ssdReport, depth + 1);
    stream << indent << "</" << node.GetName() << ">" << "\r\n";
}

} // namespace VWDRPL_PRIVATE
