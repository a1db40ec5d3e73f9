// An administrator's session on the default machine, one program and one
// page throughout: the report is saved as its archive, no row of any device
// shows a key for its label, each decision is asked once with the safe
// answer first, the console's changes reach the tree, its report says what
// it does, and a page whose program has ended says so. Saves screenshots of
// the questions, a controller's rows and the page left without its program.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {tmpdir} from "node:os";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, freshFolders, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {childIds, closeConsole, controllers, item, openConsole, startOperation, visit} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const kBuildFolder = process.env.VW_BUILD_DIR || tmpdir();
// A display-string key where words belong.
const kKeyShape = /^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$/;

function screenshot(page, name) {
    return page.screenshot({path: join(kBuildFolder, name)});
}

async function openOperation(page, device, operation) {
    await visit(page, device);
    await startOperation(page, operation);
    await page.waitForSelector(`#operation-form[data-page="${operation}"] #operation-buttons button`, {timeout: kLongWait});
}

// What a question offers: its answers in order, the default and the focus.
function answers(page, buttons) {
    return page.locator(buttons).evaluate(box => ({
        order: [...box.querySelectorAll("button")].map(b => b.textContent),
        default: box.querySelector("button.default")?.textContent,
        focused: box.contains(document.activeElement) ? document.activeElement.textContent : null,
    }));
}

