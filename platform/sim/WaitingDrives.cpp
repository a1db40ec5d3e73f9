/*
 * Moves drives between the controller's working list and its waiting list, using the
 * waitingForRescan mark to choose them.
 */
#include "platform/sim/WaitingDrives.h"

#include <algorithm>
#include <iterator>

namespace Sim {

void ParkWaitingDrives(ArrayController& c)
{
    const auto waiting = std::stable_partition(c.drives.begin(), c.drives.end(), [](const PhysicalDrive& d) {
        return !d.details.waitingForRescan;
    });
    // The drives are moved out before the erase, which then drops only their emptied places.
    c.waitingDrives.insert(c.waitingDrives.end(), std::make_move_iterator(waiting),
                           std::make_move_iterator(c.drives.end()));
    c.drives.erase(waiting, c.drives.end());
}

bool AdmitWaitingDrives(ArrayController& c)
{
    if (c.waitingDrives.empty())
        return false;
    for (PhysicalDrive& drive : c.waitingDrives) {
        drive.details.waitingForRescan = false;
        c.drives.push_back(std::move(drive));
    }
    c.waitingDrives.clear();
    // Admitted drives were appended at the end; sorting puts the list back in index order.
    std::sort(c.drives.begin(), c.drives.end(),
              [](const PhysicalDrive& a, const PhysicalDrive& b) { return a.index < b.index; });
    return true;
}

} // namespace Sim
