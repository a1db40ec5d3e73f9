// A form that comes back refused with its controls is still a form: on a
// controller that builds no parity volumes, a mirrored array offered an odd
// count of drives is refused with words saying what to change; the count
// corrected, the form's OK sends its values and the array grows, as the
// console's listing shows. An operation page also opens with the keyboard
// on the value chosen in its first choice, not on the choice's first value.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";
import {adminMachine} from "./pagesweep.mjs";
import {consoleOutput, controllers, item, leavePage, nextPage, openOperationPage, submitPage} from "./steps.mjs";

const kMachine = "app/webui/tests/data/mirror_no_parity.json";
const kManageDataDrives = "OPERATION_WRITE_MANAGE_DATA_DRIVES";
const kEvenRequired = "A mirrored array grows by pairs: select an even number of drives.";

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// A fresh machine for each case: the array that grows is busy afterwards.
async function onFreshMachine(use) {
    const folders = adminMachine(kMachine);
    const arvo = startArvo(folders);
    const {page, problems} = await openInterface(browser, await arvo.url);
    try {
        await use(page);
        assert.deepEqual(problems, []);
    } finally {
        await arvo.stop(page);
        await page.context().close();
        folders.remove();
    }
}

async function arrayA(page) {
    const [controller] = await controllers(page);
    return item(page, controller).locator('[role=treeitem][data-type="TypeLogicalArray"]', {hasText: "Array A"}).first()
        .getAttribute("data-id");
}

// Presses OK and waits for its answer, answering the question it asks; a
// submission that the page left unchanged gives that page.
async function submitAnswered(page) {
    const answered = page.waitForResponse(response => response.url().endsWith("/ExecuteOperation.json"), {timeout: kLongWait});
    await page.locator("#operation-buttons button.default").click();
    await answered;
    await page.waitForSelector('#operation-form[aria-busy="false"]', {timeout: kLongWait});
    const shown = await page.locator("#operation-form").evaluate(form => ({name: form.dataset.page, status: form.dataset.status}));
    return await page.locator("[data-action=confirm-yes]").count() > 0 ? nextPage(page, shown) : shown;
}

// The drive of the visible list, by its place.
function driveRow(page, bay) {
    return page.locator('#operation-controls fieldset[data-type="DriveSelector"]:visible label.choice:visible', {hasText: `(${bay})`});
}

test("an odd count of drives added to a mirror is refused, and the count corrected grows the array", {timeout: 600_000}, async () => {
    await onFreshMachine(async page => {
        const opened = await openOperationPage(page, await arrayA(page), kManageDataDrives);
        assert.equal(opened.name, kManageDataDrives, await page.locator("#operation-notes").innerText());
        const sent = [];
        page.on("request", request => {
            if (request.url().endsWith("/ExecuteOperation.json"))
                sent.push(decodeURIComponent(request.postData() || ""));
        });

        await driveRow(page, "1I:1:3").click();
        const refused = await submitPage(page);
        assert.equal(refused.name, kManageDataDrives);
        assert.match(await page.locator("#operation-notes").innerText(), new RegExp(kEvenRequired.replace(/[.:]/g, "\\$&")));
        // The refusal keeps what was checked.
        assert.equal(await driveRow(page, "1I:1:3").locator("input").isChecked(), true);

        await driveRow(page, "1I:1:4").click();
        const done = await submitAnswered(page);
        const notes = await page.locator("#operation-notes").innerText();
        assert.match(done.status, /^Executed/, notes);
        assert.notEqual(done.status, "ExecutedWithError", notes);
        // The second OK sent the form's values, the drives checked among
        // them, and no button of its own.
        const again = sent[1] ?? "";
        assert.doesNotMatch(again, /\bButton\b/, again);
        assert.equal((again.match(/PD:\d+/g) || []).length, 2, again);
        await leavePage(page);

        const config = await consoleOutput(page, "ctrl slot=1 show config");
        const arrayBlock = config.split(/^ {3}(?=array |unassigned)/m).find(block => block.startsWith("array A")) || "";
        for (const bay of ["1I:1:1", "1I:1:2", "1I:1:3", "1I:1:4"])
            assert.match(arrayBlock, new RegExp(`physicaldrive ${bay} `), config);
        for (const number of [1, 2])
            assert.match(arrayBlock, new RegExp(`logicaldrive ${number} \\([^)]*RAID 1\\+0`), config);
    });
});

test("an operation page opens with the keyboard on the value chosen in its first choice", {timeout: 600_000}, async () => {
    await onFreshMachine(async page => {
        const opened = await openOperationPage(page, await arrayA(page), "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
        assert.equal(opened.name, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
        const focused = await page.evaluate(() => {
            const active = document.activeElement;
            const first = document.querySelector("#operation-controls fieldset:not([hidden]) input[type=radio]");
            return {type: active?.type, checked: active?.checked, name: active?.name, firstName: first?.name, firstChecked: first?.checked};
        });
        // A preset other than the first value shows the fault.
        assert.equal(focused.firstChecked, false, JSON.stringify(focused));
        assert.deepEqual({type: focused.type, checked: focused.checked, name: focused.name},
                         {type: "radio", checked: true, name: focused.firstName});
        // A Space then keeps the preset.
        const chosen = await page.evaluate(() => document.activeElement.value);
        await page.keyboard.press("Space");
        assert.equal(await page.evaluate(name => document.querySelector(
            `#operation-controls input[type=radio][name="${CSS.escape(name)}"]:checked`).value, focused.name), chosen);
        await leavePage(page);
    });
});
