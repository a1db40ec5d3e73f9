// Two arrays chosen together on the default machine (made on slot 2 at the
// console) and deleted at once: the pane of the two offers "Delete the
// selected arrays", whose question left with No or Escape leaves that pane
// as it was, and whose Yes deletes both: the page names them, the tree draws
// slot 2 without arrays and the console lists none.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {defaultMachine, kLongWait, openOnMachine} from "./harness.mjs";
import {childIds, consoleOutput, controllers, openAction, visitTogether, waitUntilDrawn} from "./steps.mjs";

let browser, folders, arvo, page, problems;
before(async () => {
    ({folders, browser, arvo, page, problems} = await openOnMachine(defaultMachine()));
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

// The pane's device or devices, its heading, its actions, and the rows the
// tree marks chosen.
function chosen() {
    return {
        pane: document.getElementById("details").dataset.device,
        heading: document.querySelector("#details h2")?.innerText ?? "",
        actions: [...document.querySelectorAll("#operation-groups button")].map(button => button.textContent),
        rows: [...document.querySelectorAll('#tree [aria-selected="true"]')].map(row => row.dataset.id),
    };
}

test("arrays chosen together: No and Escape keep their pane, Yes deletes them all", {timeout: 300_000}, async () => {
    const [, slot2] = await controllers(page);
    const made = await consoleOutput(page, "ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1",
                                           "ctrl slot=2 create type=ld drives=2E:2:1,2E:2:2 raid=1");
    assert.doesNotMatch(made, /Error/, made);
    await waitUntilDrawn(page, id => document.querySelectorAll(
        `[role=treeitem][data-id="${CSS.escape(id)}"] [role=treeitem][data-type="TypeLogicalArray"]`).length, slot2,
                         count => count === 2);
    const arrays = await childIds(page, slot2, "TypeLogicalArray");
    await visitTogether(page, arrays);
    const selection = await page.evaluate(chosen);
    assert.deepEqual({pane: selection.pane, heading: selection.heading, rows: selection.rows},
                     {pane: arrays.join(","), heading: "2 devices selected", rows: arrays});
    assert.deepEqual(selection.actions, ["Delete the selected arrays"]);

    // Left without a change, by its No and by Escape: the pane of the two,
    // never the first array's own.
    for (const leave of ["No", "Escape"]) {
        await openAction(page, "STR_DELETE_SELECTED_ARRAYS");
        assert.equal((await page.locator("#operation-notes").innerText()).trim(),
                     "Deleting the array deletes all its logical drives. All their data is lost.");
        assert.deepEqual((await page.locator("#operation-buttons button").allInnerTexts()).map(t => t.trim()), ["No", "Yes"]);
        if (leave === "No")
            await page.locator('#operation-buttons button[data-action="Dismiss"]').click();
        else
            await page.keyboard.press("Escape");
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
        // The pane is drawn again once the page has gone.
        await page.waitForFunction(ids => document.getElementById("details").dataset.device === ids.join(",") &&
                                          document.querySelector("#operation-groups button") !== null, arrays,
                                   {timeout: kLongWait});
        assert.deepEqual(await page.evaluate(chosen), selection, `after ${leave}`);
    }

    await openAction(page, "STR_DELETE_SELECTED_ARRAYS");
    await page.locator('#operation-buttons button[data-action="Execute"]').click();
    await page.waitForFunction(() => /^Executed/.test(document.getElementById("operation-form").dataset.status),
                               null, {timeout: kLongWait});
    assert.equal(await page.locator("#operation-form").getAttribute("data-status"), "ExecutedDelete");
    assert.equal((await page.locator("#operation-notes").innerText()).trim(),
                 "These arrays were deleted, with all their logical drives:\nArray A\nArray B");
    await page.locator('#operation-buttons button[data-action="Dismiss"]').click();
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
    // Drawn as the controller has it: no array, and the controller chosen.
    await waitUntilDrawn(page, chosen, null, now => now.pane === slot2);
    assert.deepEqual(await childIds(page, slot2, "TypeLogicalArray"), []);
    assert.equal((await childIds(page, `${slot2}#STR_UNASSIGNED_DRIVES`, "TypePhysicalDrive")).length, 6);
    const config = await consoleOutput(page, "ctrl slot=2 show config");
    assert.doesNotMatch(config, /array [AB]/, config);
    assert.match(config, /physicaldrive 1I:1:1 .*\n.*physicaldrive 1I:1:2 /, config);
    assert.deepEqual(problems, []);
});
