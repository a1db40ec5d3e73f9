// A RAID 5 to 6 migration whose array loses a drive midway: the volume then
// answers interim recovery, with no figure and no activity of its own, while
// the migration goes on. The page says on the array, in its row and its
// pane, that it still transforms, without a Refresh; the volume's pane
// shows the new level and agrees with its row. The machine is the default
// one without the caching volume's array, without the spare (which would
// rebuild the volume at once) and with the rebuild of "Scratch" over; its
// volumes are laid out anew in some 150 s.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {defaultMachine, enterConsoleLine, openOnMachine} from "./harness.mjs";
import {childIds, controllers, visit, waitUntilDrawn} from "./steps.mjs";

let browser, folders, arvo, page, problems;
const calls = [];
before(async () => {
    const machine = defaultMachine();
    const controller = machine.adapters[0].controller;
    const scratch = controller.arrays[0].logicalDrives[2];
    delete scratch.status;
    delete scratch.volume;
    delete controller.arrays[0].spares;
    // A caching volume holds every transformation of its controller.
    controller.arrays.pop();
    delete controller.ssdCaching;
    controller.transformation.blocksPerSecond = 2 ** 22;
    ({folders, browser, arvo, page, problems} = await openOnMachine(machine));
    page.on("request", request => calls.push(new URL(request.url()).pathname.slice(1)));
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

function drawn({array, volume}) {
    const row = id => {
        const item = document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row`);
        return {status: item?.querySelector(".icon").dataset.status, activity: item?.querySelector(".activity").textContent};
    };
    const details = document.getElementById("details");
    const level = [...details.querySelectorAll("tr")].find(tr => tr.querySelector("th")?.textContent === "RAID level");
    return {
        array: row(array),
        volume: row(volume),
        pane: details.dataset.device,
        paneStatus: details.querySelector("h2 .icon")?.dataset.status,
        level: level?.querySelector("td").textContent,
        messages: [...details.querySelectorAll(".messages li")].map(item => item.textContent).join(" "),
        // What the array's volumes show at work.
        volumesAtWork: [...document.querySelectorAll(`#tree [data-id="${CSS.escape(array)}"] [data-type="TypeLogicalDrive"] > .row .activity`)]
            .map(activity => activity.textContent).filter(Boolean),
    };
}

function waitUntil(ids, check, timeout) {
    return waitUntilDrawn(page, drawn, ids, check, timeout);
}

test("a migration whose array lost a drive is shown at work on the array", {timeout: 300_000}, async () => {
    const [controller] = await controllers(page);
    const [arrayA] = await childIds(page, controller, "TypeLogicalArray");
    const [system] = await childIds(page, arrayA, "TypeLogicalDrive");
    const ids = {array: arrayA, volume: system};
    await visit(page, arrayA);
    await page.click("#console-button");
    await enterConsoleLine(page, "ctrl slot=1 ld 1 modify raid=6 forced");
    await page.click("#console-close");
    // The array's volumes are laid out anew from the last one on the drives.
    await waitUntil(ids, now => now.volumesAtWork.some(activity => /^Transforming \d/.test(activity)) &&
                                now.array.activity === "");
    await page.click("#console-button");
    await enterConsoleLine(page, "ctrl slot=1 pd 1I:1:2 modify disablepd forced");
    await page.click("#console-close");

    // The volumes show no work of their own; the array does, without a
    // figure, in its row and in its pane.
    await waitUntil(ids, now => now.volume.status === "warn" && now.volumesAtWork.length === 0 &&
                                now.array.activity === "Transforming" && /Array A.* is transforming/.test(now.messages));
    await visit(page, system);
    const degraded = await waitUntil(ids, now => now.pane === system && now.level !== undefined);
    assert.equal(degraded.level, "RAID 6");
    assert.equal(degraded.paneStatus, degraded.volume.status);
    assert.equal(degraded.array.activity, "Transforming");
    assert.ok(!calls.includes("ClearMasterDeviceSelection.json"), "a Refresh was made");
    assert.deepEqual(problems, []);
});
