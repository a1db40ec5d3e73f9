// On the default machine, the operation pages that name devices and say what
// they did: boot volumes, a caching logical drive and its array's status, the
// encryption set-up (its custom set-up run through its question and
// agreement), erasing and lighting drives, the surface analysis delay.
// (Every page of every device, submitted as preset, is
// defaultmachinepages.test.mjs.)
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {pbkdf2Sync} from "node:crypto";
import {readdirSync, readFileSync} from "node:fs";
import {join} from "node:path";
import {enterConsoleLine, kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";
import {adminMachine, faultsOfPage, kDeviceId, leave} from "./pagesweep.mjs";
import {childIds, controllers, openAction, submitPage, visit} from "./steps.mjs";

async function openOperation(page, device, operation) {
    await visit(page, device);
    await openAction(page, operation);
}

function notesText(page) {
    return page.locator("#operation-notes").innerText();
}

// The texts of the choices a control offers, the hidden ones too.
function choiceTexts(page, name) {
    return page.locator(`#operation-controls fieldset[data-name="${name}"] label.choice`).evaluateAll(
        labels => labels.map(l => l.textContent.trim()));
}

// The digests of the named secret in the machine's saved state.
function savedDigests(folders, name) {
    const file = readdirSync(folders.state).find(n => /^sim-.*\.state\.json$/.test(n));
    const digests = [];
    JSON.parse(readFileSync(join(folders.state, file), "utf8"), (key, value) => {
        if (key === name && value)
            digests.push(value);
        return value;
    });
    return digests;
}

// Whether the text is the one a "pbkdf2-sha256$iterations$salt$digest" was
// made of.
function digestOf(digest, text) {
    const [, iterations, salt, expected] = digest.split("$");
    return pbkdf2Sync(text, Buffer.from(salt, "hex"), Number(iterations), 32, "sha256").toString("hex") === expected;
}

// Waits for the question or agreement the page asks, answers it with its
// second button (Yes, Accept), and waits for what follows: the next
// question, or the page's outcome. Gives the question and the answer.
async function answerYes(page) {
    const question = page.locator("#operation-form .question");
    await question.waitFor({timeout: kLongWait});
    const asked = await question.innerText();
    const yes = page.locator("[data-action=confirm-yes]");
    const answer = await yes.innerText();
    await yes.click();
    await page.waitForFunction(previous => {
        const form = document.getElementById("operation-form");
        const next = form.querySelector(".question");
        return form.getAttribute("aria-busy") === "false" &&
               (next ? next.innerText !== previous
                     : /^Executed/.test(form.dataset.status) || form.querySelector(".validation") !== null);
    }, asked, {timeout: kLongWait});
    return {asked, answer};
}

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

describe("the default machine", () => {
    let folders, arvo, page, problems, firstController, secondController;
    before(async () => {
        folders = adminMachine("default.json");
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
        [firstController, secondController] = await controllers(page);
    });
    after(async () => {
        await arvo?.stop(page);
        await page?.context().close();
        folders?.remove();
    });

    test("set boot volume offers the logical drives by their names", async () => {
        await openOperation(page, firstController, "OPERATION_WRITE_SET_BOOT_VOLUME");
        const volumes = await choiceTexts(page, "ATTR_NAME_UNIQUE_ID");
        assert.ok(volumes.some(v => /^Logical Drive 1 – System \(identifier [0-9A-F]{32}\)$/.test(v)), volumes.join(" / "));
        assert.match(await notesText(page), /legacy BIOS/);
        await leave(page, "boot volume");
    });

    test("the surface analysis delay is set in seconds, the unit of the details, and kept to the tenth", async () => {
        const delay = '#operation-controls fieldset[data-name="ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"]';
        await openOperation(page, firstController, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS");
        // Kept in tenths of a second: 3 on this controller.
        assert.equal(await page.locator(`${delay} output`).innerText(), "0.3 seconds");
        assert.equal(await page.locator(`${delay} .limit`).innerText(), "From 0 seconds to 30 seconds");
        await page.locator(`${delay} input`).fill("2.5");
        assert.match((await submitPage(page)).status, /^Executed/);
        await leave(page, "controller parameters");
        // The details, read again after the change, give whole seconds.
        await visit(page, firstController);
        await page.waitForFunction(() => [...document.querySelectorAll("#details tr")].some(
            row => row.querySelector("th")?.textContent.trim() === "Surface scan delay" &&
                   row.querySelector("td")?.textContent.trim() === "2 seconds"), null, {timeout: kLongWait});
        await openOperation(page, firstController, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS");
        assert.equal(await page.locator(`${delay} output`).innerText(), "2.5 seconds");
        await leave(page, "controller parameters");
    });

    test("encryption not set up: the page offers its set-up and says so", async () => {
        const [manager] = await childIds(page, secondController, "TypeEncryptionManager");
        await visit(page, manager);
        const overview = await page.locator("#details .dashboard").innerText();
        assert.doesNotMatch(overview, /select the controller/);
        assert.match(overview, /Set up encryption below/);
        await openAction(page, "OPERATION_WRITE_SET_ENCRYPTION_MODE", "#details");
        assert.equal(await page.locator("#operation-form").getAttribute("data-page"), "OPERATION_WRITE_SET_ENCRYPTION_MODE");
        assert.deepEqual(await faultsOfPage(page, "set-up"), []);
        await leave(page, "set-up");
    });

    test("erasing an unassigned drive speaks of the drive, not of a logical drive", async () => {
        const [drive] = await childIds(page, `${secondController}#STR_UNASSIGNED_DRIVES`, "TypePhysicalDrive");
        await openOperation(page, drive, "OPERATION_WRITE_ERASE_DRIVE");
        const notes = await notesText(page);
        assert.match(notes, /The drive's data is lost for good/);
        assert.doesNotMatch(notes, /logical drive/i);
        await leave(page, "erase");
    });

    test("identifying devices says what is lit and for how long", async () => {
        await openOperation(page, secondController, "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS");
        await page.locator('#operation-controls input[value="ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME1"]').check();
        assert.equal((await submitPage(page)).status, "ExecutedWithMessage");
        assert.match(await notesText(page), /The identification LEDs are lit for 1 hour\./);
        await leave(page, "identify");
    });

    test("a caching logical drive: one size per choice, and its array's status names its volumes", async () => {
        const system = `${firstController},LD:0`;
        await openOperation(page, system, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE");
        const choices = await page.locator('#operation-controls fieldset[data-name="STR_RAID_AND_CACHE_WRITE_POLICY"] > .choices > label.choice')
            .allInnerTexts();
        assert.deepEqual(choices.map(c => c.trim()).sort(), ["Write-back with RAID 0 (no protection of cached writes)", "Write-back with RAID 1",
                                                             "Write-through with RAID 0", "Write-through with RAID 1"]);
        // The one size field of the chosen level is what is sent.
        await page.locator('#operation-controls input[value="ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH_WITH_ATTR_VALUE_RAID_1"]').check();
        const sizes = page.locator('#operation-controls .children:not([hidden]) fieldset[data-name="ATTR_NAME_USEABLE_BLOCKS"]');
        assert.equal(await sizes.count(), 1);
        assert.match(await sizes.locator(".limit").last().innerText(), /GiB/);
        const result = await submitPage(page);
        assert.match(result.status, /^Executed/, JSON.stringify(result));
        await leave(page, "caching");

        // The cache array now holds two volumes: the first is not the last.
        const cacheArray = `${firstController},A:2`;
        await page.waitForSelector(`[role=treeitem][data-id="${cacheArray}"]`, {timeout: kLongWait});
        await visit(page, cacheArray);
        const status = await page.locator("#details ul.messages").innerText();
        assert.match(status, /Caching Logical Drive \d+ – Cache is not the last logical drive of its array\./);
        assert.doesNotMatch(status, kDeviceId);

        assert.deepEqual(problems, []);
    });

    // Last: it turns encryption on for the second controller.
    test("custom encryption set-up goes through its question and agreement with the typed password and key name", async () => {
        const [manager] = await childIds(page, secondController, "TypeEncryptionManager");
        await visit(page, manager);
        await openAction(page, "OPERATION_WRITE_SET_ENCRYPTION_MODE", "#details");
        // The standalone limits are the 10 to 32 characters.
        assert.match(await notesText(page),
                     /The master key must have 10 to 32 characters in standalone mode, 1 to 64 with remote key management\./);
        const key = "GuiMaster#Key0099";
        await page.locator('#operation-controls input[value="ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL"]').check();
        for (const input of await page.locator('#operation-controls fieldset[data-name="ATTR_NAME_NEW_PASSWORD"] input').all())
            await input.fill("Gui-Officer-7");
        await page.locator('#operation-controls input[value="STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT"]').check();
        await page.locator('#operation-controls input[value="ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"]').check();
        await page.locator('#operation-controls .children[data-for="ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"] ' +
                           'fieldset[data-name="ATTR_NAME_KEK_NAME"] input').fill(key);
        await page.locator("#operation-buttons button.default").click();

        const record = await answerYes(page);
        assert.match(record.asked, new RegExp(`Record the master key .*key name ${key}\\.`));
        const agreement = await answerYes(page);
        assert.equal(agreement.answer, "Accept");
        const outcome = await page.locator("#operation-form").evaluate(form => form.dataset.status);
        const notes = await notesText(page);
        assert.match(outcome, /^Executed/, notes);
        assert.doesNotMatch(notes, /Argument missing|Argument invalid/);
        await leave(page, "custom set-up");

        // The controller took it: encryption on, with the key typed.
        await page.click("#console-button");
        await page.waitForSelector("#console-layer:not([hidden])");
        await enterConsoleLine(page, "ctrl slot=2 show detail");
        await page.waitForFunction(() => /Encryption: /.test(document.getElementById("console-output").textContent), null,
                                   {timeout: kLongWait});
        assert.match(await page.locator("#console-output").innerText(), /^ *Encryption: Enabled$/m);
        await page.click("#console-close");
        await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
        const digests = savedDigests(folders, "localKekDigest");
        assert.equal(digests.length, 1);
        assert.ok(digestOf(digests[0], key), "the saved master key is not the one typed");
        assert.deepEqual(problems, []);
    });
});
