// The browser interface against the desktop program on the default machine,
// in headless Chromium.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {join} from "node:path";
import {tmpdir} from "node:os";
import {freshFolders, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {childIds, controllers, item, startOperation, submitPage, summaryRow, visit} from "./steps.mjs";

const kScreenshot = join(process.env.VW_BUILD_DIR || tmpdir(), "browser-main-view.png");

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// One program and one page for a test; the program ends with the test.
async function session(folders = freshFolders()) {
    const arvo = startArvo(folders);
    const {page, problems} = await openInterface(browser, await arvo.url);
    return {
        page, problems, folders,
        async end({keepFolders = false} = {}) {
            const ended = await arvo.stop(page);
            await page.context().close();
            if (!keepFolders)
                folders.remove();
            return ended;
        },
    };
}

describe("one program on the default machine", () => {
    let page, problems, end, firstController, secondController;
    before(async () => {
        ({page, problems, end} = await session());
        [firstController, secondController] = await controllers(page);
    });
    after(async () => {
        assert.deepEqual(problems, []);
        // The interface's exit ends the program cleanly (sanitizers included).
        assert.deepEqual(await end(), {code: 0, signal: null});
    });

    test("main view: the tree, a logical drive's pane, texts everywhere", async () => {
        // Both controllers, the host bus adapter, what hangs below them.
        const roots = await page.locator("#tree > [role=treeitem]").evaluateAll(nodes => nodes.map(n => n.dataset.type));
        assert.deepEqual(roots.filter(t => t === "TypeOrrinArrayController").length, 2);
        assert.ok(roots.includes("TypeHostBusAdapter"));
        const arrays = await childIds(page, firstController, "TypeLogicalArray");
        assert.ok(arrays.length >= 2, `arrays: ${arrays}`);
        const logicalDrives = await childIds(page, arrays[0], "TypeLogicalDrive");
        assert.ok(logicalDrives.length >= 1);
        assert.ok((await childIds(page, arrays[0], "TypePhysicalDrive")).length >= 2);
        assert.equal((await childIds(page, firstController, "TypeTapeDrive")).length, 1);
        assert.deepEqual(await childIds(page, secondController, "TypeLogicalArray"), []);
        const unassigned = item(page, `${secondController}#STR_UNASSIGNED_DRIVES`);
        assert.ok((await unassigned.locator("[role=treeitem]").count()) >= 2);

        // A logical drive shows its RAID level and size.
        await visit(page, logicalDrives[0]);
        assert.match(await summaryRow(page, "RAID level"), /^RAID \d+/);
        assert.match(await summaryRow(page, "Size"), /\d GiB/);
        await page.screenshot({path: kScreenshot});

        // Every kind of device, and an operation page, in words.
        const visited = [logicalDrives[0]];
        const firstOfEachType = await page.locator("[role=treeitem][data-type]").evaluateAll(nodes => {
            const seen = new Map();
            for (const node of nodes)
                if (!seen.has(node.dataset.type))
                    seen.set(node.dataset.type, node.dataset.id);
            return [...seen.values()];
        });
        for (const id of firstOfEachType) {
            await visit(page, id);
            visited.push(id);
            assert.deepEqual(await rawKeys(page), [], `untranslated keys on the pane of ${id}`);
        }
        await visit(page, secondController);
        await startOperation(page, "OPERATION_WRITE_CREATE_ARRAY");
        await page.waitForSelector('#operation-form[data-page="OPERATION_WRITE_CREATE_ARRAY"] fieldset', {timeout: kLongWait});
        assert.deepEqual(await rawKeys(page), [], "untranslated keys on the create-array page");
        await page.keyboard.press("Escape");
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
    });

    test("library texts enter the page as text; layout keys become breaks and lists", async () => {
        const shape = await page.evaluate(async () => {
            const {messageLines} = await import("/js/dom.js");
            const box = document.createElement("div");
            box.append(messageLines(["<img src=x onerror=\"window.injected=1\">", "STR_BREAK", "HTML_BEGIN_UL", "a", "b", "HTML_END_UL"]));
            return {images: box.querySelectorAll("img").length, breaks: box.querySelectorAll("br").length,
                    items: [...box.querySelectorAll("li")].map(li => li.textContent), text: box.firstChild.textContent};
        });
        assert.deepEqual(shape, {images: 0, breaks: 1, items: ["a", "b"], text: "<img src=x onerror=\"window.injected=1\">"});
    });

    test("a rebuild's percentage, a failing drive's message, the encryption dashboard", async () => {
        const rebuilding = page.locator("[role=treeitem][data-type=TypeLogicalDrive]", {has: page.locator(":scope > .row > .activity", {hasText: /Rebuilding \d+(\.\d+)?%/})});
        assert.equal(await rebuilding.count(), 1);
        await visit(page, await rebuilding.getAttribute("data-id"));
        assert.match(await page.locator("#details .progress .percent").textContent(), /^\d+(\.\d+)?%$/);
        await visit(page, firstController);
        assert.match(await page.locator("#details .messages").innerText(), /predictive failure/i);
        const encryption = await childIds(page, secondController, "TypeEncryptionManager");
        assert.equal(encryption.length, 1);
        await visit(page, encryption[0]);
        assert.ok(await page.locator("#details .dashboard h3").count() > 0);
        assert.deepEqual(await rawKeys(page), []);
    });

    test("refresh reads the tree again and keeps the selected device", async () => {
        await visit(page, secondController);
        await page.locator("#tree > [role=treeitem]").evaluateAll(nodes => nodes.forEach(n => n.setAttribute("data-old", "")));
        await page.click("#refresh-button");
        await page.waitForSelector("#tree > [role=treeitem]:not([data-old])", {timeout: kLongWait});
        await page.waitForFunction(id => document.getElementById("details").dataset.device === id, secondController, {timeout: kLongWait});
        assert.equal(await item(page, secondController).getAttribute("aria-selected"), "true");
        assert.ok((await childIds(page, firstController, "TypeLogicalDrive")).length >= 5);
    });

    test("keyboard: arrows move through the tree, Enter selects", async () => {
        await page.locator(`[data-id="${firstController}"]`).focus();
        assert.equal(await page.evaluate(() => document.activeElement.dataset.id), firstController);
        await page.keyboard.press("ArrowDown");
        const focused = await page.evaluate(() => document.activeElement.dataset.id);
        assert.notEqual(focused, firstController);
        await page.keyboard.press("Enter");
        await page.waitForFunction(id => document.getElementById("details").dataset.device === id, focused, {timeout: kLongWait});
        // Left folds an open branch, then goes to its parent.
        await page.keyboard.press("ArrowLeft");
        assert.equal(await item(page, focused).getAttribute("aria-expanded"), "false");
        await page.keyboard.press("ArrowLeft");
        assert.equal(await page.evaluate(() => document.activeElement.dataset.id), firstController);
        await page.keyboard.press("ArrowLeft");
        assert.equal(await item(page, firstController).getAttribute("aria-expanded"), "false");
        assert.equal(await item(page, focused).isVisible(), false);
    });
});

test("creating an array and a logical drive, kept across a restart", async () => {
    const folders = freshFolders();
    const first = await session(folders);
    let created;
    try {
        const {page} = first;
        const [, secondController] = await controllers(page);
        await visit(page, secondController);
        await startOperation(page, "OPERATION_WRITE_CREATE_ARRAY");
        await page.waitForSelector('#operation-form[data-page="OPERATION_WRITE_CREATE_ARRAY"] fieldset', {timeout: kLongWait});
        // Two drives of the interface offered first.
        const drives = page.locator("#operation-controls .device-list label:not([hidden]) input");
        await drives.nth(0).check();
        await drives.nth(1).check();
        assert.equal((await submitPage(page)).name, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
        const raid1 = page.locator('#operation-controls input[value="ATTR_VALUE_RAID_1"]');
        if (await raid1.count() > 0)
            await raid1.check();
        const result = await submitPage(page);
        assert.equal(result.status, "ExecutedWithMessage");
        assert.match(await page.locator("#operation-notes").innerText(), /The logical drive was created/);
        assert.deepEqual(await rawKeys(page), []);
        await page.locator('#operation-buttons button[data-action="Dismiss"], #operation-buttons button[data-action="Refresh"]').last().click();
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
        // The tree is read again once the page closes.
        await item(page, secondController).locator('[role=treeitem][data-type="TypeLogicalArray"]').first()
            .waitFor({state: "attached", timeout: kLongWait});
        const arrays = await childIds(page, secondController, "TypeLogicalArray");
        assert.equal(arrays.length, 1);
        created = await childIds(page, arrays[0], "TypeLogicalDrive");
        assert.equal(created.length, 1);
        await visit(page, created[0]);
        assert.match(await summaryRow(page, "RAID level"), /^RAID/);
    } finally {
        await first.end({keepFolders: true});
    }
    // The simulated controller kept its new configuration.
    const second = await session(folders);
    try {
        const [, secondController] = await controllers(second.page);
        const arrays = await childIds(second.page, secondController, "TypeLogicalArray");
        assert.equal(arrays.length, 1);
        assert.deepEqual(await childIds(second.page, arrays[0], "TypeLogicalDrive"), created);
    } finally {
        await second.end();
    }
});
