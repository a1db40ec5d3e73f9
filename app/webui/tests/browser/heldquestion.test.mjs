// The default machine's first controller: Array A (with spare), one of whose
// logical drives is cached, Array B and Caching Array C. Array A and Array B
// are chosen together and "Delete the selected arrays" asks its question;
// while it is open, the console's lines delete Array B and list the
// controller, which reads it again (sent as the page's console sends them:
// the question holds the keyboard, so the Console button cannot be
// pressed). Yes deletes Array A, which takes the caching array
// along, and the result names every array that went by the names the
// question showed, as the console's listing has it before and after.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {defaultMachine, kLongWait, openOnMachine} from "./harness.mjs";
import {arraysListed, childIds, consoleOutput, controllers, openAction, visit, visitTogether} from "./steps.mjs";

let browser, folders, arvo, page, problems;
before(async () => {
    ({folders, browser, arvo, page, problems} = await openOnMachine(defaultMachine()));
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

test("an array chosen and deleted at the console under the open question is said to have gone before Yes",
     {timeout: 300_000}, async () => {
    const [slot1] = await controllers(page);
    const listed = await consoleOutput(page, "ctrl slot=1 show config");
    assert.deepEqual(arraysListed(listed), ["array A", "array B", "OrrinCache Array C"], listed);

    const [arrayA, arrayB] = await childIds(page, slot1, "TypeLogicalArray");
    await visitTogether(page, [arrayA, arrayB]);
    await openAction(page, "STR_DELETE_SELECTED_ARRAYS");
    // The delete, then a listing that reads the controller again.
    const typed = await page.evaluate(async lines => {
        const {callRaw, exclusive} = await import("/js/rpc.js");
        const answers = [];
        for (const line of lines)
            answers.push(await exclusive(() => callRaw("BeginCLICommand", [line], {allowFailure: true})));
        return answers;
    }, ["ctrl slot=1 array B delete forced", "ctrl slot=1 show config"]);
    assert.equal(typed[0].ChangeSent, true, JSON.stringify(typed[0]));
    assert.deepEqual(arraysListed(typed[1].OutputBuffer), ["array A", "OrrinCache Array B"], typed[1].OutputBuffer);

    await page.locator('#operation-buttons button[data-action="Execute"]').click();
    await page.waitForFunction(() => /^Executed/.test(document.getElementById("operation-form").dataset.status),
                               null, {timeout: kLongWait});
    const result = (await page.locator("#operation-notes").innerText()).trim();
    assert.equal(result, [
        "These arrays were deleted, with all their logical drives:", "Array A (with spare)",
        "The controller also deleted these arrays, which were not chosen, with all their logical drives:",
        "Caching Array C",
        "These arrays had already been deleted, at the console or by another program, before you answered Yes:",
        "Array B"].join("\n"));
    assert.doesNotMatch(result, /LABEL|AC:|A:\d/);
    assert.equal(await page.locator("#operation-form").getAttribute("data-status"), "ExecutedDelete");
    await page.locator('#operation-buttons button[data-action="Dismiss"]').click();
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});

    const config = await consoleOutput(page, "ctrl slot=1 show config");
    assert.deepEqual(arraysListed(config), [], config);
    assert.deepEqual(problems, []);
});

// Slot 1 of a machine with Arrays A, B and C, each with one logical drive:
// "Delete array" on Array B asks its question, and while it is open the
// console deletes Array B, so that the controller names the old C "Array B".
// Yes deletes nothing: it says Array B had gone, and the old C stays.
test("a single array deleted at the console under its open question: Yes deletes nothing else", {timeout: 300_000}, async () => {
    const machine = JSON.parse(readFileSync(join(dirname(fileURLToPath(import.meta.url)), "../data/three_arrays.json"), "utf8"));
    const own = await openOnMachine({...machine, administrator: true});
    try {
        const [slot1] = await controllers(own.page);
        const before = await consoleOutput(own.page, "ctrl slot=1 show config");
        assert.deepEqual(arraysListed(before), ["array A", "array B", "array C"], before);
        const drivesOf = config => [...config.matchAll(/logicaldrive (\d+) /g)].map(match => match[1]);
        assert.deepEqual(drivesOf(before), ["1", "2", "3"], before);

        const [, arrayB] = await childIds(own.page, slot1, "TypeLogicalArray");
        await visit(own.page, arrayB);
        // The page is its question.
        await openAction(own.page, "OPERATION_WRITE_DELETE_ARRAY");
        assert.deepEqual((await own.page.locator("#operation-buttons button").allInnerTexts()).map(t => t.trim()), ["No", "Yes"]);
        const typed = await own.page.evaluate(async line => {
            const {callRaw, exclusive} = await import("/js/rpc.js");
            return exclusive(() => callRaw("BeginCLICommand", [line], {allowFailure: true}));
        }, "ctrl slot=1 array B delete forced");
        assert.equal(typed.ChangeSent, true, JSON.stringify(typed));

        await own.page.locator('#operation-buttons button[data-action="Execute"]').click();
        await own.page.waitForFunction(() => /^Executed/.test(document.getElementById("operation-form").dataset.status),
                                       null, {timeout: kLongWait});
        assert.equal((await own.page.locator("#operation-notes").innerText()).trim(),
                     "Array B had already been deleted, at the console or by another program, before you answered Yes: nothing was deleted.");
        await own.page.keyboard.press("Escape");
        await own.page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});

        // The console's delete took Logical Drive 2; the old C keeps its own.
        const after = await consoleOutput(own.page, "ctrl slot=1 show config");
        assert.deepEqual(arraysListed(after), ["array A", "array B"], after);
        assert.deepEqual(drivesOf(after), ["1", "3"], after);
        assert.deepEqual(own.problems, []);
    } finally {
        await own.arvo?.stop(own.page);
        await own.browser?.close();
        own.folders?.remove();
    }
});
