// One array with two works at once: a RAID 5 to 6 migration whose array
// lost a drive (the volume answers interim recovery, no activity of its
// own, while the controller answers the blocks it has left) and a RAID 5
// volume rebuilding onto the spare. With the controller in the pane, the
// page shows both: the rebuild on its volume, the migration on the array
// with the figure of the migrating volume, named in the pane; the figure
// moves as the migration does; and each poll sends at most one command a
// busy volume (counted in the program's verbose log).
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {openOnMachine} from "./harness.mjs";
import {childIds, controllers, logLength, visit, waitUntilDrawn} from "./steps.mjs";

const kAtWork = /^Transforming (\d+(\.\d+)?)%$/;

let browser, folders, arvo, page, problems;
before(async () => {
    const machine = JSON.parse(readFileSync(new URL("../data/degraded_beside_rebuild.json", import.meta.url), "utf8"));
    // Slow enough to outlast the test: the migration has 128 s left.
    machine.adapters[0].controller.transformation.blocksPerSecond = 1000;
    ({folders, browser, arvo, page, problems} = await openOnMachine(machine, {verboseLog: true}));
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

function drawn({array, volumes}) {
    const row = id => {
        const item = document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row`);
        return {status: item?.querySelector(".icon").dataset.status, activity: item?.querySelector(".activity").textContent};
    };
    const details = document.getElementById("details");
    return {
        array: row(array),
        volumes: volumes.map(row),
        messages: [...details.querySelectorAll(".messages li")].map(item => item.textContent).join(" "),
    };
}

test("a degraded migration beside a rebuild of its array is shown with its own figure", {timeout: 200_000}, async () => {
    const [controller] = await controllers(page);
    const [array] = await childIds(page, controller, "TypeLogicalArray");
    const volumes = await childIds(page, array, "TypeLogicalDrive");
    assert.equal(volumes.length, 2);
    const ids = {array, volumes};
    await visit(page, controller);

    const first = await waitUntilDrawn(page, drawn, ids, now => kAtWork.test(now.array.activity) &&
                                       now.volumes[0].activity === "" && /^Rebuilding/.test(now.volumes[1].activity));
    assert.match(first.messages, /Array A.* is transforming: \d+(\.\d+)?% complete on Logical Drive 1/);
    assert.match(first.messages, /Logical Drive 2.* rebuilding/i);
    const figure = now => Number(kAtWork.exec(now.array.activity)?.[1]);
    const moved = await waitUntilDrawn(page, drawn, ids, now => figure(now) > figure(first));
    assert.ok(kAtWork.test(moved.array.activity));

    // Two polls with both works going on, the page's readings of their
    // start long over: a command a busy volume each.
    const from = logLength(folders.verboseLog);
    await page.waitForTimeout(6_500);
    // The log has a line for each command sent and one for its answer.
    const sent = readFileSync(folders.verboseLog).subarray(from).toString("utf8").split("\n")
        .filter(line => /PT\([0-9A-F]+\) Dir:/.test(line)).length;
    assert.ok(sent > 0 && sent <= 3 * volumes.length, `${sent} commands`);
    assert.deepEqual(problems, []);
});