describe("an administrator's session on the default machine", () => {
    let browser, arvo, folders, page, problems, firstController, secondController;
    before(async () => {
        browser = await launchBrowser();
        folders = freshFolders();
        const machine = JSON.parse(readFileSync(join(here, "../../../../platform/sim/machines/default.json"), "utf8"));
        machine.administrator = true;
        folders.machine = join(folders.root, "administrator.json");
        writeFileSync(folders.machine, JSON.stringify(machine));
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
        [firstController, secondController] = await controllers(page);
    });
    after(async () => {
        await browser?.close();
        await arvo?.stop();
        folders?.remove();
    });

    test("the report's download saves the archive under its name", async () => {
        await page.click("#report-button");
        await page.waitForSelector("#report-save:not([hidden])", {timeout: 4 * kLongWait});
        const [download] = await Promise.all([page.waitForEvent("download", {timeout: kLongWait}),
                                              page.click("#report-download")]);
        assert.equal(download.suggestedFilename(), "KDXReport.zip");
        const saved = readFileSync(await download.path());
        assert.ok(saved.length > 1000, `${saved.length} bytes`);
        assert.equal(saved.subarray(0, 4).toString("latin1"), "PK\x03\x04");
        await page.click("#report-close");
        assert.deepEqual(problems, []);
    });

    test("every device's rows are labelled in words", async () => {
        const devices = await page.locator("#tree [role=treeitem][data-type]").evaluateAll(nodes => nodes.map(n => n.dataset.id));
        assert.ok(devices.length > 40, `${devices.length} devices`);
        const keys = [];
        for (const id of devices) {
            await visit(page, id);
            const labels = await page.locator("#details th").allInnerTexts();
            keys.push(...labels.map(label => label.trim()).filter(label => kKeyShape.test(label)).map(label => `${id}: ${label}`));
            if (id === firstController)
                await screenshot(page, "browser-controller-rows.png");
        }
        assert.deepEqual(keys, []);
        assert.deepEqual(problems, []);
    });

    test("a console-made logical drive reaches the tree; extend asks once, apart from its notes", async () => {
        await visit(page, secondController);
        await openConsole(page);
        await enterConsoleLine(page, "ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1 size=100000");
        assert.doesNotMatch(await page.locator("#console-output").textContent(), /Error/);
        await closeConsole(page);
        // Without a Refresh: the tree is read again once the command ends.
        const array = item(page, secondController).locator('[role=treeitem][data-type="TypeLogicalArray"]');
        await array.first().waitFor({state: "attached", timeout: kLongWait});
        const [logicalDrive] = await childIds(page, await array.first().getAttribute("data-id"), "TypeLogicalDrive");
        assert.ok(logicalDrive);

        await openOperation(page, logicalDrive, "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE");
        await page.locator("#operation-controls button", {hasText: "Maximum"}).click();
        await page.locator("#operation-buttons button.default").click();
        await page.waitForSelector("#operation-form .question", {timeout: kLongWait});
        const question = await page.locator("#operation-form .question").innerText();
        assert.equal(question.match(/continue\?/gi)?.length, 1, question);
        assert.equal(await page.locator("#operation-notes .question").count(), 0);
        assert.deepEqual(await answers(page, "#operation-buttons"), {order: ["No", "Yes"], default: "No", focused: "No"});
        assert.deepEqual(await rawKeys(page), []);
        await screenshot(page, "browser-extend-question.png");
        // Enter answers the focused No: the page is back as it was.
        await page.keyboard.press("Enter");
        await page.waitForSelector("#operation-form .question", {state: "detached", timeout: kLongWait});
        await page.keyboard.press("Escape");
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
        assert.deepEqual(problems, []);
    });

    test("a delete is asked once, with No first and the default", async () => {
        const [array] = await childIds(page, secondController, "TypeLogicalArray");
        const [logicalDrive] = await childIds(page, array, "TypeLogicalDrive");
        await openOperation(page, logicalDrive, "OPERATION_WRITE_DELETE_LOGICAL_DRIVE");
        assert.deepEqual(await answers(page, "#operation-buttons"), {order: ["No", "Yes"], default: "No", focused: "No"});
        // Every question the page shows from here on is counted.
        await page.evaluate(() => {
            window.questionsAsked = 0;
            new MutationObserver(records => {
                for (const record of records)
                    for (const node of record.addedNodes)
                        if (node.classList?.contains("question"))
                            ++window.questionsAsked;
            }).observe(document.getElementById("operation-form"), {childList: true, subtree: true});
        });
        await page.locator('#operation-buttons button[data-action="Execute"]').click();
        await page.waitForSelector('#operation-form[data-status^="Executed"]', {timeout: kLongWait});
        assert.equal(await page.evaluate(() => window.questionsAsked), 0);
        assert.match(await page.locator("#operation-notes").innerText(), /deleted/i);
        await page.locator("#operation-buttons button.default").click();
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
        await page.waitForFunction(id => !document.querySelector(`[data-id="${CSS.escape(id)}"]`), logicalDrive, {timeout: kLongWait});
    });

    test("the console's delete question: No first and focused, Enter keeps the drive, Yes deletes it", async () => {
        const logicalDrives = () => page.locator(`[data-id="${firstController}"] [role=treeitem][data-type=TypeLogicalDrive]`).count();
        const before = await logicalDrives();
        await openConsole(page);
        await enterConsoleLine(page, "ctrl slot=1 ld 5 delete");
        await page.waitForSelector("#console-confirm:not([hidden])", {timeout: kLongWait});
        assert.deepEqual(await answers(page, "#console-confirm"), {order: ["No", "Yes"], default: "No", focused: "No"});
        await screenshot(page, "browser-console-question.png");
        await page.keyboard.press("Enter");
        await page.waitForSelector("#console-form:not([hidden])", {timeout: kLongWait});
        assert.match(await page.locator("#console-output").textContent(), /\(y\/n\) n\n/);
        // The refusal says what it was, and claims nothing more.
        await page.waitForFunction(() => document.getElementById("console-output").textContent.endsWith("(y/n) n\nDeclined.\n"),
                                   null, {timeout: kLongWait});

        await enterConsoleLine(page, "ctrl slot=1 ld 5 delete");
        await page.waitForSelector("#console-confirm:not([hidden])", {timeout: kLongWait});
        await page.click("#console-yes");
        await page.waitForSelector("#console-form:not([hidden])", {timeout: kLongWait});
        await closeConsole(page);
        // At once, although the tree was read moments ago.
        await page.waitForFunction(([id, count]) =>
            document.querySelectorAll(`[data-id="${CSS.escape(id)}"] [role=treeitem][data-type=TypeLogicalDrive]`).length === count - 1,
            [firstController, before], {timeout: kLongWait});
        assert.deepEqual(problems, []);
    });

    test("diag in the console names what it asks for and shows that it works", async () => {
        await openConsole(page);
        await enterConsoleLine(page, "ctrl slot=1 diag");
        assert.match(await page.locator("#console-output").textContent(), /Name of the report archive:\n$/);
        assert.equal(await page.locator("#console-label").textContent(), "File name");
        // While the report is made, the console says so and its bar runs.
        let working = null;
        await page.route("**/ContinueCLICommand.json", async route => {
            working = await page.evaluate(() => ({
                bar: !document.getElementById("console-working").hidden,
                text: document.getElementById("console-output").textContent.split("\n").slice(-3),
            }));
            await route.continue();
        });
        await page.fill("#console-line", "slot1.zip");
        await page.press("#console-line", "Enter");
        await page.waitForSelector("#console-file:not([hidden])", {timeout: 4 * kLongWait});
        await page.unrouteAll();
        assert.deepEqual(working, {bar: true, text: ["slot1.zip", "Generating the report...", ""]});
        assert.equal(await page.locator("#console-working").isHidden(), true);
        assert.equal(await page.locator("#console-download").getAttribute("download"), "slot1.zip");
        await closeConsole(page);
        assert.deepEqual(problems, []);
    });

    test("once the program has ended, a click says so and shows no stale details", async () => {
        await visit(page, firstController);
        await arvo.stop();
        await item(page, secondController).locator(":scope > .row").click();
        await page.waitForSelector("#banner:not([hidden])", {timeout: kLongWait});
        // Reloading cannot reach a new start: the banner sends the user to
        // the address that start gives.
        assert.match(await page.locator("#banner").innerText(), /does not answer\. .*start it again and open the address it prints or opens/);
        assert.equal(await page.locator("#details").evaluate(node => node.dataset.device), "");
        assert.equal(await page.locator("#details h2").count(), 0);
        assert.equal(await page.locator("#operations").isHidden(), true);
        await screenshot(page, "browser-program-ended.png");
        assert.deepEqual(problems, []);
    });
});
