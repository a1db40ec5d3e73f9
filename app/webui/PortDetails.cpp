/*
 * Builds a port's summary section and, from level 3 up, a details section; a null port or a
 * negative level yields an empty list.
 */
#include "app/webui/PortDetails.h"

namespace VWDOPL_PRIVATE {

DetailSections BuildPortDetails(Core::DevicePtr port, int level)
{
    DetailSections sections;
    if (level < 0 || !port)
        return sections;
    sections.push_back({"L0",
                        {{"LABEL", "Port " + port->GetValueFor("ATTR_NAME_PORT_NAME")},
                         {"ICON", "ICON_PORT"},
                         {"DEVICE_TYPE", "TypePort"}}});
    if (level < 3)
        return sections;
    DetailSection details{"STR_PORT_DETAILS", {}};
    for (const char* name :
         {"ATTR_NAME_PORT_LOCATION", "ATTR_NAME_PORT_CONNECTION_NUMBER", "ATTR_NAME_MANAGED_CABLE_CONNECTED"}) {
        // Attributes the port lacks get no row, yet the section is added even with none.
        if (port->HasAttribute(name))
            details.rows.emplace_back(name, port->GetValueFor(name));
    }
    sections.push_back(std::move(details));
    return sections;
}

} // namespace VWDOPL_PRIVATE
