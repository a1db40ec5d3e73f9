// The default machine's first controller with Array B deleted at the
// console keeps Array A, one of whose logical drives is cached, and its
// caching array. Both chosen together and deleted: deleting Array A
// deletes the caching array first, in the same request, and the page names
// both as deleted, as the console's listing has it afterwards.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {defaultMachine, kLongWait, openOnMachine} from "./harness.mjs";
import {arraysListed, childIds, consoleOutput, controllers, item, openAction, visitTogether, waitUntilDrawn} from "./steps.mjs";

let browser, folders, arvo, page, problems;
before(async () => {
    ({folders, browser, arvo, page, problems} = await openOnMachine(defaultMachine()));
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

test("an array and the caching array it takes along, chosen together: both are named deleted", {timeout: 300_000}, async () => {
    const [slot1] = await controllers(page);
    const arraysOfSlot1 = id => [...document.querySelectorAll(
        `[role=treeitem][data-id="${CSS.escape(id)}"] [role=treeitem][data-type="TypeLogicalArray"] > .row .name`)]
        .map(name => name.textContent);
    const deleted = await consoleOutput(page, "ctrl slot=1 array B delete forced", "ctrl slot=1 show config");
    assert.doesNotMatch(deleted, /Error/, deleted);
    assert.deepEqual(arraysListed(deleted), ["array A", "OrrinCache Array B"], deleted);
    const names = await waitUntilDrawn(page, arraysOfSlot1, slot1, drawn => drawn.length === 2);
    assert.deepEqual(names, ["Array A (with spare)", "Caching Array B"]);

    await visitTogether(page, await childIds(page, slot1, "TypeLogicalArray"));
    await openAction(page, "STR_DELETE_SELECTED_ARRAYS");
    await page.locator('#operation-buttons button[data-action="Execute"]').click();
    await page.waitForFunction(() => /^Executed/.test(document.getElementById("operation-form").dataset.status),
                               null, {timeout: kLongWait});
    assert.equal(await page.locator("#operation-form").getAttribute("data-status"), "ExecutedDelete");
    const result = (await page.locator("#operation-notes").innerText()).trim();
    assert.equal(result, "These arrays were deleted, with all their logical drives:\nArray A (with spare)\nCaching Array B");
    await page.locator('#operation-buttons button[data-action="Dismiss"]').click();
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});

    // The controller lists none of them, nor any other array; the tree
    // draws it so.
    const config = await consoleOutput(page, "ctrl slot=1 show config");
    assert.deepEqual(arraysListed(config), [], config);
    await waitUntilDrawn(page, arraysOfSlot1, slot1, drawn => drawn.length === 0);
    assert.equal(await item(page, `${slot1}#STR_UNASSIGNED_DRIVES`).count(), 1);
    assert.deepEqual(problems, []);
});
