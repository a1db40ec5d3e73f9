// The shipped machines as an administrator first meets them: every drive of
// the tree goes by the name the command line gives it and every drive the
// command line lists is in the tree, no enclosure's name says a word twice;
// the cache-use page says what its checks set and what the controller took;
// and a logical drive that reletters the arrays says so on the page.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {enterConsoleLine, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {adminMachine} from "./pagesweep.mjs";
import {control, leavePage, openOperationPage, submitPage} from "./steps.mjs";

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// One machine, started for the tests of its block and ended after them.
function onMachine(name) {
    const session = {};
    before(async () => {
        session.folders = adminMachine(name);
        session.arvo = startArvo(session.folders);
        ({page: session.page, problems: session.problems} = await openInterface(browser, await session.arvo.url));
    });
    after(async () => {
        await session.arvo?.stop(session.page);
        await session.page?.context().close();
        session.folders?.remove();
    });
    return session;
}

// Each array controller of the tree by its slot, with the names of the
// drives below it (the location a drive's label ends with) and the labels
// of its enclosures.
function readTree() {
    const controllers = new Map();
    for (const node of document.querySelectorAll('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]')) {
        const label = node.querySelector(":scope > .row .name").textContent;
        const labelsOf = type => [...node.querySelectorAll(`[role=treeitem][data-type="${type}"] > .row .name`)]
                                     .map(name => name.textContent);
        controllers.set(label.match(/slot (\S+)$/)[1], {
            drives: labelsOf("TypePhysicalDrive").map(l => l.match(/\(([^()]*)\)$/)?.[1] ?? l),
            enclosures: labelsOf("TypeStorageEnclosure"),
        });
    }
    return [...controllers];
}

// The lines run in the console, each with what it printed.
async function consoleOutputs(page, lines) {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    const outputs = [];
    for (const line of lines) {
        const before = (await page.locator("#console-output").textContent()).length;
        await enterConsoleLine(page, line);
        outputs.push((await page.locator("#console-output").textContent()).slice(before));
    }
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    return outputs;
}

const kDoubledWord = /\b(\w+) \1\b/i;

async function checkNames(session) {
    const {page, problems} = session;
    const tree = await page.evaluate(readTree);
    assert.ok(tree.length > 0);
    const listings = await consoleOutputs(page, tree.map(([slot]) => `ctrl slot=${slot} pd all show`));
    const unlisted = [];
    tree.forEach(([slot, {drives, enclosures}], i) => {
        const listed = [...listings[i].matchAll(/physicaldrive (\S+)/g)].map(m => m[1]);
        // What the command line lists, the tree shows under that name.
        assert.deepEqual(listed.filter(name => !drives.includes(name)), [], `slot ${slot}: ${drives.join(", ")}`);
        // A controller that must be mended first (its firmware, its cache)
        // lists no drive at all; its drives are the tree's alone.
        if (listed.length > 0)
            unlisted.push(...drives.filter(name => !listed.includes(name)).map(name => [slot, name]));
        for (const label of enclosures)
            assert.doesNotMatch(label, kDoubledWord, `slot ${slot}`);
    });
    // A drive of the tree that the listing leaves out is still known to the
    // command line by the tree's name.
    const shown = await consoleOutputs(page, unlisted.map(([slot, name]) => `ctrl slot=${slot} pd ${name} show status`));
    unlisted.forEach(([slot, name], i) => assert.ok(shown[i].includes(`physicaldrive ${name} (`), `slot ${slot}: ${shown[i]}`));
    assert.deepEqual(problems, []);
}

// The checks of the cache-use page, by logical drive label.
async function cacheChecks(page) {
    return control(page, "ATTR_NAME_UNIQUE_ID").locator("label.choice").evaluateAll(
        rows => rows.map(row => [row.textContent.trim(), row.querySelector("input").checked]));
}

describe("the default machine", () => {
    const session = onMachine("default.json");
    test("every drive has one name in the tree and on the command line", {timeout: 5 * kLongWait}, async () => {
        await checkNames(session);
    });
});

describe("the large machine", () => {
    const session = onMachine("large.json");
    let bigbox;
    before(async () => {
        bigbox = await session.page.locator('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]',
                                            {has: session.page.locator(":scope > .row", {hasText: /slot 8$/})})
                                   .getAttribute("data-id");
    });

    test("every drive has one name in the tree and on the command line", {timeout: 5 * kLongWait}, async () => {
        await checkNames(session);
    });

    test("the cache-use page's checks are the drives that use the cache, and its outcome says which do",
         {timeout: 5 * kLongWait}, async () => {
        const {page} = session;
        await openOperationPage(page, `${bigbox}:CM`, "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR");
        const checks = control(page, "ATTR_NAME_UNIQUE_ID");
        assert.equal((await checks.locator(":scope > legend").textContent()).trim(),
                     "Logical drives that use the controller cache");
        // Every logical drive of bigbox uses the cache (the one queued for
        // parity initialisation too), and the page says so.
        const before = await cacheChecks(page);
        assert.deepEqual(before.map(([, checked]) => checked), [true, true, true, true]);
        // Only Ledger keeps it.
        for (const [label] of before)
            await checks.locator("label.choice", {hasText: label}).locator("input").setChecked(label.endsWith("Ledger"));
        assert.deepEqual(await submitPage(page), {name: "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", status: "ExecutedWithMessage"});
        const outcome = await page.locator("#operation-notes").innerText();
        for (const [label] of before) {
            const said = label.endsWith("Ledger") ? `${label} uses the controller cache.`
                                                  : `${label} does not use the controller cache.`;
            assert.ok(outcome.includes(said), outcome);
        }
        assert.deepEqual(await rawKeys(page), []);
        await leavePage(page);
        // Opened again, the page starts from what the controller took.
        await openOperationPage(page, `${bigbox}:CM`, "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR");
        assert.deepEqual(await cacheChecks(page), before.map(([label]) => [label, label.endsWith("Ledger")]));
        await leavePage(page);
    });

    test("a logical drive that reletters the arrays says so", {timeout: 5 * kLongWait}, async () => {
        const {page} = session;
        // Array C's new drive takes number 0, below those of arrays A and B.
        await openOperationPage(page, `${bigbox},A:2`, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
        const done = await submitPage(page);
        assert.equal(done.status, "ExecutedWithMessage");
        const outcome = await page.locator("#operation-notes").innerText();
        assert.ok(outcome.includes("The logical drive was created."), outcome);
        assert.ok(outcome.includes("Creating this logical drive changed the letters of the arrays: its array is now array A."),
                  outcome);
        await page.locator('#operation-buttons button[data-action="Dismiss"]').click();
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
        assert.deepEqual(session.problems, []);
    });
});
