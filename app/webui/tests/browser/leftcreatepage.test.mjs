// "Create array" on free drives of slot 2 opens "Create logical drive" at
// once, the new array living in the library alone until its first logical
// drive is made. However that page is left without making one (the page
// reloaded, or another page opened in its place through the page's own
// calls and then dismissed), the tree drawn after the next poll holds the
// arrays and free drives that the console's `show config` lists, without a
// Refresh: on each free drive, on two chosen together, and beside arrays the
// console made. One page session: the array goes with its page, so each case
// starts from what the one before left.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {defaultMachine, kLongWait, openOnMachine} from "./harness.mjs";
import {consoleOutput, controllers, item, leavePage, openAction, pageShown, polls, visit, visitTogether} from "./steps.mjs";

let browser, folders, arvo, page, problems, slot2;
before(async () => {
    ({folders, browser, arvo, page, problems} = await openOnMachine(defaultMachine()));
    [, slot2] = await controllers(page);
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

// The letters of the arrays the tree draws below the controller, and the
// addresses of its free drives.
function drawnSlot(id) {
    const branch = document.querySelector(`#tree [role=treeitem][data-id="${CSS.escape(id)}"]`);
    const name = node => node.querySelector(":scope > .row .name").textContent;
    const arrays = [...branch.querySelectorAll('[role=treeitem][data-type="TypeLogicalArray"], [role=treeitem][data-type="TypeOrrinCacheArray"]')]
        .map(array => name(array).match(/Array ([A-Z]+)/)[1]);
    const group = branch.querySelector(`[role=treeitem][data-id="${CSS.escape(`${id}#STR_UNASSIGNED_DRIVES`)}"]`);
    const free = group ? [...group.querySelectorAll("[role=treeitem][data-type]")].map(drive => name(drive).match(/\(([^)]+)\)$/)[1]) : [];
    return {arrays, free};
}

async function listed() {
    const output = await consoleOutput(page, "ctrl slot=2 show config");
    const arrays = [...output.matchAll(/^ {3}array ([A-Z]+) /gm)].map(match => match[1]);
    const unassigned = output.split(/^ {3}unassigned$/m)[1] || "";
    const free = [...unassigned.matchAll(/physicaldrive (\S+)/g)].map(match => match[1]);
    return {arrays, free};
}

// Slot 2's free drives as the tree lists them, by address and id.
async function freeDrives() {
    return item(page, `${slot2}#STR_UNASSIGNED_DRIVES`).locator("[role=treeitem][data-type]").evaluateAll(nodes =>
        nodes.map(node => ({id: node.dataset.id, address: node.querySelector(":scope > .row .name").textContent.match(/\(([^)]+)\)$/)[1]})));
}

async function openCreateArray(drives) {
    if (drives.length === 1)
        await visit(page, drives[0].id);
    else
        await visitTogether(page, drives.map(drive => drive.id));
    await openAction(page, "OPERATION_WRITE_CREATE_ARRAY");
    assert.equal(await page.locator("#operation-form").getAttribute("data-page"), "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
}

const leaving = {
    async reload() {
        await page.reload();
        await page.waitForSelector("body[data-ready=true]", {timeout: kLongWait});
    },
    // What the pane's "Identify device" did behind the open page: the page's
    // own call for another operation's page, drawn in its place.
    async replaced(drives) {
        await page.evaluate(async id => {
            const {openOperation} = await import("./js/operations.js");
            await openOperation("OPERATION_WRITE_DEVICE_BLINK", id);
        }, drives[0].id);
        await page.waitForFunction(pageShown, null, {timeout: kLongWait});
        assert.equal(await page.locator("#operation-form").getAttribute("data-page"), "OPERATION_WRITE_DEVICE_BLINK");
        await leavePage(page);
    },
};

// Left, the page draws the tree at once or by the end of the next poll.
async function leaveAndCompare(what, drives, how) {
    await openCreateArray(drives);
    await leaving[how](drives);
    let drawn = await page.evaluate(drawnSlot, slot2);
    let shown = await listed();
    if (JSON.stringify(drawn) !== JSON.stringify(shown)) {
        await polls(page, 1);
        drawn = await page.evaluate(drawnSlot, slot2);
        shown = await listed();
    }
    assert.deepEqual(drawn, shown, `${what}, ${how}: the tree against show config`);
    return drawn;
}

test("a create page left by a reload or by another page leaves the tree as the console lists it", {timeout: 480_000}, async () => {
    const first = await freeDrives();
    assert.equal(first.length, 6);
    assert.deepEqual(await page.evaluate(drawnSlot, slot2), await listed());
    const cases = [
        ...first.map(drive => [drive.address, [drive], "reload"]),
        ["two drives together", first.slice(4), "reload"],
        ["one drive", first.slice(4, 5), "replaced"],
        ["two drives together", first.slice(4), "replaced"],
    ];
    for (const [what, drives, how] of cases)
        assert.deepEqual(await leaveAndCompare(what, drives, how), {arrays: [], free: first.map(drive => drive.address)}, what);

    // Beside arrays A and B, made at the console.
    await consoleOutput(page, "ctrl slot=2 create type=ld drives=1I:1:1 raid=0", "ctrl slot=2 create type=ld drives=1I:1:2 raid=0");
    await page.waitForFunction(id => document.querySelectorAll(`#tree [role=treeitem][data-id="${CSS.escape(id)}"] [data-type="TypeLogicalArray"]`).length === 2,
                               slot2, {timeout: kLongWait});
    const beside = await freeDrives();
    for (const how of ["reload", "replaced"])
        assert.deepEqual(await leaveAndCompare("beside arrays A and B", beside.slice(2, 3), how),
                         {arrays: ["A", "B"], free: beside.map(drive => drive.address)}, how);
    assert.deepEqual(problems, []);
});
