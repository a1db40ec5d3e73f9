// A move of an array to other drives, watched in the tree with the controller
// in the pane: while its volumes move, the drives they leave belong to no
// array and are not free; once the move has ended they are drawn under
// "Unassigned drives", without a Refresh. The machine is the default one with
// the volume move, four more drives for array B, and moves fast enough to end
// within a minute.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {defaultMachine, enterConsoleLine, kLongWait, openOnMachine} from "./harness.mjs";
import {controllers} from "./steps.mjs";

let browser, folders, arvo, page, problems;
const calls = [];
before(async () => {
    const machine = defaultMachine();
    const controller = machine.adapters[0].controller;
    controller.features.push("volumeMove", "ace");
    controller.boxes[1].bays = 16;
    for (let bay = 7; bay <= 10; ++bay)
        controller.physicalDrives.push({index: 33 + bay, box: 2, bay, sizeGiB: 2400, rpm: 10000});
    // Array B's 8 TB move in some 40 s.
    controller.transformation.blocksPerSecond = 2 ** 27;
    ({folders, browser, arvo, page, problems} = await openOnMachine(machine));
    page.on("request", request => calls.push(new URL(request.url()).pathname.slice(1)));
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

// The drives of each of the controller's groups and arrays, as the command
// line names them ("2I:2:1"), by the group's id; and the activity each
// volume shows.
function branchDrawn(controller) {
    const drawn = {};
    const branch = document.querySelector(`#tree > [data-id="${CSS.escape(controller)}"]`);
    for (const child of branch.querySelectorAll(":scope > [role=group] > [role=treeitem]")) {
        const drives = [...child.querySelectorAll('[role=treeitem][data-type="TypePhysicalDrive"] > .row .name')]
            .map(name => name.textContent.match(/\((\S+)\)$/)[1]);
        if (drives.length > 0)
            drawn[child.dataset.id.slice(controller.length)] = drives;
    }
    drawn.activities = [...branch.querySelectorAll('[role=treeitem][data-type="TypeLogicalDrive"] > .row .activity')]
        .map(activity => activity.textContent).filter(Boolean);
    return drawn;
}

// Waits until the branch holds the drives named in the groups named; fails
// with what it draws instead.
async function waitForGroups(controller, expected) {
    const deadline = Date.now() + kLongWait;
    for (;;) {
        const drawn = await page.evaluate(branchDrawn, controller);
        try {
            return assert.deepEqual(Object.fromEntries(Object.keys(expected).map(key => [key, drawn[key]])), expected);
        } catch (error) {
            if (Date.now() > deadline)
                throw error;
        }
        await page.waitForTimeout(250);
    }
}

test("the drives a move leaves are drawn as unassigned once it has ended, without a Refresh", {timeout: 600_000}, async () => {
    const [controller] = await controllers(page);
    await page.waitForFunction(id => document.getElementById("details").dataset.device === id, controller, {timeout: kLongWait});
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    // The caching volume goes first: its array's drives are free then.
    await enterConsoleLine(page, "ctrl slot=1 ld 6 delete forced");
    await enterConsoleLine(page, "ctrl slot=1 array B modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10 forced");
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});

    await waitForGroups(controller, {
        ",A:1": ["2I:2:7", "2I:2:8", "2I:2:9", "2I:2:10"],
        "#STR_UNASSIGNED_DRIVES": ["1I:1:8", "2I:2:5", "2I:2:6"],
        "#STR_UI_OTHER_DRIVES": ["2I:2:1", "2I:2:2", "2I:2:3", "2I:2:4"],
    });
    await waitForGroups(controller, {
        ",A:1": ["2I:2:7", "2I:2:8", "2I:2:9", "2I:2:10"],
        "#STR_UNASSIGNED_DRIVES": ["1I:1:8", "2I:2:1", "2I:2:2", "2I:2:3", "2I:2:4", "2I:2:5", "2I:2:6"],
        "#STR_UI_OTHER_DRIVES": undefined,
        activities: [],
    });
    // Nothing but the page's own readings: no Refresh, and the pane still
    // shows the controller.
    assert.ok(!calls.includes("ClearMasterDeviceSelection.json"), calls.join(" "));
    assert.equal(await page.locator("#details").getAttribute("data-device"), controller);
    assert.deepEqual(problems, []);
});
