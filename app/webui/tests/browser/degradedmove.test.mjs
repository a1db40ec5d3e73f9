// A move of an array whose volume goes degraded midway: a drive it leaves
// fails once the move is seen at work. The volume then answers interim
// recovery, which is no activity of its own, while the move goes on; the
// array says it still transforms, with the figure of the blocks the
// controller answers left, and the move's end is drawn within two
// polls of the console reading the volume OK, without a Refresh: the volume
// OK, its old drives under "Unassigned drives", its row and the pane
// agreeing. Once with the controller in the pane, once with the volume. The
// machine is the default one with the volume move, more drives for array B,
// no caching volume, and array B's move taking some 45 s. Saves a screenshot
// of the degraded move with each pane.
import {afterEach, beforeEach, test} from "node:test";
import assert from "node:assert/strict";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {defaultMachine, enterConsoleLine, kLongWait, openOnMachine} from "./harness.mjs";
import {sweepSlice} from "./pagesweep.mjs";
import {childIds, controllers, visit, waitUntilDrawn} from "./steps.mjs";
// Two polls of 3 s, each with its reading, on a busy two-core machine.
const kTwoPolls = 15_000;
const kBuildFolder = process.env.VW_BUILD_DIR || tmpdir();

let browser, folders, arvo, page, problems;
const calls = [];
beforeEach(async () => {
    const machine = defaultMachine();
    const controller = machine.adapters[0].controller;
    controller.features.push("volumeMove", "ace", "splitMirror", "rollback", "vod", "nWayMirroring",
                             "rebuildModeChange");
    controller.boxes[1].bays = 16;
    for (let bay = 7; bay <= 12; ++bay)
        controller.physicalDrives.push({index: 33 + bay, box: 2, bay, sizeGiB: 2400, rpm: 10000});
    // Without the caching volume, as on the machine the fault was found on.
    controller.arrays.pop();
    delete controller.ssdCaching;
    controller.transformation.blocksPerSecond = 2 ** 25;
    ({folders, browser, arvo, page, problems} = await openOnMachine(machine));
    calls.length = 0;
    page.on("request", request => calls.push(new URL(request.url()).pathname.slice(1)));
});
afterEach(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

// What the page draws of array B's move: the rows of the array and its
// volume (status and activity), the drives of the unassigned group, and the
// pane's device, icon status and messages.
function drawn(ids) {
    const row = id => {
        const item = document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row`);
        return item && {status: item.querySelector(".icon").dataset.status, activity: item.querySelector(".activity").textContent};
    };
    const unassigned = document.querySelector(`#tree [data-id="${CSS.escape(ids.controller + "#STR_UNASSIGNED_DRIVES")}"]`);
    const details = document.getElementById("details");
    return {
        array: row(ids.array),
        volume: row(ids.volume),
        unassigned: unassigned ? [...unassigned.querySelectorAll(".row .name")].map(name => name.textContent.match(/\((\S+)\)$/)?.[1]) : [],
        pane: details.dataset.device,
        paneStatus: details.querySelector("h2 .icon")?.dataset.status,
        messages: [...details.querySelectorAll(".messages li")].map(item => item.textContent),
    };
}

function waitUntil(ids, check, timeout) {
    return waitUntilDrawn(page, drawn, ids, check, timeout);
}

// The console's text of its last line.
async function lastAnswer() {
    const output = await page.locator("#console-output").textContent();
    return output.slice(output.lastIndexOf("=> "));
}

async function moveWithAFailure(paneOf) {
    const [controller] = await controllers(page);
    const [, arrayB] = await childIds(page, controller, "TypeLogicalArray");
    const [logs] = await childIds(page, arrayB, "TypeLogicalDrive");
    const ids = {controller, array: arrayB, volume: logs};
    await page.click("#console-button");
    await enterConsoleLine(page, "ctrl slot=1 ld 5 delete forced");
    await enterConsoleLine(page, "ctrl slot=1 array B modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10 forced");
    await page.click("#console-close");
    await visit(page, paneOf(ids));
    // The move is seen at work before the drive fails.
    await waitUntil(ids, now => now.volume?.activity !== "");
    await page.click("#console-button");
    await enterConsoleLine(page, "ctrl slot=1 pd 2I:2:2 modify disablepd forced");
    await page.click("#console-close");

    // Degraded, and the array still at work.
    await waitUntil(ids, now => now.volume?.status === "warn" && /^Transforming \d/.test(now.array?.activity) &&
                                now.volume.activity === "");
    await page.screenshot({path: join(kBuildFolder, `browser-degraded-move-${paneOf(ids) === ids.volume ? "volume" : "controller"}.png`)});
    // The console says when the move has ended.
    await page.click("#console-button");
    const deadline = Date.now() + kLongWait;
    for (;;) {
        await enterConsoleLine(page, "ctrl slot=1 ld 4 show status");
        if (/logicaldrive 4 \(1\.5 TB, 1\+0\): OK/.test(await lastAnswer()))
            break;
        assert.ok(Date.now() < deadline, await lastAnswer());
        await page.waitForTimeout(500);
    }
    const ended = Date.now();
    await page.click("#console-close");
    const now = await waitUntil(ids, now => now.volume?.status === "ok" && now.array?.activity === "" &&
                                            ["2I:2:1", "2I:2:3", "2I:2:4"].every(drive => now.unassigned.includes(drive)) &&
                                            !now.messages.some(message => /degraded/.test(message)), kTwoPolls);
    assert.ok(Date.now() - ended <= kTwoPolls, `${Date.now() - ended} ms`);
    assert.equal(now.pane, paneOf(ids));
    if (now.pane === ids.volume)
        assert.equal(now.paneStatus, now.volume.status);
    assert.ok(!calls.includes("ClearMasterDeviceSelection.json"), "a Refresh was made");
    assert.deepEqual(problems, []);
}

// Each takes the move's own time: ctest runs them as two entries side by
// side ("-1-of-2", "-2-of-2"); without VW_SWEEP_SLICE, both.
const panes = [["the controller", ids => ids.controller], ["the volume", ids => ids.volume]];
const slice = sweepSlice();
for (const [name, paneOf] of panes.filter((_, position) => position % slice.count === slice.index - 1))
    test(`a move whose volume went degraded is seen to end, with ${name} in the pane`, {timeout: 300_000},
         () => moveWithAFailure(paneOf));
